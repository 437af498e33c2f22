// The e-mail window's settings and templates on a database that several
// workstations share: a write over another workstation's change is
// refused, nothing is written, and the window shows what is stored now.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "mail_fixture.h"
#include "mailing/mail_setup_row.h"
#include "support/shared_database.h"

namespace {

const QString kChangedElsewhere = QStringLiteral("资料已被其他用户更改, 请重新读取.");

std::string narrow(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

class SharedMail : public SharedDatabase {
 protected:
  // The other workstation changes the settings row.
  void changeSetup(const char* server) {
    dbCursor<MailSetup> cursor(dbCursorForUpdate, &other);
    ASSERT_GT(cursor.select(), 0);
    cursor->smtpServer = server;
    ASSERT_TRUE(cursor.update());
    ASSERT_TRUE(other.commit());
  }

  MailSetup storedSetup() {
    dbCursor<MailSetup> cursor(&other);
    MailSetup row;
    EXPECT_EQ(cursor.select(), 1) << "one settings row";
    if (cursor.get()) row = *cursor.get();
    other.commit();
    return row;
  }

  dbReference<Mail> addTemplate(const char* name, const char* subject) {
    Mail mail;
    mail.name = narrow(name);
    mail.subject = narrow(subject);
    const dbReference<Mail> ref = other.insert(mail);
    EXPECT_TRUE(other.commit());
    return ref;
  }

  // name: subject of every stored template, in table order.
  std::vector<std::string> storedTemplates() {
    std::vector<std::string> found;
    dbCursor<Mail> cursor(&other);
    for (Mail* mail = cursor.select() > 0 ? cursor.get() : nullptr; mail; mail = cursor.next()) {
      found.push_back(mail->name + ": " + mail->subject);
    }
    other.commit();
    return found;
  }
};

TEST_F(SharedMail, SettingsChangedElsewhereWhileTheWindowWasOpenAreKept) {
  MailDialogs dialogs;
  TEmailForm form(briskoDatabase());  // the first window makes the row
  changeSetup("mail.other.test");
  form.smtpServer->setText(QStringLiteral("mail.mine.test"));
  form.subject->setText(QStringLiteral("mine"));
  EXPECT_FALSE(form.FormClose()) << "the window stays open";
  EXPECT_EQ(dialogs.messages, std::vector<QString>{kChangedElsewhere});
  EXPECT_EQ(storedSetup().smtpServer, "mail.other.test");
  EXPECT_EQ(form.smtpServer->text(), QStringLiteral("mail.other.test")) << "the window shows the row as stored";
  EXPECT_NE(form.subject->text(), QStringLiteral("mine"));

  // Read again, the user's next close is written, over what is stored now.
  form.port->setText(QStringLiteral("2525"));
  EXPECT_TRUE(form.FormClose());
  EXPECT_TRUE(form.FormClose()) << "a window keeps the version it wrote";
  const MailSetup stored = storedSetup();
  EXPECT_EQ(stored.smtpServer, "mail.other.test");
  EXPECT_EQ(storedNumber(stored.port), 2525);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(SharedMail, AWindowOpenedAfterTheChangeSavesOverIt) {
  MailDialogs dialogs;
  { TEmailForm first(briskoDatabase()); }
  changeSetup("mail.other.test");
  TEmailForm form(briskoDatabase());
  EXPECT_EQ(form.smtpServer->text(), QStringLiteral("mail.other.test"));
  form.smtpServer->setText(QStringLiteral("mail.mine.test"));
  EXPECT_TRUE(form.FormClose());
  EXPECT_EQ(storedSetup().smtpServer, "mail.mine.test");
  EXPECT_TRUE(dialogs.messages.empty());
}

// The window lists templates A and B and shows B; the other workstation
// then changes one of them. A template is written by its row, never by its
// place in a list that is no longer true.
TEST_F(SharedMail, TemplatesAreWrittenByTheirRowAndNeverOverAnotherWorkstationsChange) {
  struct Case {
    const char* what;
    std::function<void(dbReference<Mail> a, dbReference<Mail> b)> elsewhere;
    bool remove;  // the user deletes B instead of saving into it
    std::vector<QString> messages;
    std::vector<std::string> stored;
    std::vector<QString> listed;  // by the window afterwards
  };
  auto removeRow = [this](dbReference<Mail> ref) {
    dbCursor<Mail> cursor(dbCursorForUpdate, &other);
    ASSERT_NE(cursor.at(ref), nullptr);
    ASSERT_TRUE(cursor.remove());
    ASSERT_TRUE(other.commit());
  };
  auto changeSubject = [this](dbReference<Mail> ref) {
    dbCursor<Mail> cursor(dbCursorForUpdate, &other);
    ASSERT_NE(cursor.at(ref), nullptr);
    cursor->subject = narrow("别处的主旨");
    ASSERT_TRUE(cursor.update());
    ASSERT_TRUE(other.commit());
  };
  const Case cases[] = {
      {"A removed elsewhere, B saved",
       [&](auto a, auto) { removeRow(a); },
       false,
       {},
       {narrow("B: 我的主旨")},
       {QStringLiteral("B")}},
      {"B changed elsewhere, B saved",
       [&](auto, auto b) { changeSubject(b); },
       false,
       {kChangedElsewhere},
       {narrow("A: 甲"), narrow("B: 别处的主旨")},
       {QStringLiteral("A"), QStringLiteral("B")}},
      {"B changed elsewhere, B deleted",
       [&](auto, auto b) { changeSubject(b); },
       true,
       {kChangedElsewhere},
       {narrow("A: 甲"), narrow("B: 别处的主旨")},
       {QStringLiteral("A"), QStringLiteral("B")}},
      {"A removed elsewhere, B deleted",
       [&](auto a, auto) { removeRow(a); },
       true,
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      dbCursor<Mail> cursor(dbCursorForUpdate, &other);
      if (cursor.select() > 0) cursor.removeAllSelected();
      ASSERT_TRUE(other.commit());
    }
    const dbReference<Mail> a = addTemplate("A", "甲");
    const dbReference<Mail> b = addTemplate("B", "乙");
    MailDialogs dialogs;
    TEmailForm form(briskoDatabase());
    form.mailSetting->setCurrentIndex(1);
    form.mailSettingChange();
    ASSERT_EQ(form.subject->text(), QStringLiteral("乙"));
    c.elsewhere(a, b);
    dialogs.answers = {true};
    if (c.remove) {
      form.deleteTemplateButtonClick();
    } else {
      dialogs.inputs = {QStringLiteral("B")};
      form.subject->setText(QStringLiteral("我的主旨"));
      form.saveTemplateButtonClick();
    }
    EXPECT_EQ(dialogs.messages, c.messages);
    EXPECT_EQ(storedTemplates(), c.stored);
    std::vector<QString> listed;
    for (int i = 0; i < form.mailSetting->count(); ++i) listed.push_back(form.mailSetting->itemText(i));
    EXPECT_EQ(listed, c.listed);
    if (!c.messages.empty()) {
      EXPECT_EQ(form.mailSetting->currentText(), QStringLiteral("B"));
      EXPECT_EQ(form.subject->text(), QStringLiteral("别处的主旨")) << "B as stored now";
    }
  }
}

}  // namespace
