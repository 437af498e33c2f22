/*
 * Turns a cheque amount and date into the texts printed on it: the typed amount read and
 * normalised, the grouped figures, the words split over two lines, and the day, month and year.
 * While a WordsMessages lives, the converters' messages are shown over a window.
 */
#include "cheques/cheque_texts.h"

#include <QLineEdit>
#include <QLocale>

#include "store/amount_input.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "ui/standard_dialogs.h"

const char* const chequeDigitsUtf8 = "壹贰参肆伍陆柒捌玖拾佰仟圆整";

bool readChequeAmount(const std::string& text, double& amount) {
  double typed = 0;
  if (!readAmount(text, typed)) return false;
  // Formatting and reading again makes the value equal the text shown with the current decimals.
  return readAmount(formatAmount(typed, -1), amount);
}

bool printableAmount(double amount, bool chinese) {
  return amount > 0 && amountHasWords(amount, chinese ? WordsKind::Chinese : WordsKind::English);
}

std::string chequeFigures(double amount) { return formatGroupedAmount(amount, false, -1); }

SplitWords chequeWords(double amount, bool chinese, const std::string& digits, int splitLength,
                       EnglishEnding ending) {
  const std::string words = chinese ? chineseAmountWords(amount, digits, AmountKind::Cheque)
                                    : englishAmountWords(amount, ending);
  return splitAmountWords(words, splitLength, chinese ? WordsKind::Chinese : WordsKind::English, ending);
}

WordsMessages::WordsMessages(QWidget* owner, QLineEdit* digits) {
  // The reporter is shared by the converters; the destructor clears it, so messages are shown only
  // within the object's life.
  setAmountWordsReporter([owner, digits](const std::string& message) {
    showMessage(platform::toUi(message), owner);
    if (digits && digits->isVisible()) {
      digits->selectAll();
      digits->setFocus();
    }
  });
}

WordsMessages::~WordsMessages() { setAmountWordsReporter(nullptr); }

QString dayText(const QDate& date) { return QString::number(date.day()); }

QString monthText(const QDate& date, bool english) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // date.month() runs 1 to 12, so March picks names[2], "Mar".
  return english ? QLatin1String(names[date.month() - 1]) : QString::number(date.month());
}

QString yearText(const QDate& date) {
  // 2002 gives 91, used only when the locale's short date contains that text.
  const QString republic = QString::number(date.year() - 1911);
  const QString shown = QLocale().toString(date, QLocale::ShortFormat);
  return shown.contains(republic) ? republic : QString::number(date.year());
}
