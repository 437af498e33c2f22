/*
 * Checks the amount formatting functions against tables of inputs and the exact text each must
 * give. Every function here reads the shared currentDecimals setting, and the tests set it before
 * each call. formatAmount and formatCompactAmount turn a double into text. normalizeAmount and
 * groupAmountText parse typed text and throw std::invalid_argument when the text is not a number.
 * formatGroupedAmount rounds first and then groups the result.
 */
#include "store/amount_format.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every test starts with the decimal places unset and leaves them unset.
class AmountFormat : public ::testing::Test {
 protected:
  // -1 is the unset value, which formatAmount with decimals -1 reads as 2. Resetting before and
  // after each test stops a setting made in one test from leaking into the next.
  void SetUp() override { currentDecimals = -1; }
  void TearDown() override { currentDecimals = -1; }
};

TEST_F(AmountFormat, RoundsHalfUpByTheDecimalAmount) {
  // Decimals outside the range the program uses, 5 or -2 here, give "0" rather than a number. -1
  // is the only negative value with a meaning, and the next test covers it.
  struct Case { double value; int decimals; const char* expected; } cases[] = {
      {1234.5, 2, "1234.50"},   {10.1, 2, "10.10"},        {0.005, 2, "0.01"},
      {0.004, 2, "0.00"},       {2.999, 2, "3.00"},        {99.995, 2, "100.00"},
      {2.5, 0, "3"},            {1.25, 1, "1.3"},          {1234.5, 1, "1234.5"},
      {1234.5, 0, "1235"},      {0.99999, 2, "1.00"},      {0.99999, 1, "1.0"},
      {9999.96, 1, "10000.0"},  {-1.5, 2, "-1.50"},        {-2.5, 0, "-3"},
      // The nearest doubles of these lie just below the half; the decimal
      // amount the user typed decides.
      {1.005, 2, "1.01"},       {2.675, 2, "2.68"},        {1234567.885, 2, "1234567.89"},
      {0.285, 2, "0.29"},       {-1.005, 2, "-1.01"},
      // Arithmetic noise: 0.009 * 15 is 0.13499999999999998 as a double.
      {0.009 * 15, 2, "0.14"},  {0.1 * 3, 2, "0.30"},      {4.35 * 100, 0, "435"},
      // Below the half stays below, however close the thousandths come.
      {0.0049, 2, "0.00"},      {1.2349, 2, "1.23"},       {0.0499, 1, "0.0"},
      // Near zero, and a negative amount that rounds to zero, carry no sign.
      {0.0, 2, "0"},            {0.00009, 2, "0"},         {-0.00009, 2, "0"},
      {0.0001, 2, "0.00"},      {-0.001, 2, "0.00"},       {-0.04, 1, "0.0"},
      // Large amounts are plain digits, never an exponent.
      {1e15, 2, "1000000000000000.00"},
      {123456789012.34, 2, "123456789012.34"},
      {1e20, 0, "100000000000000000000"},
      // Decimals the program does not use.
      {3.7, 5, "0"},            {3.7, -2, "0"},
  };
  // The value and decimals are streamed so that a failing row can be identified among the many
  // cases.
  for (const Case& c : cases)
    EXPECT_EQ(formatAmount(c.value, c.decimals), c.expected)
        << c.value << " with " << c.decimals << " decimals";
}

// Decimals of -1 defer to currentDecimals at each call, so a change takes effect at once: with the
// setting at 0, 1.5 rounds half up to "2". An explicit 2 overrides a setting of 1.
TEST_F(AmountFormat, MinusOneDecimalsFollowsTheRunsSetting) {
  EXPECT_EQ(formatAmount(1, -1), "1.00");  // unset reads as 2
  currentDecimals = 0;
  EXPECT_EQ(formatAmount(1, -1), "1");
  EXPECT_EQ(formatAmount(1.5, -1), "2");
  currentDecimals = 1;
  EXPECT_EQ(formatAmount(1.25, -1), "1.3");
  EXPECT_EQ(formatAmount(1.25, 2), "1.25");  // explicit decimals ignore the setting
}

// All expectations use two decimals, and the fraction is dropped only when it rounds to .00. So
// 6.999 becomes 7.00 and then "7", and 1.995 becomes "2". 1.5 keeps both digits as "1.50", not
// "1.5".
TEST_F(AmountFormat, CompactDropsAZeroFraction) {
  struct Case { double value; const char* expected; } cases[] = {
      {1.5, "1.50"}, {7, "7"},         {6.999, "7"},      {1.995, "2"},
      {0.05, "0.05"}, {0.004, "0"},    {0.00005, "0"},    {-1.5, "-1.50"},
      {-0.001, "0"}, {1234567.885, "1234567.89"},         {1e15, "1000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatCompactAmount(c.value), c.expected) << c.value;
}

// Works on bare digit text, cutting groups of three from the right: "1234567" gives 1 / 234 / 567,
// which is "1,234,567". Empty text stays empty.
TEST_F(AmountFormat, GroupsThousandsFromTheRight) {
  struct Case { const char* text; const char* expected; } cases[] = {
      {"", ""}, {"12", "12"}, {"123", "123"}, {"1234", "1,234"},
      {"123456", "123,456"}, {"1234567", "1,234,567"}, {"1000000000000", "1,000,000,000,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(groupThousands(c.text), c.expected) << c.text;
}

// Typed text may carry commas, surrounding spaces, a leading plus, a bare leading or trailing
// point, or an exponent. Traced example: "-1,234.567" reads as -1234.567, rounds to "-1234.57" and
// is grouped as "-1,234.57".
TEST_F(AmountFormat, NormalisesAndGroupsTypedAmounts) {
  struct Case { int decimals; const char* text; const char* normalized; const char* grouped; } cases[] = {
      {2, "1234567.5", "1234567.50", "1,234,567.50"},
      {2, "1,234,567.5", "1234567.50", "1,234,567.50"},
      {2, "-1234", "-1234.00", "-1,234.00"},
      {2, "-1,234.567", "-1234.57", "-1,234.57"},
      {2, " 12.345 ", "12.35", "12.35"},
      {2, "+5", "5.00", "5.00"},
      {2, ".5", "0.50", "0.50"},
      {2, "5.", "5.00", "5.00"},
      {2, "1e3", "1000.00", "1,000.00"},
      {2, "0", "0", "0"},
      {2, "-0.001", "0.00", "0.00"},
      {0, "1234.5", "1235", "1,235"},
      {0, "999.5", "1000", "1,000"},
      {1, "1,234,567.89", "1234567.9", "1,234,567.9"},
      {-1, "1,234", "1234.00", "1,234.00"},
  };
  // currentDecimals is set per case before both calls, because each of them rounds by it.
  for (const Case& c : cases) {
    currentDecimals = c.decimals;
    EXPECT_EQ(normalizeAmount(c.text), c.normalized) << c.text << " with " << c.decimals;
    EXPECT_EQ(groupAmountText(c.text), c.grouped) << c.text << " with " << c.decimals;
  }
}

// Both functions throw on the whole input rather than returning a partial parse. This covers an
// internal space, a trailing sign, hex, inf, nan and an exponent beyond the double range such as
// 1e400.
TEST_F(AmountFormat, RefusesTextThatIsNotWhollyANumber) {
  for (const char* text : {"", " ", "abc", "12a", "1.2.3", "--5", "-", "+", ",", ".", "1e",
                           "1e+", "inf", "nan", "0x10", "1 000", "12-", "1e400", "5$"}) {
    EXPECT_THROW(normalizeAmount(text), std::invalid_argument) << "'" << text << "'";
    EXPECT_THROW(groupAmountText(text), std::invalid_argument) << "'" << text << "'";
  }
}

// The value is rounded first by the explicit decimals and then shown with currentDecimals. For {1,
// 0.994, 2}, 0.994 becomes 0.99, which shown with one decimal is "1.0". In compact mode a zero
// fraction is dropped: 999.999 gives 1000.00, then "1,000".
TEST_F(AmountFormat, GroupedAmountRoundsFirstThenShowsTheRunsDecimals) {
  struct Case { int current; double value; bool compact; int decimals; const char* expected; } cases[] = {
      {2, 1234567.891, false, 2, "1,234,567.89"},
      {2, -1234.5, false, 2, "-1,234.50"},
      {2, 0.00005, false, 2, "0"},
      // 0.00 normalised again is the zero amount, "0".
      {2, -0.001, false, 2, "0"},
      {0, 1234567.891, false, 2, "1,234,568"},
      // Rounded to 0.99 first, then shown with one decimal.
      {1, 0.994, false, 2, "1.0"},
      {2, 1234567, true, 2, "1,234,567"},
      {2, 1234.5, true, 2, "1,234.50"},
      {2, 999.999, true, 2, "1,000"},
      {2, -1234.5, true, 2, "-1,234.50"},
      {0, 1234.5, true, 2, "1,235"},
  };
  // currentDecimals must be set before each call, since the display step reads it.
  for (const Case& c : cases) {
    currentDecimals = c.current;
    EXPECT_EQ(formatGroupedAmount(c.value, c.compact, c.decimals), c.expected)
        << c.value << (c.compact ? " compact" : "") << " with " << c.decimals << "/" << c.current;
  }
}

}  // namespace
