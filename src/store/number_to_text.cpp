/*
 * Reads a long double as words. Text splits off the whole part, wholeWords breaks it at the
 * largest order word that fits and recurses, countedWords spells what lies below the smallest
 * order from the number names, and the fraction is read digit by digit after the decimal word.
 * SetLanguage fills the two tables that every step searches. append joins words with the separator
 * and skips empty ones. Any word missing from the tables throws NumberToTextError instead of
 * leaving a gap.
 */
#include "store/number_to_text.h"

#include <charconv>
#include <cmath>

namespace {

// Every value below twenty has a name, as does each ten from twenty to ninety, so countedWords can
// make any count from 1 to 99: 99 is ninety, then nine.
const std::vector<TNumberName>& englishNames() {
  static const std::vector<TNumberName> names = {
      {0, "zero", ""},      {1, "one", ""},        {2, "two", ""},        {3, "three", ""},
      {4, "four", ""},      {5, "five", ""},       {6, "six", ""},        {7, "seven", ""},
      {8, "eight", ""},     {9, "nine", ""},       {10, "ten", ""},       {11, "eleven", ""},
      {12, "twelve", ""},   {13, "thirteen", ""},  {14, "fourteen", ""},  {15, "fifteen", ""},
      {16, "sixteen", ""},  {17, "seventeen", ""}, {18, "eighteen", ""},  {19, "nineteen", ""},
      {20, "twenty", ""},   {30, "thirty", ""},    {40, "forty", ""},     {50, "fifty", ""},
      {60, "sixty", ""},    {70, "seventy", ""},   {80, "eighty", ""},    {90, "ninety", ""},
  };
  return names;
}

// The British reading names 10^9 milliard and 10^12 billion, where the US reading says billion and
// trillion. Only form 1 of each order is filled.
std::vector<TNumberOrder> englishOrders(bool british) {
  return {
      {2, gFeminine, {"hundred", "", "", ""}},
      {3, gFeminine, {"thousand", "", "", ""}},
      {6, gMasculine, {"million", "", "", ""}},
      {9, gFeminine, {british ? "milliard" : "billion", "", "", ""}},
      {12, gMasculine, {british ? "billion" : "trillion", "", "", ""}},
      {15, gFeminine, {british ? "billiard" : "quadrillion", "", "", ""}},
  };
}

// 10^exponent for exponents 1 to 19, the powers an unsigned 64-bit count holds.
unsigned long long powerOfTen(int exponent) {
  // Exponents above 19 would overflow; wholeWords checks usableExponent before each call.
  unsigned long long power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

bool usableExponent(int exponent) { return exponent >= 1 && exponent <= 19; }

}  // namespace

// The US English tables are loaded at construction, so Text works without a call to SetLanguage.
TNumberToText::TNumberToText() { SetLanguage(nlEnglishUS); }

// Both tables are emptied first. For any language other than the two English ones they stay empty
// here, and Text then throws for every number because no name is found.
void TNumberToText::SetLanguage(TNumberLanguage language) {
  language_ = language;
  numberNames_.clear();
  orders_.clear();
  if (language == nlEnglishUS || language == nlEnglishBritish) {
    numberNames_ = englishNames();
    orders_ = englishOrders(language == nlEnglishBritish);
  }
}

void TNumberToText::SetText(const std::string&) {
  throw NumberToTextError("TNumberToText.SetText() Unsupported feature.");
}

std::string TNumberToText::Text() const {
  long double magnitude = std::fabs(number_);
  // The range check below is written as a negated comparison so that a NaN also throws, since
  // every comparison with NaN is false. Infinity is above the limit.
  long double whole = std::floor(magnitude);
  // The largest whole part an unsigned 64-bit count holds.
  if (!(whole <= 18446744073709551615.0L))
    throw NumberToTextError("NumberToText() Number out of range.");
  unsigned long long n = static_cast<unsigned long long>(whole);

  std::string text;
  // Zero needs its own name because wholeWords returns empty for 0, so 0.5 reads "zero point
  // five".
  if (n == 0) {
    const TNumberName* zero = nameOf(0);
    if (zero == nullptr) throw NumberToTextError("NumberToText() Name of the number 0 is not set.");
    text = zero->name;
  } else {
    // The top-level count uses IgnoreOne. With IgnoreOne set, 1100 reads "thousand one hundred":
    // the count 1 before thousand is dropped, but the rest is read without IgnoreOne.
    text = wholeWords(n, gMasculine, ignoreOne_);
  }

  // A fraction reads digit by digit after the decimal word, from the
  // shortest decimal text of the number: 2.05 reads "two point zero five".
  bool hasFraction = magnitude > whole;
  // to_chars in fixed format with no precision gives the shortest text that reads back as the same
  // double, so 2.05 gives "2.05" and not its binary expansion. The long double is narrowed to
  // double first.
  if (hasFraction) {
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                                std::chars_format::fixed);
    std::string digits(buffer, result.ptr);
    size_t point = digits.find('.');
    // A fraction too small to survive narrowing to double prints no point, so no decimal word is
    // added.
    hasFraction = point != std::string::npos;
    if (hasFraction) {
      append(text, decimalSeparator_);
      for (size_t i = point + 1; i < digits.size(); ++i) {
        // Every character after the point is a digit, so the value looked up is 0 to 9.
        const TNumberName* digit = nameOf(static_cast<unsigned long long>(digits[i] - '0'));
        if (digit == nullptr)
          throw NumberToTextError(std::string("NumberToText() Name of the number ") + digits[i] +
                                  " is not set.");
        append(text, digit->name);
      }
    }
  }

  // The minus word is added only when something nonzero was read. A negative number whose whole
  // part is 0 and whose fraction was lost in narrowing reads "zero" alone.
  if (number_ < 0 && (n > 0 || hasFraction)) {
    // With an empty MinusName the text comes back unchanged, because append adds no separator to
    // empty text.
    std::string minus = minusName_;
    append(minus, text);
    return minus;
  }
  return text;
}

// The words of n > 0 (empty for 0): the largest order that fits, with its
// count before it and the rest after it; below the smallest order, the
// number names that add up to n.
std::string TNumberToText::wholeWords(unsigned long long n, TGender gender, bool ignoreOne) const {
  // Takes the usable order with the largest exponent not above n, scanning every entry because the
  // table need not be sorted. For 1234, thousand fits with count 1 and rest 234. 234 then takes
  // hundred with count 2 and rest 34, which countedWords reads as "thirty four".
  const TNumberOrder* order = nullptr;
  for (const TNumberOrder& candidate : orders_) {
    if (!usableExponent(candidate.exponent) || n < powerOfTen(candidate.exponent)) continue;
    if (order == nullptr || candidate.exponent > order->exponent) order = &candidate;
  }
  if (order == nullptr) return countedWords(n, gender);

  unsigned long long power = powerOfTen(order->exponent);
  unsigned long long count = n / power, rest = n % power;
  std::string text;
  // With IgnoreOne, a count of exactly one is left out, and orderWord picks form 1 for it.
  if (!(count == 1 && ignoreOne)) append(text, wholeWords(count, order->gender, ignoreOne));
  append(text, orderWord(*order, count, ignoreOne));
  // A zero rest adds nothing: wholeWords(0) finds no order, countedWords(0) returns empty, and
  // append skips the empty word.
  append(text, wholeWords(rest, gMasculine, false));
  return text;
}

// Below the smallest order: repeatedly the largest named value that fits,
// so 45 reads "forty five".
std::string TNumberToText::countedWords(unsigned long long n, TGender gender) const {
  // Names with a value of 0 or less are never chosen, so a zero entry cannot make the loop
  // subtract nothing.
  std::string text;
  while (n > 0) {
    const TNumberName* best = nullptr;
    for (const TNumberName& name : numberNames_) {
      if (name.value <= 0 || static_cast<unsigned long long>(name.value) > n) continue;
      if (best == nullptr || name.value > best->value) best = &name;
    }
    // Without a name that fits, the loop could never reach zero.
    if (best == nullptr)
      throw NumberToTextError("NumberToText() Name of the number " + std::to_string(n) +
                              " is not set.");
    if (gender == rNeuter) throw NumberToTextError("Assertion failure");
    // The feminine form is used only when the table has one. English has none, so English reads
    // the same for every gender.
    bool feminine = gender == gFeminine && !best->alternativeName.empty();
    append(text, feminine ? best->alternativeName : best->name);
    n -= static_cast<unsigned long long>(best->value);
  }
  return text;
}

const std::string& TNumberToText::orderWord(const TNumberOrder& order, unsigned long long count,
                                            bool ignoreOne) const {
  int form;
  // For count 23, lastTwo is 23 and last is 3, giving form 3. For 12, lastTwo falls in 5 to 20,
  // giving form 4. For 21 it gives form 2, and for 1 with IgnoreOne form 1.
  unsigned long long lastTwo = count % 100, last = count % 10;
  if (lastTwo >= 5 && lastTwo <= 20)
    form = 4;
  else if (last == 1)
    form = count == 1 && ignoreOne ? 1 : 2;
  else if (last >= 2 && last <= 4)
    form = 3;
  else
    form = 4;
  // Tries the chosen form, then form 2, then form 1; forms is indexed from 0, hence candidate - 1.
  // English fills only form 1, so every English count ends there.
  for (int candidate : {form, 2, 1})
    if (!order.forms[candidate - 1].empty()) return order.forms[candidate - 1];
  throw NumberToTextError("NumberToText() Name of the order " + std::to_string(order.exponent) +
                          " is not set.");
}

// Returns the first entry with that value; entries with negative values never match.
const TNumberName* TNumberToText::nameOf(unsigned long long value) const {
  for (const TNumberName& name : numberNames_)
    if (name.value >= 0 && static_cast<unsigned long long>(name.value) == value) return &name;
  return nullptr;
}

// Empty words add nothing, and the separator goes only between words, never before the first.
void TNumberToText::append(std::string& text, const std::string& word) const {
  if (word.empty()) return;
  if (!text.empty()) text += separator_;
  text += word;
}
