// Shared by the e-mail tests: a fresh upgraded database in a temporary
// folder, a script that answers the modal dialogs in place of the user, and
// helpers that read back what the real servers received.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mail_test_servers.h"
#include "mailing/email_commands.h"
#include "mailing/email_form.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "store/records.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

// Answers dialogs: the e-mail window takes the next of `formSteps`, then
// its exit button is pressed unless `closeForm` is false; a message is recorded and
// closed; a question is answered from `answers` (none left: no); a text
// input takes the next of `inputs` (none left: cancel).
class MailDialogs {
 public:
  std::deque<std::function<void(TEmailForm&)>> formSteps;
  std::deque<bool> answers;
  std::deque<QString> inputs;
  std::vector<QString> messages;
  std::vector<QString> questions;
  int formShows = 0;
  bool closeForm = true;

  MailDialogs();
  platform::ModalHook hook();

 private:
  platform::ModalHookScope scope_;
};

class MailDatabase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static vortlDatabase& db() { return briskoDatabase(); }

  // A customer with a contact person and an e-mail; returns its row id.
  std::string addCustomer(int4 id, const std::string& person, const std::string& email);
  // Customers "客户1" … with addresses r1@example.com …, as the list hands
  // them to the e-mail command.
  std::vector<MailCustomer> addCustomers(int count, std::vector<std::string>& rowIds);
  Customer customer(const std::string& rowId);
  MailSetup setup();
  std::vector<std::string> logLines();

  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};

// Server settings of a form pointed at a loopback server.
void useServer(TEmailForm& form, int port, const char* user = "");

// The received message's field as text.
inline QString field(const QJsonObject& event, const char* name) {
  return event[name].toString();
}
