// Sending from the e-mail window to real SMTP servers on loopback, through
// the commands that open it and the window's own send button.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <fstream>

#include "customers/customer_form.h"
#include "mail_fixture.h"
#include "mailing/email_commands.h"
#include "platform/file_dialogs.h"

namespace {

using EmailSend = MailDatabase;

// Converts a UTF-8 literal to QString; every expected Chinese text in these tests is built through
// it, so comparisons are between QStrings rather than raw bytes.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Every message event the server printed, in arrival order.
std::vector<QJsonObject> messagesOf(ScriptServer& server) {
  // stop() ends the server and hands back all events it printed, so this is only called once a run
  // is over; events of other kinds such as "auth" are dropped, which makes the size equal to the
  // number of messages the server accepted.
  std::vector<QJsonObject> messages;
  for (const QJsonObject& event : server.stop()) {
    if (field(event, "event") == "message") messages.push_back(event);
  }
  return messages;
}

TEST_F(EmailSend, OneCustomerGetsChineseMessageWithAttachment) {
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  // The attachment gets a Chinese file name so the test also checks that the name reaches the MIME
  // part unchanged.
  const QString attachment = QString::fromStdString(folder.path()) + u("/价目表.txt");
  QFile file(attachment);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The content ends in CRLF, so the base64 comparison at the end shows the bytes arrive exactly,
  // line ending included.
  file.write("\xe4\xbb\xb7\xe7\x9b\xae 100\r\n");
  file.close();
  const std::string rowId = addCustomer(1, gb("陈大文"), "chan@example.com");

  MailDialogs dialogs;
  // The step runs while the window is modal inside emailCustomers, so these checks and the send
  // happen before emailCustomers returns; with one customer the To line and the attention field
  // arrive prefilled.
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    EXPECT_EQ(form.mailTo->text(), u("陈大文 <chan@example.com>"));
    EXPECT_EQ(form.attention->text(), u("陈大文"));
    useServer(form, server.port());
    form.subject->setText(u("新年报价"));
    form.body->setPlainText(u("附上本年度价目表.\n请查收."));
    form.attachmentList->addItem(attachment);
    EXPECT_TRUE(form.sendButtonClick());
  });
  // The selection carries the row id, contact and address just as the customer list would pass
  // them.
  EmailCommandResult result = emailCustomers(db(), {{rowId, gb("陈大文"), "chan@example.com"}}, nullptr);

  // A single message dialog is recorded, naming the recipient line exactly as the window showed
  // it.
  EXPECT_EQ(dialogs.messages, std::vector<QString>{u("电邮已成功传送给 陈大文 <chan@example.com>")});
  EXPECT_EQ(result.sentRowIds, std::vector<std::string>{rowId});
  EXPECT_TRUE(customer(rowId).emailSent);
  std::vector<QJsonObject> received = messagesOf(server);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["rcpt_tos"].toArray(), QJsonArray{"chan@example.com"});
  // The server reports the To header as pairs of display name and address, so the Chinese name
  // must survive header encoding.
  EXPECT_EQ(received[0]["to"].toArray(), (QJsonArray{QJsonArray{u("陈大文"), "chan@example.com"}}));
  EXPECT_EQ(field(received[0], "subject"), u("新年报价"));
  // The delivered body starts with a greeting line built from the attention name, put ahead of the
  // typed text.
  EXPECT_EQ(field(received[0], "body"), u("亲爱的陈大文你好,\n附上本年度价目表.\n请查收."));
  QJsonArray files = received[0]["attachments"].toArray();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(field(files[0].toObject(), "filename"), u("价目表.txt"));
  EXPECT_EQ(QByteArray::fromBase64(field(files[0].toObject(), "data").toLatin1()),
            QByteArray("\xe4\xbb\xb7\xe7\x9b\xae 100\r\n"));
  // One log line per recipient, and this one names the address.
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_NE(logLines()[0].find("chan@example.com"), std::string::npos);
}

TEST_F(EmailSend, OneCustomerIsNotMarkedWhenTheWindowClosesUnsent) {
  const std::string rowId = addCustomer(1, gb("陈大文"), "chan@example.com");
  // With no form step queued the hook only counts the show and presses exit.
  MailDialogs dialogs;  // the window is only closed
  EmailCommandResult result = emailCustomers(db(), {{rowId, gb("陈大文"), "chan@example.com"}}, nullptr);
  // opened is true because the window was shown, yet nothing was sent, so no row id comes back and
  // the row stays unmarked.
  EXPECT_TRUE(result.opened);
  EXPECT_TRUE(result.sentRowIds.empty());
  EXPECT_FALSE(customer(rowId).emailSent);

  // The commands' refusals: nothing selected, no "@" for one or for all.
  struct Case {
    std::vector<MailCustomer> selected;
    const char* message;
  };
  // Each refusal shows only a message, and the window never opens; the third case shows that an
  // empty address and one without "@" together still count as none valid.
  for (const Case& c : {Case{{}, "请先选择资料."},
                        Case{{{rowId, "a", "no-address"}}, "没有正确电邮."},
                        Case{{{rowId, "a", ""}, {rowId, "b", "x.com"}}, "没有正确电邮."}}) {
    dialogs.messages.clear();
    EXPECT_FALSE(emailCustomers(db(), c.selected, nullptr).opened);
    EXPECT_EQ(dialogs.messages, std::vector<QString>{u(c.message)});
  }
  // Still 1: none of the three refusals showed the window.
  EXPECT_EQ(dialogs.formShows, 1);
}

TEST_F(EmailSend, EditorButtonAddressesItsCustomerAndMarksNothing) {
  const std::string rowId = addCustomer(1, gb("陈大文"), "chan@example.com");
  MailDialogs dialogs;
  QString line, name;
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    line = form.mailTo->text();
    name = form.attention->text();
  });
  TCustomerForm editor(db());
  editor.cPerson->setText(u("陈大文"));
  editor.cEmail->setText(QStringLiteral("no-address"));
  // The address has no "@", so the editor opens no window (formShows stays 0).
  editor.emailButton->click();
  EXPECT_EQ(dialogs.formShows, 0);
  editor.cEmail->setText(QStringLiteral("chan@example.com"));
  editor.emailButton->click();
  EXPECT_EQ(dialogs.formShows, 1);
  EXPECT_EQ(line, u("陈大文 <chan@example.com>"));
  EXPECT_EQ(name, u("陈大文"));
  // Opening from the editor marks nothing, neither the stored row nor the editor's own check box.
  EXPECT_FALSE(customer(rowId).emailSent);
  EXPECT_FALSE(editor.emailSent->isChecked());
}

TEST_F(EmailSend, FiftyCustomersEachGetTheirOwnGreetingAndAreMarked) {
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  std::vector<std::string> rowIds;
  std::vector<MailCustomer> selected = addCustomers(50, rowIds);
  // The addressless customer still takes a grid row (51 rows, and the To line counts 51) but gets
  // no message, no mark and no place in the summary of 50.
  selected.push_back({addCustomer(51, "nobody", ""), "nobody", ""});  // skipped silently

  MailDialogs dialogs;
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    // With many recipients the To line only shows the count and is disabled, and the attention
    // field keeps a placeholder rather than a name.
    EXPECT_EQ(form.mailTo->text(), u("给51人"));
    EXPECT_FALSE(form.mailTo->isEnabled());
    EXPECT_EQ(form.attention->text(), u("联络人"));
    EXPECT_EQ(form.grid->rowCount(), 51);
    useServer(form, server.port());
    EXPECT_TRUE(form.sendButtonClick());
  });
  EmailCommandResult result = emailCustomers(db(), selected, nullptr);

  EXPECT_EQ(dialogs.messages, std::vector<QString>{u("电邮已成功传送给 50人.")});
  EXPECT_EQ(result.sentRowIds.size(), 50u);
  for (const std::string& rowId : rowIds) EXPECT_TRUE(customer(rowId).emailSent) << rowId;
  EXPECT_FALSE(customer(selected.back().rowId).emailSent);
  std::vector<QJsonObject> received = messagesOf(server);
  ASSERT_EQ(received.size(), 50u);
  // Messages arrive in selection order: received[n-1] went to rn, each with its own greeting.
  for (int n = 1; n <= 50; ++n) {
    const QJsonObject& message = received[n - 1];
    EXPECT_EQ(message["rcpt_tos"].toArray(), QJsonArray{QString("r%1@example.com").arg(n)});
    EXPECT_TRUE(field(message, "body").startsWith(u("亲爱的客户%1你好,\n").arg(n)));
  }
  // 50 lines: the skipped addressless customer leaves no log line.
  EXPECT_EQ(logLines().size(), 50u);
}

TEST_F(EmailSend, ARefusedRecipientIsSkippedAndRetriedByASecondPress) {
  ScriptServer server("smtp_server.py", {"--refuse", "r7@example.com"});
  ASSERT_TRUE(server.started());
  std::vector<std::string> rowIds;
  std::vector<MailCustomer> selected = addCustomers(50, rowIds);

  MailDialogs dialogs;
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    useServer(form, server.port());
    // The first press delivers 49 and returns false because one failed, so the window stays open.
    EXPECT_FALSE(form.sendButtonClick());  // the window stays open
    EXPECT_EQ(form.grid->item(7, 0)->text(), u("客户7 <r7@example.com>"));
    // A delivered recipient's row is emptied while the refused one keeps its text, which is why
    // the second press tries only the seventh.
    EXPECT_TRUE(form.grid->item(8, 0)->text().isEmpty());
    EXPECT_FALSE(form.sendButtonClick());  // only the seventh again
  });
  EmailCommandResult result = emailCustomers(db(), selected, nullptr);

  const QString summary = u("电邮已成功传送给 49人.\n未能传送给 1人, 原因记录在 mail.log.");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0], summary);
  // The second press reports 0 sent and the same single failure, as its own message.
  EXPECT_EQ(dialogs.messages[1], u("电邮已成功传送给 0人.\n未能传送给 1人, 原因记录在 mail.log."));
  EXPECT_EQ(result.sentRowIds.size(), 49u);
  // Every row is marked except the seventh.
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(customer(rowIds[n - 1]).emailSent, n != 7) << n;
  EXPECT_EQ(messagesOf(server).size(), 49u);
  std::vector<std::string> log = logLines();
  // 51 lines: 50 from the first press (49 sent plus one failure) and one more failure from the
  // retry.
  EXPECT_EQ(log.size(), 51u);
}

TEST_F(EmailSend, ADroppedConnectionIsMadeAgainAndTheRunGoesOn) {
  // The server is told to drop the connection after ten messages; useServer's 50 ms reconnect wait
  // keeps the retry quick.
  ScriptServer server("smtp_server.py", {"--drop-after", "10"});
  ASSERT_TRUE(server.started());
  std::vector<std::string> rowIds;
  std::vector<MailCustomer> selected = addCustomers(25, rowIds);
  MailDialogs dialogs;
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    useServer(form, server.port());
    EXPECT_TRUE(form.sendButtonClick());
  });
  EXPECT_EQ(emailCustomers(db(), selected, nullptr).sentRowIds.size(), 25u);
  EXPECT_EQ(dialogs.messages, std::vector<QString>{u("电邮已成功传送给 25人.")});
  std::vector<QJsonObject> received = messagesOf(server);
  ASSERT_EQ(received.size(), 25u);
  // The eleventh message went to r11, so the run picked up at the next recipient after
  // reconnecting, with none lost or repeated.
  EXPECT_EQ(received[10]["rcpt_tos"].toArray(), QJsonArray{"r11@example.com"});
}

TEST_F(EmailSend, PauseIsKeptAfterEachMessage) {
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  std::vector<std::string> rowIds;
  std::vector<MailCustomer> selected = addCustomers(3, rowIds);
  MailDialogs dialogs;
  qint64 elapsed = 0;
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    useServer(form, server.port());
    // A 500 ms pause with three recipients: at least 1500 ms proves the pause follows each
    // message, the last included, since pauses only between messages would make 1000.
    form.delay->setText(QStringLiteral("500"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(form.sendButtonClick());
    elapsed = timer.elapsed();
  });
  emailCustomers(db(), selected, nullptr);
  EXPECT_GE(elapsed, 1500);
  // The upper bound makes a hung run fail instead of passing.
  EXPECT_LT(elapsed, 20000);
  EXPECT_EQ(messagesOf(server).size(), 3u);
}

TEST_F(EmailSend, AuthLoginOnlyWithAUserName) {
  // The second user name is only spaces, which must count as no user name at all.
  for (const char* user : {"xiaoming", "  "}) {
    ScriptServer server("smtp_server.py", {"--auth"});
    ASSERT_TRUE(server.started());
    MailDialogs dialogs;
    // A fresh server and form each round, driven directly without emailCustomers.
    TEmailForm form(db());
    form.setRecipient(u("李四 <li@example.com>"), u("李四"));
    useServer(form, server.port(), user);
    EXPECT_TRUE(form.sendButtonClick()) << user;
    std::vector<QJsonObject> events = server.stop();
    std::vector<QString> kinds;
    for (const QJsonObject& event : events) kinds.push_back(field(event, "event"));
    if (std::string(user) == "xiaoming") {
      ASSERT_EQ(kinds, (std::vector<QString>{"auth", "message"}));
      EXPECT_EQ(field(events[0], "mechanism"), "LOGIN");
      EXPECT_EQ(field(events[0], "login"), "xiaoming");
    } else {
      // With a blank user name the client skips AUTH altogether.
      EXPECT_EQ(kinds, std::vector<QString>{"message"});
    }
  }
}

TEST_F(EmailSend, SenderWithoutAtAndMissingAttachmentSendNothing) {
  MailDialogs dialogs;
  TEmailForm form(db());
  form.setRecipient(u("李四 <li@example.com>"), u("李四"));
  form.smtpServer->setText(QStringLiteral("127.0.0.1"));
  // refusedPort gives a port where nothing listens, reached only if both earlier checks pass.
  form.port->setText(QString::number(refusedPort()));
  EXPECT_FALSE(form.sendButtonClick());  // the default sender text has no "@"
  EXPECT_EQ(dialogs.messages.back(), u("请输入电邮."));
  // A bad sender also moves focus to the sender field.
  EXPECT_EQ(form.focusWidget(), form.mailFrom);

  form.mailFrom->setText(QStringLiteral("wang@example.com"));
  form.attachmentList->addItem(platform::toUi(folder.file("gone.pdf")));
  EXPECT_FALSE(form.sendButtonClick());
  // The missing attachment is named in full in the message.
  EXPECT_EQ(dialogs.messages.back(), u("找不到附加档案 ") + platform::toUi(folder.file("gone.pdf")));

  form.attachmentList->clear();
  EXPECT_FALSE(form.sendButtonClick());  // nothing listens there
  EXPECT_EQ(dialogs.messages.back(), u("无法连线."));
  // None of the three failures counts as sent.
  EXPECT_FALSE(form.sent());
}

TEST_F(EmailSend, StopEndsTheRunAfterTheCurrentMessage) {
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  std::vector<std::string> rowIds;
  std::vector<MailCustomer> selected = addCustomers(20, rowIds);
  MailDialogs dialogs;
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    useServer(form, server.port());
    form.delay->setText(QStringLiteral("200"));
    // The click lands while sendButtonClick is still running, so the run must keep the event loop
    // turning for the timer to fire.
    QTimer::singleShot(500, &form, [&form] { form.stopButton->click(); });
    EXPECT_FALSE(form.sendButtonClick());
  });
  EmailCommandResult result = emailCustomers(db(), selected, nullptr);
  const std::size_t sent = result.sentRowIds.size();
  EXPECT_GT(sent, 0u);
  // With 200 ms pauses and a stop after 500 ms, the run ends somewhere between the first and the
  // last of the 20.
  EXPECT_LT(sent, 20u);
  EXPECT_EQ(messagesOf(server).size(), sent);
  // Exactly the first sent rows are marked: the message in flight finishes and the rest are never
  // tried.
  for (std::size_t n = 0; n < rowIds.size(); ++n) EXPECT_EQ(customer(rowIds[n]).emailSent, n < sent);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            u("电邮已成功传送给 %1人.\n已停止传送.").arg(sent));
}

}  // namespace
