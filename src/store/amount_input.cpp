/*
 * Reads a typed amount: each comma is dropped (so "1,2,3" reads 123), blanks are trimmed, and
 * strtod_l reads the rest with the C numeric locale.
 */
#include "store/amount_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>

bool readAmount(const std::string& text, double& value) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  std::size_t first = digits.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  std::size_t last = digits.find_last_not_of(" \t");
  digits = digits.substr(first, last - first + 1);
  // strtod_l with the C locale: the decimal point is "." whatever the
  // user's locale says.
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  char* end = nullptr;
  errno = 0;
  double read = strtod_l(digits.c_str(), &end, c);
  // Trailing text, overflow and the inf or nan that strtod accepts all fail, and value is left
  // unchanged.
  if (end != digits.c_str() + digits.size() || errno == ERANGE || !std::isfinite(read)) return false;
  value = read;
  return true;
}
