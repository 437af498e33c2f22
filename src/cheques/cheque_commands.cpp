/*
 * Writes cheques for a list of customer ids. An empty list tells the user to select first. One id
 * goes through writeOne: it reads the customer in a short transaction, fills a TChequeForm, shows
 * it modally, then reopens the record for update and writes back the amount, layout and back text.
 * Several ids go through writeMany: it opens one print run on a single form, reloads each customer
 * into it, prints in batch, then ends the batch. Every read commits at once, so no transaction
 * stays open while the modal window is shown.
 */
#include "cheques/cheque_commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "cheques/cheque_form.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

using platform::fromUi;
using platform::toUi;

namespace {

// The back text keeps its lines apart with CR LF in the record.
QString backFromRecord(const std::string& text) {
  return toUi(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The parameter is const and QString::replace works in place, so a copy is changed. Each newline
// becomes CR LF, which backFromRecord undoes.
std::string backToRecord(const QString& text) {
  QString lines = text;
  return fromUi(lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// The found record is copied before the commit, so the caller holds its own copy. Returns false,
// with `customer` untouched, when the id has no record.
bool readCustomer(vortlDatabase& database, db_oid id, Customer& customer) {
  dbCursor<Customer> customers(&database);
  const Customer* found = customers.at(dbReference<Customer>(id));
  if (found) customer = *found;
  database.commit();
  return found != nullptr;
}

// Payee, layout (the remembered one, else the first) and amount, the amount
// written once the layout has set the decimal places.
void showCustomer(TChequeForm& form, const Customer& customer) {
  form.name->setText(toUi(customer.name));
  form.showLayoutAt(customer.chequeSetup.isNull() ? 0 : form.indexOfLayout(customer.chequeSetup));
  form.amount->setText(toUi(formatAmount(customer.amount, -1)));
  form.amountWordsUpdate();
}

void writeOne(vortlDatabase& database, db_oid id, QWidget* owner) {
  Customer customer;
  if (!readCustomer(database, id, customer)) return;
  TChequeForm form(database, owner);
  showCustomer(form, customer);
  if (!customer.chequeBack.empty()) form.back->setPlainText(backFromRecord(customer.chequeBack));
  platform::showModal(form);

  // The layout is taken from the form after the window has closed, before the record is reopened.
  const dbReference<ChequeSetup> layout = form.layoutAt(form.category->currentIndex());
  // The record is read again for update because the earlier read was committed before the window
  // opened. When it has gone meanwhile, nothing is stored.
  dbCursor<Customer> customers(&database, dbCursorForUpdate);
  Customer* stored = customers.at(dbReference<Customer>(id));
  if (!stored) {
    database.commit();
    return;
  }
  double amount = 0;
  // An amount that is not a number leaves the stored amount as it was, while the layout and back
  // text are still written.
  if (form.amountValue(amount)) stored->amount = amount;
  stored->chequeSetup = layout;
  stored->chequeBack = backToRecord(form.back->toPlainText());
  if (!customers.update() || !database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("资料储存失败."), owner);
  }
}

void writeMany(vortlDatabase& database, const std::vector<db_oid>& ids, QWidget* owner) {
  TChequeForm form(database, owner);
  if (!form.beginBatch()) {
    showMessage(QStringLiteral("没有列印, 支票没有记录."), owner);
    return;
  }
  for (db_oid id : ids) {
    Customer customer;
    // A missing customer is skipped and the others still print. printInBatch's result is not
    // checked, so a cheque that fails to prepare or reserve is simply left out.
    if (!readCustomer(database, id, customer)) continue;
    showCustomer(form, customer);
    form.printInBatch();
  }
  form.endBatch();
}

}  // namespace

void writeCheques(vortlDatabase& database, const std::vector<db_oid>& customers, QWidget* owner) {
  if (customers.empty()) {
    showMessage(QStringLiteral("请先选择资料."), owner);
    return;
  }
  if (customers.size() == 1) writeOne(database, customers.front(), owner);
  else writeMany(database, customers, owner);
}
