/*
 * Implements the e-mail test fixture. MailDialogs puts a modal hook in place for as long as it
 * lives, answering each shown dialog from its queues by the dialog's type. MailDatabase opens and
 * upgrades the database before each test and rolls it back and closes it afterwards. Its helpers
 * insert customers and read rows and the send log back, committing after each one so the code
 * under test and later reads see fresh data. useServer points a form at a loopback server.
 */
#include "mail_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>

#include "store/schema_upgrade.h"
#include "ui/input_form.h"
#include "ui/yes_no_form.h"

MailDialogs::MailDialogs() : scope_(hook()) {}

platform::ModalHook MailDialogs::hook() {
  return [this](QDialog& dialog) {
    // Dialogs of any other type get no answer from the hook.
    if (auto* form = dynamic_cast<TEmailForm*>(&dialog)) {
      ++formShows;
      if (!formSteps.empty()) {
        auto step = formSteps.front();
        formSteps.pop_front();
        step(*form);
      }
      // The step runs first, so it can press send before exit closes the window.
      if (closeForm) form->exitButton->click();
    } else if (auto* question = dynamic_cast<TYesNoForm*>(&dialog)) {
      // A message is a yes/no form with its no button hidden; messages are closed with yes, while
      // unanswered questions get no.
      const bool isMessage = question->noButton->isHidden();
      (isMessage ? messages : questions).push_back(question->message->text());
      bool yes = isMessage;
      if (!isMessage && !answers.empty()) {
        yes = answers.front();
        answers.pop_front();
      }
      (yes ? question->yesButton : question->noButton)->click();
    } else if (auto* input = dynamic_cast<TInputForm*>(&dialog)) {
      // With no input queued the hook cancels.
      if (inputs.empty()) return input->cancelButton->click();
      input->edit->setText(inputs.front());
      inputs.pop_front();
      input->okButton->click();
    }
  };
}

void MailDatabase::SetUp() {
  ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  ASSERT_TRUE(upgradeSchema(db()));
  ASSERT_TRUE(db().commit());
}

void MailDatabase::TearDown() {
  // The rollback discards anything a test left uncommitted before closing.
  db().rollback();
  db().close();
}

std::string MailDatabase::addCustomer(int4 id, const std::string& person,
                                      const std::string& email) {
  Customer row;
  row.id = id;
  row.name = person;
  row.person = person;
  row.email = email;
  dbReference<Customer> ref = db().insert(row);
  // Committing makes the new row visible to the command under test.
  db().commit();
  return std::to_string(ref.getOid());
}

std::vector<MailCustomer> MailDatabase::addCustomers(int count,
                                                   std::vector<std::string>& rowIds) {
  std::vector<MailCustomer> selected;
  for (int n = 1; n <= count; ++n) {
    const std::string person = gb(("客户" + std::to_string(n)).c_str());
    const std::string email = "r" + std::to_string(n) + "@example.com";
    rowIds.push_back(addCustomer(n, person, email));
    selected.push_back({rowIds.back(), person, email});
  }
  return selected;
}

Customer MailDatabase::customer(const std::string& rowId) {
  dbCursor<Customer> cursor(dbCursorViewOnly, &db());
  Customer row;
  // The row id is parsed back into a reference; an unknown id yields a default-built Customer.
  if (Customer* found = cursor.at(dbReference<Customer>(std::stoll(rowId)))) row = *found;
  db().commit();
  return row;
}

MailSetup MailDatabase::setup() {
  dbCursor<MailSetup> cursor(dbCursorViewOnly, &db());
  MailSetup row;
  // The first MailSetup row, or a default-built one when the table is empty.
  if (cursor.select() > 0) row = *cursor.get();
  db().commit();
  return row;
}

std::vector<std::string> MailDatabase::logLines() {
  // Without the file the stream fails and the result is empty.
  std::ifstream file(folder.file("mail.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

void useServer(TEmailForm& form, int port, const char* user) {
  form.smtpServer->setText(QStringLiteral("127.0.0.1"));
  form.port->setText(QString::number(port));
  form.username->setText(QString::fromUtf8(user));
  form.password->setText(QStringLiteral("secret"));
  form.mailFrom->setText(QString::fromUtf8("王小明 <wang@example.com>"));
  // A short reconnect wait keeps dropped-connection tests fast.
  form.reconnectWaitMs = 50;
}
