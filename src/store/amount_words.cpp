#include "store/amount_words.h"

#include "platform/text.h"
#include "store/amount_format.h"
#include "store/number_to_text.h"

#include <cctype>
#include <cmath>
#include <iostream>
#include <utility>

namespace {

// The fixed characters and messages, as GB18030 bytes.
struct Texts {
  std::string tenThousand = platform::utf8ToNarrow("万");
  std::string hundredMillion = platform::utf8ToNarrow("亿");
  std::string tenth = platform::utf8ToNarrow("角");
  std::string hundredth = platform::utf8ToNarrow("仙");
  std::string zero = platform::utf8ToNarrow("零");
  std::string receiptClosing = platform::utf8ToNarrow("正");
  std::string chequeDigitsMessage =
      platform::utf8ToNarrow("请先设定'壹贰参肆伍陆柒捌玖拾佰仟圆整'字样.");
  std::string receiptDigitsMessage =
      platform::utf8ToNarrow("请先设定'壹贰参肆伍陆柒捌玖拾佰仟圆'字样.");
  std::string amountMessage = platform::utf8ToNarrow("金额错误.");
};

const Texts& texts() {
  static const Texts instance;
  return instance;
}

std::function<void(const std::string&)>& reporter() {
  static std::function<void(const std::string&)> instance;
  return instance;
}

void report(const std::string& message) {
  if (reporter())
    reporter()(message);
  else
    std::cerr << platform::narrowToUtf8(message) << '\n';
}

// The largest whole part the Chinese words hold: three groups of four digits.
constexpr size_t chineseWholeDigits = 12;
// The largest whole part the English words read: below 10^18, beneath the
// largest order word with a count of up to 999.
constexpr size_t englishWholeDigits = 18;

// Bytes of the GB18030 character at `index`: one for ASCII, four when the
// second byte is a digit, two otherwise (never past the end of the text).
size_t characterLength(const std::string& text, size_t index) {
  auto lead = static_cast<unsigned char>(text[index]);
  size_t left = text.size() - index;
  if (lead < 0x81 || lead == 0xFF || left < 2) return 1;
  auto second = static_cast<unsigned char>(text[index + 1]);
  if (second >= 0x30 && second <= 0x39) return left < 4 ? left : 4;
  return 2;
}

// The first place where `pattern` starts on a character boundary; a plain
// byte search could match the tail of one character and the head of the next.
size_t findCharacters(const std::string& text, const std::string& pattern) {
  for (size_t i = 0; i < text.size(); i += characterLength(text, i))
    if (text.compare(i, pattern.size(), pattern) == 0) return i;
  return std::string::npos;
}

// Character `position` (1 to 14) of the layout's digit characters: 1 to 9
// the digits, 10 拾, 11 佰, 12 仟, 13 圆, 14 the closing character.
std::string digitCharacter(const std::string& digits, int position) {
  return digits.substr(2 * (position - 1), 2);
}

std::string digitCharacter(const std::string& digits, char digit) {
  return digitCharacter(digits, digit - '0');
}

// The digits of group `group` of four, counted from the right (0 is the
// units); empty when the whole part is shorter.
std::string groupDigits(const std::string& whole, size_t group) {
  if (whole.size() <= 4 * group) return {};
  size_t end = whole.size() - 4 * group;
  size_t begin = end >= 4 ? end - 4 : 0;
  return whole.substr(begin, end - begin);
}

// One group of up to four digits; every zero digit but the units becomes a
// space, which the zero collapse turns into one 零 or drops. A group of
// zeros is empty, so it adds not even its unit.
std::string groupWords(std::string group, const std::string& digits) {
  if (group.find_first_not_of('0') == std::string::npos) return {};
  group.insert(0, 4 - group.size(), '0');
  std::string words;
  static const int placeCharacter[3] = {12, 11, 10};  // 仟 佰 拾
  for (int place = 0; place < 3; ++place) {
    if (group[place] == '0')
      words += ' ';
    else
      words += digitCharacter(digits, group[place]) + digitCharacter(digits, placeCharacter[place]);
  }
  if (group[3] != '0') words += digitCharacter(digits, group[3]);
  return words;
}

std::string trimSpaces(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A run of spaces followed by a character becomes one 零; spaces that end
// the run before another space are dropped.
std::string collapseZeros(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ')
      result += text[i];
    else if (i + 1 < text.size() && text[i + 1] != ' ')
      result += texts().zero;
  }
  return result;
}

// 零万 becomes 万 (and 零亿 becomes 亿) at its first occurrence: a zero just
// before the unit of a group is not read.
void dropZeroBefore(std::string& text, const std::string& unit) {
  size_t at = findCharacters(text, texts().zero + unit);
  if (at != std::string::npos) text.erase(at, texts().zero.size());
}

// An amount as the cheque shows it, in its parts: sign, whole digits and
// fraction digits.
struct AmountParts {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

AmountParts amountParts(double amount) {
  std::string text = formatAmount(amount, -1);
  AmountParts parts;
  parts.negative = text[0] == '-';
  if (parts.negative) text.erase(0, 1);
  size_t point = text.find('.');
  parts.whole = text.substr(0, point);
  if (point != std::string::npos) parts.fraction = text.substr(point + 1);
  return parts;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string englishWords(unsigned long long number) {
  TNumberToText reader;
  reader.SetNumber(static_cast<long double>(number));
  return upper(reader.Text());
}

}  // namespace

bool amountHasWords(double amount, WordsKind kind) {
  if (!std::isfinite(amount)) return false;
  const AmountParts parts = amountParts(amount);
  if (kind == WordsKind::English) return parts.whole.size() <= englishWholeDigits;
  return !parts.negative && parts.whole.size() <= chineseWholeDigits;
}

void setAmountWordsReporter(std::function<void(const std::string& message)> newReporter) {
  reporter() = std::move(newReporter);
}

std::string chineseAmountWords(double amount, const std::string& digits, AmountKind kind) {
  const Texts& fixed = texts();
  size_t expected = kind == AmountKind::Cheque ? 28 : 26;
  if (digits.size() != expected) {
    report(kind == AmountKind::Cheque ? fixed.chequeDigitsMessage : fixed.receiptDigitsMessage);
    return {};
  }
  if (!amountHasWords(amount, WordsKind::Chinese)) {
    report(fixed.amountMessage);
    return {};
  }
  AmountParts parts = amountParts(amount);

  std::string fraction = parts.fraction.substr(0, 2);
  std::string decimals;
  if (!fraction.empty() && fraction[0] != '0')
    decimals = digitCharacter(digits, fraction[0]) + fixed.tenth;
  if (fraction.size() > 1 && fraction[1] != '0')
    decimals += digitCharacter(digits, fraction[1]) + fixed.hundredth;

  std::string units = groupWords(groupDigits(parts.whole, 0), digits);
  std::string tenThousands = groupWords(groupDigits(parts.whole, 1), digits);
  std::string hundredMillions = groupWords(groupDigits(parts.whole, 2), digits);
  std::string whole;
  if (!hundredMillions.empty()) whole += hundredMillions + fixed.hundredMillion;
  if (!tenThousands.empty())
    whole += tenThousands + fixed.tenThousand;
  else if (!hundredMillions.empty() && groupDigits(parts.whole, 0)[0] != '0')
    whole += ' ';  // an empty 万 group before 仟 reads as one 零: 壹亿零伍仟
  whole += units;
  if (whole.empty()) whole = fixed.zero;

  if (kind == AmountKind::Cheque)
    decimals += digitCharacter(digits, 14);
  else if (decimals.empty())
    decimals = fixed.receiptClosing;

  std::string words = collapseZeros(trimSpaces(whole) + digitCharacter(digits, 13) + decimals);
  dropZeroBefore(words, fixed.tenThousand);
  dropZeroBefore(words, fixed.hundredMillion);
  return words;
}

std::string englishAmountWords(double amount, EnglishEnding ending) {
  if (!amountHasWords(amount, WordsKind::English)) {
    report(texts().amountMessage);
    return {};
  }
  AmountParts parts = amountParts(amount);
  std::string words = englishWords(std::stoull(parts.whole));
  // The cents come from the digits shown, never from binary arithmetic on
  // the amount, and from the amount without its sign.
  std::string cents = (parts.fraction + "00").substr(0, 2);
  if (parts.negative) words = upper(TNumberToText().MinusName()) + " " + words;

  std::string only = ending == EnglishEnding::Writing ? " ONLY" : "";
  if (cents == "00") return words + " ONLY";
  if (cents == "01") return words + " AND " + englishWords(1) + " CENT" + only;
  return words + " AND " + englishWords(std::stoull(cents)) + " CENTS" + only;
}

SplitWords splitAmountWords(const std::string& words, int length, WordsKind kind,
                            EnglishEnding ending) {
  if (length < 0) length = 0;
  size_t limit = static_cast<size_t>(length);
  if (limit >= words.size()) return {words, ""};

  if (kind == WordsKind::Chinese) {
    // Cut at the last character boundary within the limit, never inside a
    // two-byte character.
    size_t cut = 0;
    while (cut < words.size() && cut + characterLength(words, cut) <= limit)
      cut += characterLength(words, cut);
    return {words.substr(0, cut), words.substr(cut)};
  }

  // A space at most one byte past the limit, searched from the right.
  for (size_t i = limit + 1; i-- > 0;) {
    if (words[i] != ' ') continue;
    std::string rest = words.substr(i + 1);
    if (ending == EnglishEnding::Layout && rest == "ONLY") continue;
    return {words.substr(0, i), rest};
  }
  return {words, ""};
}
