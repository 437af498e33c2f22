#include "exchange/xlsx_escapes.h"

#include <vector>

#include "exchange/utf16_text.h"

namespace exchange {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 unit of an escape at `at`, or -1 when there is none.
long escapeAt(std::string_view text, size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
    return -1;
  long unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const int digit = hexValue(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

}  // namespace

std::string decodeXlsxEscapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string decoded;
  decoded.reserve(text.size());
  std::vector<char16_t> units;
  size_t at = 0;
  while (at < text.size()) {
    // A run of escapes becomes one run of UTF-16 units, so that the two
    // halves of a surrogate pair meet.
    units.clear();
    long unit;
    while ((unit = escapeAt(text, at)) >= 0) {
      units.push_back(static_cast<char16_t>(unit));
      at += 7;
    }
    if (!units.empty()) {
      appendUtf16(decoded, units.data(), units.size());
      continue;
    }
    decoded += text[at++];
  }
  return decoded;
}

std::string escapeXlsxLiterals(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string escaped;
  escaped.reserve(text.size() + 7);
  for (size_t at = 0; at < text.size(); ++at) {
    if (escapeAt(text, at) >= 0) escaped += "_x005F";
    escaped += text[at];
  }
  return escaped;
}

}  // namespace exchange
