// The e-mail window's settings row and templates, through its handlers.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>

#include "mail_fixture.h"
#include "mailing/mail_setup_row.h"
#include "platform/file_dialogs.h"
#include "ui/help.h"

namespace {

using EmailForm = MailDatabase;

// Converts UTF-8 into the form the settings row stores, through platform::fromUi, so stored fields
// can be compared byte for byte.
std::string gbText(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

TEST_F(EmailForm, SettingsComeFromDefaultsAndKeepWhatClosingLeft) {
  MailDialogs dialogs;
  {
    TEmailForm form(db());
    MailSetup stored = setup();  // created at opening, from the defaults
    // Port 25, no pause, and the default greeting, body and sender text.
    EXPECT_EQ(stored.port, 25);
    EXPECT_EQ(stored.delay, 0);
    EXPECT_EQ(stored.greetingHead, gbText("亲爱的"));
    EXPECT_EQ(stored.greetingTail, gbText("你好,"));
    EXPECT_EQ(stored.body, gbText("这是一个测试信件."));
    EXPECT_EQ(stored.sender, gbText("请输入你的电邮"));
    EXPECT_EQ(stored.attachment, "");
    EXPECT_EQ(form.attachmentList->count(), 0);
  }

  const QString folderName = QString::fromStdString(folder.path());
  const QString firstName = folderName + QString::fromUtf8("/报价单.pdf");
  const QString secondName = folderName + QStringLiteral("/b.txt");
  const std::string first = platform::fromUi(firstName), second = platform::fromUi(secondName);
  std::deque<QString> chosen{firstName, secondName};
  // Every file dialog is answered with the next name in chosen, so the two add clicks add the two
  // files in that order.
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) {
    QString path = chosen.front();
    chosen.pop_front();
    return path;
  });
  {
    TEmailForm form(db());
    form.smtpServer->setText(QStringLiteral("mail.example.com"));
    // 65535 is accepted as a port, while 70000 is refused in the range test.
    form.port->setText(QStringLiteral("65535"));
    form.delay->setText(QStringLiteral("500"));
    form.username->setText(QStringLiteral("xiaoming"));
    form.body->setPlainText(QString::fromUtf8("第一行\n第二行"));
    form.html->setChecked(true);
    form.addAttachmentButtonClick();
    form.addAttachmentButtonClick();
    // Closing through exit stores the fields into the settings row.
    form.exitButtonClick();
  }
  MailSetup stored = setup();
  EXPECT_EQ(stored.smtpServer, "mail.example.com");
  EXPECT_EQ(storedNumber(stored.port), 65535);
  EXPECT_EQ(stored.delay, 500);
  // Attachments are stored as one string, each path followed by CRLF, the last one included.
  EXPECT_EQ(stored.attachment, first + "\r\n" + second + "\r\n");
  EXPECT_TRUE(stored.html);

  TEmailForm again(db());
  EXPECT_EQ(again.smtpServer->text(), QStringLiteral("mail.example.com"));
  EXPECT_EQ(again.port->text(), QStringLiteral("65535"));
  EXPECT_EQ(again.username->text(), QStringLiteral("xiaoming"));
  EXPECT_EQ(again.body->toPlainText(), QString::fromUtf8("第一行\n第二行"));
  ASSERT_EQ(again.attachmentList->count(), 2);
  // Opening selects the first attachment.
  EXPECT_EQ(again.attachmentList->currentRow(), 0);
  EXPECT_TRUE(again.html->isChecked());

  // Deleting an attachment asks first and selects the first one left.
  dialogs.answers = {false, true};
  again.attachmentList->setCurrentRow(1);
  again.deleteAttachmentButtonClick();
  // The first question is answered no, so nothing is deleted.
  EXPECT_EQ(again.attachmentList->count(), 2);
  again.deleteAttachmentButtonClick();
  ASSERT_EQ(again.attachmentList->count(), 1);
  // After row 1 is deleted, the first file is left and selected.
  EXPECT_EQ(again.attachmentList->currentRow(), 0);
  // The question quotes the full path.
  EXPECT_EQ(dialogs.questions.back(),
            QStringLiteral("删除档案'") + secondName + QStringLiteral("'吗?"));
}

TEST_F(EmailForm, PortAndPauseOutOfRangeKeepTheWindowOpen) {
  MailDialogs dialogs;
  TEmailForm form(db());
  struct Case {
    const char* port;
    const char* pause;
    bool accepted;
  };
  // Ports 0 and 70000 and a port with a trailing letter are refused, as are a pause of -1 or of
  // letters; a port with surrounding spaces is accepted.
  for (const Case& c : {Case{"70000", "0", false}, Case{"0", "0", false},
                        Case{"25x", "0", false}, Case{"587", "-1", false},
                        Case{"587", "abc", false}, Case{" 465 ", "0", true}}) {
    dialogs.messages.clear();
    form.port->setText(QString::fromLatin1(c.port));
    form.delay->setText(QString::fromLatin1(c.pause));
    // FormClose returns whether the window may close; each refusal shows a message and keeps it
    // open.
    EXPECT_EQ(form.FormClose(), c.accepted) << c.port << " " << c.pause;
    EXPECT_EQ(dialogs.messages.empty(), c.accepted) << c.port << " " << c.pause;
  }
  // Only the accepted case stores a port, with the spaces trimmed.
  EXPECT_EQ(storedNumber(setup().port), 465);
}

TEST_F(EmailForm, TemplatesWithTheSameNameEachLoadTheirOwnRow) {
  MailDialogs dialogs;
  {
    TEmailForm form(db());
    // Both new templates get the same name, so they can only be told apart by position.
    dialogs.inputs = {QString::fromUtf8("通告"), QString::fromUtf8("通告")};
    form.subject->setText(QString::fromUtf8("第一个主旨"));
    form.addTemplateButtonClick();
    form.subject->setText(QString::fromUtf8("第二个主旨"));
    form.body->setPlainText(QString::fromUtf8("第二个内容"));
    form.addTemplateButtonClick();
    ASSERT_EQ(form.mailSetting->count(), 2);
    // Adding a template selects it.
    EXPECT_EQ(form.mailSetting->currentIndex(), 1);

    form.mailSetting->setCurrentIndex(0);
    form.mailSettingChange();
    EXPECT_EQ(form.subject->text(), QString::fromUtf8("第一个主旨"));
    // The first template still has the default body, since the body changed only before the second
    // was added.
    EXPECT_EQ(form.body->toPlainText(), QString::fromUtf8("这是一个测试信件."));
    form.mailSetting->setCurrentIndex(1);
    form.mailSettingChange();
    EXPECT_EQ(form.subject->text(), QString::fromUtf8("第二个主旨"));

    // Saving into the second one after its question, under a new name.
    dialogs.answers = {true};
    dialogs.inputs = {QString::fromUtf8("年底通告")};
    form.greetingTail->setText(QString::fromUtf8("先生,"));
    form.saveTemplateButtonClick();
    // The question names the template by its old name; the input that follows renames it.
    EXPECT_EQ(dialogs.questions.back(), QString::fromUtf8("储存以上设定在 '通告' 吗?"));
    EXPECT_EQ(form.mailSetting->itemText(1), QString::fromUtf8("年底通告"));

    // Deleting the first one keeps the fields and selects nothing.
    dialogs.answers = {true};
    form.mailSetting->setCurrentIndex(0);
    form.mailSettingChange();
    form.deleteTemplateButtonClick();
    EXPECT_EQ(dialogs.questions.back(), QString::fromUtf8("删除设定'通告'吗?"));
    EXPECT_EQ(form.mailSetting->count(), 1);
    // With the template deleted nothing is selected, while the fields keep what it had loaded.
    EXPECT_EQ(form.mailSetting->currentIndex(), -1);
    EXPECT_EQ(form.subject->text(), QString::fromUtf8("第一个主旨"));
    form.subject->setText(QString::fromUtf8("留下的主旨"));
    form.exitButtonClick();
  }
  TEmailForm again(db());
  ASSERT_EQ(again.mailSetting->count(), 1);
  EXPECT_EQ(again.mailSetting->itemText(0), QString::fromUtf8("年底通告"));
  // The window's own fields are stored apart from the templates, so it reopens with the subject
  // typed last.
  EXPECT_EQ(again.subject->text(), QString::fromUtf8("留下的主旨"));
  again.mailSetting->setCurrentIndex(0);
  again.mailSettingChange();
  EXPECT_EQ(again.greetingTail->text(), QString::fromUtf8("先生,"));
  // The template kept the greeting tail saved into it and the body it had when it was added.
  EXPECT_EQ(again.body->toPlainText(), QString::fromUtf8("第二个内容"));
}

TEST_F(EmailForm, HelpShowsTheBuiltInPage) {
  QString shown;
  platform::ModalHookScope help([&shown](QDialog& dialog) {
    // Of every modal dialog shown, only the help window's page is kept.
    if (auto* page = dynamic_cast<THelpForm*>(&dialog)) shown = page->browser->toHtml();
  });
  TEmailForm form(db());
  form.helpActionExecute();
  // The built-in page covers accepting the server certificate.
  EXPECT_TRUE(shown.contains(QString::fromUtf8("接受此伺服器证书")));
}

}  // namespace
