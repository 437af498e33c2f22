// "电邮 F10" and the double-click on the e-mail column of the real main
// window: the window opens for the selected customers, and the list shows
// "是" only for those whose message a server accepted.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/customer_list_form.h"
#include "mail_test_servers.h"
#include "mailing/email_form.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"
#include "ui/yes_no_form.h"

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

std::vector<std::string> sentColumn(TCustomerListForm& window) {
  std::vector<std::string> marks;
  for (int row = 0; row < window.grid->rowCount(); ++row) {
    marks.push_back(platform::narrowToUtf8(window.grid->cell(row, TCustomerListForm::sentColumn)));
  }
  return marks;
}

TEST(MainWindowMail, OneThenSeveralSelectedCustomers) {
  TempFolder folder;
  WorkingDirectory here(folder.path());
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  std::vector<QString> messages, recipientLines;
  bool send = true;
  platform::ModalHookScope answers([&](QDialog& dialog) {
    if (auto* form = dynamic_cast<TEmailForm*>(&dialog)) {
      recipientLines.push_back(form->mailTo->text());
      form->smtpServer->setText(QStringLiteral("127.0.0.1"));
      form->port->setText(QString::number(server.port()));
      form->mailFrom->setText(QStringLiteral("wang@example.com"));
      if (send) form->sendButtonClick();
      if (form->result() == 0) form->exitButtonClick();
    } else if (auto* question = qobject_cast<TYesNoForm*>(&dialog)) {
      messages.push_back(question->message->text());
      question->yesAction->trigger();
    } else {
      dialog.reject();
    }
  });

  {
  TCustomerListForm window;
  window.show();
  window.FormShow();
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  const char* people[][2] = {{"陈大文", "chan@example.com"}, {"李四", "none"}, {"王五", "wong@example.com"}};
  for (int n = 0; n < 3; ++n) {
    Customer customer;
    customer.id = n + 1;
    customer.name = platform::utf8ToNarrow(people[n][0]);
    customer.person = customer.name;
    customer.email = people[n][1];
    briskoDatabase().insert(customer);
  }
  ASSERT_TRUE(briskoDatabase().commit());
  window.fillList();
  ASSERT_EQ(window.grid->rowCount(), 3);

  // One customer, closed unsent: nothing marked.
  send = false;
  window.grid->selectRows({0});
  window.emailAction->trigger();
  EXPECT_EQ(sentColumn(window), (std::vector<std::string>{"否", "否", "否"}));

  // The double-click on its e-mail: sent and marked in its row.
  send = true;
  window.gridDblClick(0, TCustomerListForm::emailColumn);
  EXPECT_EQ(sentColumn(window), (std::vector<std::string>{"是", "否", "否"}));

  // One without "@": no window.
  window.grid->selectRows({1});
  window.emailAction->trigger();
  EXPECT_EQ(messages.back(), u("没有正确电邮."));

  // All three: the two with "@" get the mail; the list is filled again.
  window.grid->selectRows({0, 1, 2});
  window.emailAction->trigger();
  EXPECT_EQ(recipientLines, (std::vector<QString>{u("陈大文 <chan@example.com>"),
                                                  u("陈大文 <chan@example.com>"), u("给3人")}));
  EXPECT_EQ(sentColumn(window), (std::vector<std::string>{"是", "否", "是"}));
  EXPECT_EQ(server.stop().size(), 3u);
  window.closing = true;  // nothing to ask or save on the way out
  }
  briskoDatabase().close();
}

}  // namespace
