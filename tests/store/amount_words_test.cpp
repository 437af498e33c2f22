#include "store/amount_words.h"

#include "platform/text.h"
#include "store/amount_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }
std::string utf8(const std::string& narrow) { return platform::narrowToUtf8(narrow); }

const char* const chequeDigits = "壹贰参肆伍陆柒捌玖拾佰仟圆整";
const char* const receiptDigits = "壹贰参肆伍陆柒捌玖拾佰仟圆";
const char* const chequeMessage = "请先设定'壹贰参肆伍陆柒捌玖拾佰仟圆整'字样.";
const char* const receiptMessage = "请先设定'壹贰参肆伍陆柒捌玖拾佰仟圆'字样.";
const char* const amountMessage = "金额错误.";

// Collects what the converters report, as a window's reporter would show it.
class AmountWords : public ::testing::Test {
 protected:
  void SetUp() override {
    currentDecimals = -1;
    setAmountWordsReporter([this](const std::string& message) { messages.push_back(message); });
  }
  void TearDown() override {
    setAmountWordsReporter(nullptr);
    currentDecimals = -1;
  }
  std::vector<std::string> messages;
};

enum class Words { ChineseCheque, ChineseReceipt, EnglishLayout, EnglishWriting };

TEST_F(AmountWords, ReadsAmountsInChineseAndEnglish) {
  struct Case {
    Words words;
    int decimals;
    double amount;
    const char* expected;
    const char* message = nullptr;  // reported instead of words
    const char* digits = nullptr;   // the default for the kind when null
  } cases[] = {
      // Cheque and receipt words of the worked examples.
      {Words::ChineseCheque, 2, 0, "零圆整"},
      {Words::ChineseReceipt, 2, 0, "零圆正"},
      {Words::ChineseCheque, 2, 0.5, "零圆伍角整"},
      {Words::ChineseReceipt, 2, 0.5, "零圆伍角"},
      {Words::ChineseCheque, 2, 0.05, "零圆伍仙整"},
      {Words::ChineseReceipt, 2, 0.05, "零圆伍仙"},
      {Words::ChineseCheque, 2, 10, "壹拾圆整"},
      {Words::ChineseReceipt, 2, 10, "壹拾圆正"},
      {Words::ChineseCheque, 2, 12.05, "壹拾贰圆伍仙整"},
      {Words::ChineseReceipt, 2, 12.05, "壹拾贰圆伍仙"},
      {Words::ChineseCheque, 2, 105, "壹佰零伍圆整"},
      {Words::ChineseCheque, 2, 1010, "壹仟零壹拾圆整"},
      {Words::ChineseCheque, 2, 10005, "壹万零伍圆整"},
      {Words::ChineseCheque, 2, 100000, "壹拾万圆整"},
      {Words::ChineseCheque, 2, 1000000, "壹佰万圆整"},
      {Words::ChineseCheque, 2, 1000100, "壹佰万零壹佰圆整"},
      {Words::ChineseCheque, 2, 12345.67, "壹万贰仟参佰肆拾伍圆陆角柒仙整"},
      {Words::ChineseCheque, 2, 1999.999, "贰仟圆整"},
      {Words::ChineseCheque, 0, 12.5, "壹拾参圆整"},
      {Words::ChineseCheque, 1, 12.56, "壹拾贰圆陆角整"},
      {Words::ChineseReceipt, 1, 12.56, "壹拾贰圆陆角"},
      // A group of four zeros adds nothing, not even its unit.
      {Words::ChineseCheque, 2, 20000000, "贰仟万圆整"},
      {Words::ChineseCheque, 2, 10000001, "壹仟万零壹圆整"},
      {Words::ChineseCheque, 2, 10101010.1, "壹仟零壹拾万壹仟零壹拾圆壹角整"},
      // Rounded by the decimal amount: 1.005 is 1.01, read without 零 before 仙.
      {Words::ChineseCheque, 2, 1.005, "壹圆壹仙整"},
      {Words::ChineseReceipt, 2, 2.675, "贰圆陆角捌仙"},
      // Hundreds of millions.
      {Words::ChineseCheque, 2, 100000000, "壹亿圆整"},
      {Words::ChineseCheque, 2, 100000000000, "壹仟亿圆整"},
      {Words::ChineseCheque, 2, 100005000, "壹亿零伍仟圆整"},
      {Words::ChineseCheque, 2, 100000500, "壹亿零伍佰圆整"},
      {Words::ChineseCheque, 2, 110000000, "壹亿壹仟万圆整"},
      {Words::ChineseCheque, 2, 100010000000, "壹仟亿壹仟万圆整"},
      {Words::ChineseCheque, 2, 999999999999.99,
       "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖仙整"},
      // More whole digits than three groups hold, also after rounding up.
      {Words::ChineseCheque, 2, 1e12, "", amountMessage},
      {Words::ChineseCheque, 2, 999999999999.995, "", amountMessage},
      {Words::ChineseReceipt, 2, -5, "", amountMessage},
      {Words::ChineseCheque, 2, std::numeric_limits<double>::infinity(), "", amountMessage},
      {Words::EnglishWriting, 2, std::numeric_limits<double>::quiet_NaN(), "", amountMessage},
      // Digit characters of the other kind's length are refused.
      {Words::ChineseCheque, 2, 10, "", chequeMessage, receiptDigits},
      {Words::ChineseReceipt, 2, 10, "", receiptMessage, chequeDigits},
      {Words::ChineseCheque, 2, 10, "", chequeMessage, ""},
      // The layout's own digit characters.
      {Words::ChineseCheque, 2, 1010.5, "一千零一十元五角正", nullptr, "一二三四五六七八九十百千元正"},
      {Words::ChineseReceipt, 2, 10005, "壹万零伍圓正", nullptr, "壹貳參肆伍陸柒捌玖拾佰仟圓"},

      // English words of the worked examples, with both endings.
      {Words::EnglishWriting, 2, 0, "ZERO ONLY"},
      {Words::EnglishLayout, 2, 0, "ZERO ONLY"},
      {Words::EnglishWriting, 2, 0.01, "ZERO AND ONE CENT ONLY"},
      {Words::EnglishLayout, 2, 0.01, "ZERO AND ONE CENT"},
      {Words::EnglishWriting, 2, 21, "TWENTY ONE ONLY"},
      {Words::EnglishWriting, 2, 115, "ONE HUNDRED FIFTEEN ONLY"},
      {Words::EnglishWriting, 2, 1001.01, "ONE THOUSAND ONE AND ONE CENT ONLY"},
      {Words::EnglishLayout, 2, 1001.01, "ONE THOUSAND ONE AND ONE CENT"},
      {Words::EnglishWriting, 2, 1234.56,
       "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY SIX CENTS ONLY"},
      {Words::EnglishLayout, 2, 1234.56, "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY SIX CENTS"},
      {Words::EnglishWriting, 2, 1234567.89,
       "ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND EIGHTY NINE "
       "CENTS ONLY"},
      {Words::EnglishLayout, 0, 1234567.89,
       "ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY EIGHT ONLY"},
      {Words::EnglishWriting, 1, 0.25, "ZERO AND THIRTY CENTS ONLY"},
      {Words::EnglishWriting, 2, 2.675, "TWO AND SIXTY EIGHT CENTS ONLY"},
      // The whole part is read as a 64-bit number.
      {Words::EnglishWriting, 2, 2147483647,
       "TWO BILLION ONE HUNDRED FORTY SEVEN MILLION FOUR HUNDRED EIGHTY THREE THOUSAND SIX "
       "HUNDRED FORTY SEVEN ONLY"},
      {Words::EnglishWriting, 2, 2147483648.5,
       "TWO BILLION ONE HUNDRED FORTY SEVEN MILLION FOUR HUNDRED EIGHTY THREE THOUSAND SIX "
       "HUNDRED FORTY EIGHT AND FIFTY CENTS ONLY"},
      {Words::EnglishWriting, 2, 1e12, "ONE TRILLION ONLY"},
      {Words::EnglishWriting, 0, 999e15, "NINE HUNDRED NINETY NINE QUADRILLION ONLY"},
      {Words::EnglishWriting, 0, 1e18, "", amountMessage},
      // A negative amount: the minus word first, the cents of the amount without its sign.
      {Words::EnglishWriting, 2, -1234.56,
       "MINUS ONE THOUSAND TWO HUNDRED THIRTY FOUR AND FIFTY SIX CENTS ONLY"},
      {Words::EnglishLayout, 2, -0.5, "MINUS ZERO AND FIFTY CENTS"},
  };
  for (const Case& c : cases) {
    currentDecimals = c.decimals;
    messages.clear();
    std::string words;
    switch (c.words) {
      case Words::ChineseCheque:
        words = chineseAmountWords(c.amount, gb(c.digits ? c.digits : chequeDigits), AmountKind::Cheque);
        break;
      case Words::ChineseReceipt:
        words = chineseAmountWords(c.amount, gb(c.digits ? c.digits : receiptDigits), AmountKind::Receipt);
        break;
      case Words::EnglishLayout:
        words = englishAmountWords(c.amount, EnglishEnding::Layout);
        break;
      case Words::EnglishWriting:
        words = englishAmountWords(c.amount, EnglishEnding::Writing);
        break;
    }
    std::string what = std::to_string(c.amount) + " with " + std::to_string(c.decimals) +
                       " decimals, case of " + c.expected;
    EXPECT_EQ(words, gb(c.expected)) << what << ": got " << utf8(words);
    std::vector<std::string> expectedMessages;
    if (c.message) expectedMessages.push_back(gb(c.message));
    EXPECT_EQ(messages, expectedMessages) << what;
    // The printing check agrees with the converters on every amount.
    if (!c.digits) {
      const bool chinese = c.words == Words::ChineseCheque || c.words == Words::ChineseReceipt;
      EXPECT_EQ(amountHasWords(c.amount, chinese ? WordsKind::Chinese : WordsKind::English), !words.empty())
          << what;
    }
  }
}

TEST_F(AmountWords, SplitsWordsOverTwoLines) {
  struct Case {
    WordsKind kind;
    EnglishEnding ending;
    const char* words;
    int length;
    const char* first;
    const char* second;
  } cases[] = {
      // Chinese: 18 characters on the first line by default.
      {WordsKind::Chinese, EnglishEnding::Layout, "壹佰贰拾参万肆仟伍佰陆拾柒圆捌角玖仙整", 36,
       "壹佰贰拾参万肆仟伍佰陆拾柒圆捌角玖仙", "整"},
      // An odd length moves left to the character boundary.
      {WordsKind::Chinese, EnglishEnding::Writing, "壹佰贰拾参万肆仟伍佰陆拾柒圆捌角玖仙整", 35,
       "壹佰贰拾参万肆仟伍佰陆拾柒圆捌角玖", "仙整"},
      {WordsKind::Chinese, EnglishEnding::Layout, "壹拾圆整", 1, "", "壹拾圆整"},
      {WordsKind::Chinese, EnglishEnding::Layout, "壹拾圆整", 8, "壹拾圆整", ""},
      {WordsKind::Chinese, EnglishEnding::Layout, "壹拾圆整", 0, "", "壹拾圆整"},
      // English: the cheque layout window's sample of 1,234,567.89.
      {WordsKind::English, EnglishEnding::Layout,
       "ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN AND EIGHTY NINE CENTS",
       36, "ONE MILLION TWO HUNDRED THIRTY FOUR",
       "THOUSAND FIVE HUNDRED SIXTY SEVEN AND EIGHTY NINE CENTS"},
      // A space one byte past the length still counts.
      {WordsKind::English, EnglishEnding::Writing, "TWENTY ONE ONLY", 6, "TWENTY", "ONE ONLY"},
      // "ONLY" alone on the second line: the writing window allows it, the
      // layout window moves one more word down.
      {WordsKind::English, EnglishEnding::Writing, "ONE HUNDRED FIFTEEN ONLY", 19,
       "ONE HUNDRED FIFTEEN", "ONLY"},
      {WordsKind::English, EnglishEnding::Layout, "ONE HUNDRED FIFTEEN ONLY", 19, "ONE HUNDRED",
       "FIFTEEN ONLY"},
      // No usable space: everything stays on the first line.
      {WordsKind::English, EnglishEnding::Layout, "ZERO ONLY", 5, "ZERO ONLY", ""},
      {WordsKind::English, EnglishEnding::Writing, "ZERO ONLY", 5, "ZERO", "ONLY"},
      {WordsKind::English, EnglishEnding::Writing, "SEVENTEEN ONLY", 3, "SEVENTEEN ONLY", ""},
      {WordsKind::English, EnglishEnding::Writing, "TWENTY ONE ONLY", 15, "TWENTY ONE ONLY", ""},
  };
  for (const Case& c : cases) {
    SplitWords split = splitAmountWords(gb(c.words), c.length, c.kind, c.ending);
    EXPECT_EQ(split.first, gb(c.first)) << c.words << " at " << c.length << ": " << utf8(split.first);
    EXPECT_EQ(split.second, gb(c.second)) << c.words << " at " << c.length << ": " << utf8(split.second);
  }
}

// The words a cheque prints, split as the writing window splits them, put
// back together give the words again, at every split length.
TEST_F(AmountWords, SplitLosesAndCutsNothing) {
  currentDecimals = 2;
  std::string chinese = chineseAmountWords(123456789.12, gb(chequeDigits), AmountKind::Cheque);
  std::string english = englishAmountWords(123456789.12, EnglishEnding::Writing);
  for (int length = 0; length <= static_cast<int>(english.size()) + 1; ++length) {
    SplitWords split = splitAmountWords(chinese, length, WordsKind::Chinese, EnglishEnding::Writing);
    EXPECT_EQ(split.first + split.second, chinese) << length;
    EXPECT_EQ(split.first.size() % 2, 0u) << length;
    EXPECT_LE(split.first.size(), static_cast<size_t>(length)) << length;

    split = splitAmountWords(english, length, WordsKind::English, EnglishEnding::Layout);
    std::string joined = split.second.empty() ? split.first : split.first + " " + split.second;
    EXPECT_EQ(joined, english) << length;
    EXPECT_NE(split.second, "ONLY") << length;
  }
}

}  // namespace
