// Texts in .xlsx files keep characters that XML cannot hold (a carriage
// return, other control characters) as _xHHHH_, the UTF-16 unit in hex;
// a text that itself reads like such an escape has its underscore written
// as _x005F_. Both halves, so that any text survives the round trip.
#pragma once

#include <string>
#include <string_view>

namespace exchange {

// The text with every _xHHHH_ replaced by its character (a surrogate pair
// written as two escapes is joined).
std::string decodeXlsxEscapes(std::string_view text);

// The text with _x005F_ in place of the underscore that begins anything of
// the form _xHHHH_, so that a reader does not decode it.
std::string escapeXlsxLiterals(std::string_view text);

}  // namespace exchange
