// The texts a cheque prints besides the payee: the amount as grouped
// figures and in words over two lines, and the day, month and year of its
// date. Shared by the cheque layout window, the cheque window and receipts.
#pragma once

#include <QDate>
#include <QString>
#include <string>

#include "store/amount_words.h"

// The default digit characters of a cheque layout (GB18030 when narrow).
extern const char* const chequeDigitsUtf8;  // "壹贰参肆伍陆柒捌玖拾佰仟圆整"

// A typed amount normalised with the current decimal places and read back,
// so the amount used is the amount shown: "1,234.567" gives 1234.57 with 2
// places. False when the text is not a number.
bool readChequeAmount(const std::string& text, double& amount);

// An amount a cheque may be printed with: above 0 and within what its words
// (Chinese or English) can be written for.
bool printableAmount(double amount, bool chinese);

// The amount as the cheque shows it in figures: grouped, current decimals.
std::string chequeFigures(double amount);

// The words of an amount in Chinese (with the layout's digit characters)
// or English, split over two lines at `splitLength` bytes. The converters
// report a wrong set of digit characters through their reporter and give
// empty words.
SplitWords chequeWords(double amount, bool chinese, const std::string& digits, int splitLength,
                       EnglishEnding ending);

class QLineEdit;
class QWidget;

// While it lives, the messages of the words converters are shown to the
// user over `owner`; after one, `digits` (the digit characters edit, if
// any, and if it is showing) gets the focus with its text selected.
class WordsMessages {
 public:
  WordsMessages(QWidget* owner, QLineEdit* digits);
  ~WordsMessages();
  WordsMessages(const WordsMessages&) = delete;
  WordsMessages& operator=(const WordsMessages&) = delete;
};

// Date texts: the day and the month without a leading zero (the month as
// "Jan" .. "Dec" when english), and the year. The year is the Republic of
// China year (the year - 1911) when the system's short date format shows
// that number, else the four-digit year: the short format comes from the
// locale Qt reports (QLocale()), so a locale whose calendar writes 2002 as
// 91 prints 91.
QString dayText(const QDate& date);
QString monthText(const QDate& date, bool english);
QString yearText(const QDate& date);
