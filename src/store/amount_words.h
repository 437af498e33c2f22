// The amount in words on cheques and receipts: Chinese financial numerals
// built from a layout's digit characters, English words for cheques, and
// the split of the words over the two printed lines of a cheque.
// All narrow text here (digit characters, words, messages) is GB18030.
#pragma once

#include <functional>
#include <string>

enum class AmountKind { Cheque, Receipt };
enum class WordsKind { Chinese, English };
// The cheque layout window's sample ends in " CENT"/" CENTS"; the cheque
// writing window, which prints real cheques, ends in " CENT ONLY"/" CENTS ONLY".
enum class EnglishEnding { Layout, Writing };

// Receives the messages of the converters (GB18030): the window that calls
// them shows the message and, where it has one, focuses its digit edit.
// Without a reporter the messages go to the standard error stream.
void setAmountWordsReporter(std::function<void(const std::string& message)> reporter);

// Whether the converters write words for the amount with the current
// decimal places: Chinese words hold a whole part of up to twelve digits and
// no sign, English words up to eighteen digits. Printing refuses the others,
// as it refuses 0, rather than print the figures without their words.
bool amountHasWords(double amount, WordsKind kind);

// The amount in Chinese financial numerals with the current decimal places:
// 1010 reads 壹仟零壹拾圆整. `digits` holds the layout's digit characters, two
// bytes each: 1 to 9, 拾, 佰, 仟, 圆 and, for a cheque, the closing 整 (28
// bytes for a cheque, 26 for a receipt). Wrong digits, a negative amount or
// one of 10^12 or more report a message and give an empty text.
std::string chineseAmountWords(double amount, const std::string& digits, AmountKind kind);

// The amount in upper-case English words with the current decimal places:
// 1001.01 reads ONE THOUSAND ONE AND ONE CENT ONLY (Writing ending).
// An amount of 10^18 or more reports a message and gives an empty text.
std::string englishAmountWords(double amount, EnglishEnding ending);

struct SplitWords {
  std::string first, second;
};

// The words over two lines of at most about `length` bytes on the first.
// Chinese words split at the last character boundary within `length` bytes.
// English words split at a space at most `length` + 1 bytes in; the Layout
// ending never leaves "ONLY" alone on the second line, the Writing ending
// takes the rightmost space in range whatever follows it. Words that fit, or
// English words with no usable space, stay whole on the first line.
SplitWords splitAmountWords(const std::string& words, int length, WordsKind kind,
                            EnglishEnding ending);
