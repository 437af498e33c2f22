/*
 * Opens the e-mail window for customers chosen in the main list or in the customer editor, and
 * records which customers were sent. emailCustomers keeps the customers whose address has "@",
 * fills the window with one recipient or with a list of recipients, shows it modally, then commits
 * the window's settings and marks the sent customers in a second transaction. emailCustomer opens
 * the window for one address and marks nothing.
 */
#include "mailing/email_commands.h"

#include <QLineEdit>

#include "mailing/email_form.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

namespace {

bool hasAt(const std::string& text) { return text.find('@') != std::string::npos; }

std::string addressLine(const MailCustomer& customer) {
  return customer.person + " <" + customer.email + ">";
}

// Marks the customers as sent and commits; tells the user when the
// database refuses.
bool markSent(vortlDatabase& database, const std::vector<std::string>& rowIds, QWidget* owner) {
  // Every update is tried even after one fails; written stays false once any fails, and then the
  // whole batch is rolled back.
  dbCursor<Customer> cursor(dbCursorForUpdate, &database);
  bool written = true;
  for (const std::string& rowId : rowIds) {
    Customer* customer = cursor.at(dbReference<Customer>(std::stoll(rowId)));
    if (!customer) continue;  // removed meanwhile
    customer->emailSent = true;
    written = cursor.update() && written;
  }
  if (written && database.commit()) return true;
  database.rollback();
  showMessage(QStringLiteral("无法储存寄出记录."), owner);
  return false;
}

}  // namespace

EmailCommandResult emailCustomers(vortlDatabase& database,
                                  const std::vector<MailCustomer>& selected, QWidget* owner) {
  EmailCommandResult result;
  if (selected.empty()) {
    showMessage(QStringLiteral("请先选择资料."), owner);
    return result;
  }
  std::vector<const MailCustomer*> addressed;
  for (const MailCustomer& customer : selected) {
    if (hasAt(customer.email)) addressed.push_back(&customer);
  }
  if (addressed.empty()) {
    showMessage(QStringLiteral("没有正确电邮."), owner);
    return result;
  }

  TEmailForm form(database, owner);
  // One customer goes straight into the editable To field. With several, each addressed customer
  // goes into the window's recipient list, and To and attention are disabled and show only a
  // count.
  if (selected.size() == 1) {
    const MailCustomer& customer = selected.front();
    form.setRecipient(platform::toUi(addressLine(customer)), platform::toUi(customer.person));
  } else {
    for (const MailCustomer* customer : addressed) {
      form.addRecipient(addressLine(*customer), customer->person, customer->rowId);
    }
    form.setRecipient(QStringLiteral("给%1人").arg(selected.size()), QStringLiteral("联络人"));
    form.mailTo->setEnabled(false);
    form.attention->setEnabled(false);
  }
  result.opened = true;
  platform::showModal(form);

  std::vector<std::string> sent = form.sentRowIds();
  // A single recipient is not in the window's list, so its row id is added here when the window
  // reports a send.
  if (selected.size() == 1 && form.sent()) sent.push_back(selected.front().rowId);
  // The settings are committed on their own, so a refused mark does not roll them back.
  database.commit();  // the window's settings
  // result.sentRowIds is filled only when the marks were committed.
  if (!sent.empty() && markSent(database, sent, owner)) result.sentRowIds = sent;
  return result;
}

void emailCustomer(vortlDatabase& database, const std::string& person, const std::string& email,
                   QWidget* owner) {
  if (!hasAt(email)) return;
  TEmailForm form(database, owner);
  form.setRecipient(platform::toUi(person + " <" + email + ">"), platform::toUi(person));
  platform::showModal(form);
  database.commit();
}
