#include "store/amount_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

int currentDecimals = -1;

namespace {

// Significant digits kept when a double is written out before rounding.
// A decimal amount of up to 15 significant digits survives the trip through
// a double exactly; the 16th and 17th digits are binary noise, from the
// conversion or from arithmetic, and must not decide a rounding.
constexpr int significantDigits = 15;

// A non-negative amount as decimal digits: the whole part, then at least
// three fraction digits (one beyond the most decimals an amount shows).
struct DecimalDigits {
  std::string whole;
  std::string fraction;
};

DecimalDigits decimalDigits(double value) {
  int wholeDigits = value < 10 ? 1 : static_cast<int>(std::log10(value)) + 1;
  int precision = std::max(3, significantDigits - wholeDigits);
  // Large enough for the whole part of the largest double and the fraction.
  char buffer[400];
  // to_chars, unlike printf, ignores the locale the application set.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                              std::chars_format::fixed, precision);
  std::string text(buffer, result.ptr);
  size_t point = text.find('.');
  return {text.substr(0, point), text.substr(point + 1)};
}

// Adds one to a text of decimal digits: 199 gives 200, 99 gives 100.
void incrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// A non-negative finite value rounded half-up to `decimals` (0 to 2) places.
DecimalDigits roundAmount(double value, int decimals) {
  DecimalDigits exact = decimalDigits(value);
  std::string digits = exact.whole + exact.fraction.substr(0, decimals);
  if (exact.fraction[decimals] >= '5') incrementDigits(digits);
  size_t wholeLength = digits.size() - decimals;
  return {digits.substr(0, wholeLength), digits.substr(wholeLength)};
}

bool nearZero(double value) { return value > -0.0001 && value < 0.0001; }

// True when the amount text holds no digit but zeros (0, 0.0, 0.00): such
// an amount carries no sign, so a tiny negative value does not show "-0.00".
bool isZeroText(const std::string& text) {
  return text.find_first_not_of("0.,") == std::string::npos;
}

std::string withSign(const std::string& positive) {
  return isZeroText(positive) ? positive : "-" + positive;
}

// Reads the whole text as a number: optional blanks, an optional sign,
// digits with an optional point, an optional exponent, optional blanks.
// Anything else (letters, a second sign, "inf", an empty text) throws.
double parseAmount(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  std::invalid_argument notANumber("'" + text + "' is not a valid amount");
  if (begin == std::string::npos) throw notANumber;
  std::string body = text.substr(begin, end - begin + 1);
  bool negative = body[0] == '-';
  if (body[0] == '-' || body[0] == '+') body.erase(0, 1);

  size_t i = 0, mantissaDigits = 0;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++mantissaDigits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) throw notANumber;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t exponentStart = i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i;
    if (i == exponentStart) throw notANumber;
  }
  if (i != body.size()) throw notANumber;

  double value = 0;
  // from_chars takes no leading "+" (hence the sign taken off above) and
  // reads with the C point whatever locale the application set.
  auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  if (result.ec != std::errc() || result.ptr != body.data() + body.size())
    throw std::invalid_argument("'" + text + "' is out of range for an amount");
  return negative ? -value : value;
}

}  // namespace

std::string groupThousands(const std::string& text) {
  if (text.size() < 4) return text;
  return groupThousands(text.substr(0, text.size() - 3)) + "," + text.substr(text.size() - 3);
}

std::string formatAmount(double value, int decimals) {
  if (decimals == -1) decimals = currentDecimals == -1 ? 2 : currentDecimals;
  if (nearZero(value) || !std::isfinite(value)) return "0";
  if (decimals < 0 || decimals > 2) return "0";
  if (value < 0) return withSign(formatAmount(-value, decimals));
  DecimalDigits rounded = roundAmount(value, decimals);
  return decimals == 0 ? rounded.whole : rounded.whole + "." + rounded.fraction;
}

std::string formatCompactAmount(double value) {
  if (nearZero(value) || !std::isfinite(value)) return "0";
  if (value < 0) return withSign(formatCompactAmount(-value));
  DecimalDigits rounded = roundAmount(value, 2);
  return rounded.fraction == "00" ? rounded.whole : rounded.whole + "." + rounded.fraction;
}

std::string normalizeAmount(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (char c : text)
    if (c != ',') plain += c;
  return formatAmount(parseAmount(plain), -1);
}

std::string groupAmountText(const std::string& text) {
  std::string amount = normalizeAmount(text);
  size_t begin = amount[0] == '-' ? 1 : 0;
  size_t point = amount.find('.');
  size_t wholeEnd = point == std::string::npos ? amount.size() : point;
  return amount.substr(0, begin) + groupThousands(amount.substr(begin, wholeEnd - begin)) +
         amount.substr(wholeEnd);
}

std::string formatGroupedAmount(double value, bool compact, int decimals) {
  if (nearZero(value) || !std::isfinite(value)) return "0";
  if (value < 0) return withSign(formatGroupedAmount(-value, compact, decimals));
  if (!compact) return groupAmountText(formatAmount(value, decimals));
  std::string amount = formatCompactAmount(value);
  if (amount.find('.') == std::string::npos) return groupThousands(amount);
  return groupAmountText(amount);
}
