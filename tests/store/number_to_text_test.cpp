/*
 * Checks how TNumberToText turns a number into words: each case sets the number, then reads Text,
 * on a reader whose language, separator, ignore-one flag, minus word and decimal word stay set
 * from one call to the next. English readings cover both the US and the British scale. A derived
 * class loads its own name and order tables by overriding SetLanguage, which tests gendered counts
 * and the four forms of an order word. Every failure, whether a read-only Text, a missing name or
 * order, or a number out of range, arrives as a NumberToTextError with a fixed message.
 */
#include "store/number_to_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The same reader is reused across calls, so each result also depends on settings left by earlier
// calls.
std::string read(TNumberToText& reader, long double number) {
  reader.SetNumber(number);
  return reader.Text();
}

TEST(NumberToText, ReadsWholeNumbersInEnglish) {
  // The US scale reads 10^9, 10^12 and 10^15 as billion, trillion and quadrillion, the British one
  // as milliard, billion and billiard; 10^18 has no word of its own in either and reads as a
  // thousand of the highest.
  struct Case { long double number; const char* us; const char* british; } cases[] = {
      {0, "zero", "zero"},
      {7, "seven", "seven"},
      {45, "forty five", "forty five"},
      {100, "one hundred", "one hundred"},
      {115, "one hundred fifteen", "one hundred fifteen"},
      {1001, "one thousand one", "one thousand one"},
      {100000, "one hundred thousand", "one hundred thousand"},
      {1234567, "one million two hundred thirty four thousand five hundred sixty seven",
       "one million two hundred thirty four thousand five hundred sixty seven"},
      {2147483647,
       "two billion one hundred forty seven million four hundred eighty three thousand six hundred "
       "forty seven",
       "two milliard one hundred forty seven million four hundred eighty three thousand six "
       "hundred forty seven"},
      {3e12L, "three trillion", "three billion"},
      {5e15L, "five quadrillion", "five billiard"},
      {1000000000000000000.0L, "one thousand quadrillion", "one thousand billiard"},
      {-45, "minus forty five", "minus forty five"},
      {12.75L, "twelve point seven five", "twelve point seven five"},
      {-0.5L, "minus zero point five", "minus zero point five"},
  };
  TNumberToText us;
  TNumberToText british;
  // Only the second reader changes language; the first keeps the default, nlEnglishUS.
  british.SetLanguage(nlEnglishBritish);
  for (const Case& c : cases) {
    EXPECT_EQ(read(us, c.number), c.us);
    EXPECT_EQ(read(british, c.number), c.british);
  }
}

TEST(NumberToText, StartsAsTheProgramUsesIt) {
  TNumberToText reader;
  EXPECT_EQ(reader.Language(), nlEnglishUS);
  EXPECT_EQ(reader.Number(), 0);
  EXPECT_EQ(reader.Text(), "zero");
  EXPECT_EQ(reader.Separator(), " ");
  EXPECT_FALSE(reader.IgnoreOne());
  EXPECT_EQ(reader.MinusName(), "minus");
  EXPECT_EQ(reader.DecimalSeparator(), "point");
}

TEST(NumberToText, WordsFollowSeparatorIgnoreOneAndTheMinusAndDecimalWords) {
  TNumberToText reader;
  reader.SetSeparator("-");
  reader.SetMinusName("negative");
  reader.SetDecimalSeparator("dot");
  // The separator joins every word, the minus and decimal words included.
  EXPECT_EQ(read(reader, -115), "negative-one-hundred-fifteen");
  EXPECT_EQ(read(reader, 2.5L), "two-dot-five");

  reader.SetSeparator(" ");
  // With IgnoreOne, "one" is left out only where the count of an order word is exactly one.
  reader.SetIgnoreOne(true);
  EXPECT_EQ(read(reader, 100), "hundred");
  EXPECT_EQ(read(reader, 1100), "thousand one hundred");  // the rest keeps its "one"
  EXPECT_EQ(read(reader, 100000), "hundred thousand");    // the count passes the flag on
  EXPECT_EQ(read(reader, 2100), "two thousand one hundred");
  EXPECT_EQ(read(reader, 1), "one");  // no order word: nothing to leave out
}

TEST(NumberToText, TextCannotBeWritten) {
  TNumberToText reader;
  try {
    // Text is derived from the number, and setting it always throws.
    reader.SetText("twelve");
    FAIL() << "SetText accepted the text";
  } catch (const NumberToTextError& error) {
    EXPECT_STREQ(error.what(), "TNumberToText.SetText() Unsupported feature.");
  }
}

// A language with gendered names and four order forms, loaded the way a
// derived component loads its tables: by overriding SetLanguage.
class InflectedNumberToText : public TNumberToText {
 public:
  // thousandGender_ is set before the body runs, and inside this body the virtual call reaches the
  // override below, so the custom tables see the chosen gender.
  explicit InflectedNumberToText(TGender thousandGender = gFeminine) : thousandGender_(thousandGender) {
    SetLanguage(nlCustom);
  }
  // The base loads its own tables first; only nlCustom replaces them, so other languages keep
  // whatever the base loads.
  void SetLanguage(TNumberLanguage language) override {
    TNumberToText::SetLanguage(language);
    if (language != nlCustom) return;
    // Each entry holds a value, a masculine name and a feminine name; an empty feminine name falls
    // back to the masculine one, as the 23000 case shows.
    numberNames_ = {{0, "nil", ""},  {1, "one", "onef"}, {2, "two", "twof"}, {3, "three", ""},
                    {5, "five", ""}, {10, "ten", ""},    {20, "twenty", ""}};
    // Each order holds a power of ten, the gender of its count and four word forms. Order 12 has
    // no form at all, so reaching it fails.
    orders_ = {{3, thousandGender_, {"T1", "T2", "T3", "T4"}},
               {6, gMasculine, {"M1", "", "", ""}},
               {9, gMasculine, {"", "G2", "", ""}},
               {12, gMasculine, {"", "", "", ""}}};
  }

 private:
  TGender thousandGender_;
};

// The forms run as follows. Form 1 is used when a count of exactly one is left out. Form 2 is used
// when the count ends in one. Form 3 covers counts ending in two to four, and form 4 everything
// else, including 11 to 19.
TEST(NumberToText, OrderWordsTakeTheFormOfTheirCount) {
  InflectedNumberToText reader;
  struct Case { long double number; bool ignoreOne; const char* expected; } cases[] = {
      {1000, true, "T1"},                      // exactly one, left out
      {1000, false, "onef T2"},                // feminine count, form of ones
      {21000, false, "twenty onef T2"},
      {2000, false, "twof T3"},
      {23000, false, "twenty three T3"},       // a name without a feminine form keeps its name
      {5000, false, "five T4"},
      {11000, false, "ten onef T4"},           // 11 to 19 end in 5 to 20 after the hundreds
      {12000, true, "ten twof T4"},
      {25000, false, "twenty five T4"},
      {1001, false, "onef T2 one"},            // the rest is masculine
      // Missing forms fall back to form 2, then form 1.
      {5000000, false, "five M1"},
      {2000000000, false, "two G2"},
      {1000000000, true, "G2"},
  };
  for (const Case& c : cases) {
    // The flag is set for every case, because the reader is shared.
    reader.SetIgnoreOne(c.ignoreOne);
    EXPECT_EQ(read(reader, c.number), c.expected) << static_cast<double>(c.number);
  }
}

TEST(NumberToText, FailsWithTheOrderOrNameThatIsMissing) {
  // A neuter thousand with count 2 ends in an assertion failure. The Serbian languages bring no
  // names to this reader, and 10^20 is beyond the US range.
  struct Case { TNumberLanguage language; TGender thousandGender; bool ignoreOne; long double number; const char* message; } cases[] = {
      {nlCustom, gFeminine, false, 1e12L, "NumberToText() Name of the order 12 is not set."},
      {nlCustom, rNeuter, false, 2000, "Assertion failure"},
      // Empty tables never loop: each missing name is an error.
      {nlSerbian, gFeminine, false, 0, "NumberToText() Name of the number 0 is not set."},
      {nlSerbianFont, gFeminine, false, 7, "NumberToText() Name of the number 7 is not set."},
      {nlEnglishUS, gFeminine, false, 1e20L, "NumberToText() Number out of range."},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case, so the thousand gender comes from the case; SetLanguage then
    // swaps in the case's language.
    InflectedNumberToText reader(c.thousandGender);
    reader.SetLanguage(c.language);
    reader.SetIgnoreOne(c.ignoreOne);
    reader.SetNumber(c.number);
    try {
      std::string text = reader.Text();
      ADD_FAILURE() << "read " << static_cast<double>(c.number) << " as " << text;
    } catch (const NumberToTextError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // A neuter order with a count of exactly one left out reads no count.
  InflectedNumberToText neuter(rNeuter);
  neuter.SetIgnoreOne(true);
  // Leaving out the count avoids the neuter lookup that failed for 2000.
  EXPECT_EQ(read(neuter, 1000), "T1");
}

}  // namespace
