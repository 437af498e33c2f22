/*
 * Opens the receipt window for the first selected customer, prefilled from that record, and
 * afterwards writes the shown amount and layout back to it in a second, updating transaction.
 */
#include "receipts/receipt_command.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include "cheques/cheque_texts.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "receipts/receipt_form.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

void printReceipt(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner) {
  if (selected.empty()) {
    showMessage(QStringLiteral("请先选择资料."), owner);
    return;
  }
  const dbReference<Customer> customerRef(selected.front());
  TReceiptForm form(database, owner);
  dbReference<ReceiptSetup> remembered;
  {
    // The read is committed before the modal window opens, so no transaction stays open while the
    // user works.
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    const Customer* customer = cursor.at(customerRef);
    if (!customer) {
      database.commit();
      return;
    }
    form.name->setText(platform::toUi(customer->name));
    remembered = customer->receiptSetup;
  }
  database.commit();
  const QDate today = QDate::currentDate();
  form.day->setText(dayText(today));
  form.month->setText(QString::number(today.month()));
  form.year->setText(yearText(today));
  // With no remembered layout the form keeps the one it opened with.
  if (!remembered.isNull()) {
    form.category->setCurrentIndex(form.indexOfLayout(remembered));
    form.categoryChange();
  }
  form.chineseButtonClick();
  platform::showModal(form);

  // The amount shown and the layout shown are remembered; an amount that is
  // not a number leaves the remembered amount as it was.
  double amount = 0;
  // Both readers must accept the text; if either fails the stored amount is not touched.
  const bool amountRead = form.typedAmount(amount) && readChequeAmount(platform::fromUi(form.amount->text()), amount);
  const dbReference<ReceiptSetup> layout = form.layoutAt(form.shownIndex());
  dbCursor<Customer> cursor(dbCursorForUpdate, &database);
  // The record is looked up again since it may have been removed while the window was open; then
  // nothing is saved.
  Customer* customer = cursor.at(customerRef);
  if (!customer) {
    database.commit();
    return;
  }
  if (amountRead) customer->amount = amount;
  customer->receiptSetup = layout;
  if (!cursor.update() || !database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("资料储存失败."), owner);
  }
}
