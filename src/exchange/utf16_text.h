// UTF-16 as the spreadsheet formats store it, to the UTF-8 of our cells.
#pragma once

#include <cstddef>
#include <string>

namespace exchange {

// Appends the units as UTF-8; a surrogate without its partner becomes
// U+FFFD.
void appendUtf16(std::string& utf8, const char16_t* units, size_t count);

}  // namespace exchange
