// The customer editor on its own: its controls, captions, checks, loading
// and storing, the web-site and help buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "customer_fixture.h"
#include "customers/customer_picture.h"
#include "platform/modal.h"
#include "platform/shell_open.h"
#include "ui/help.h"

namespace {

using Editor = CustomerDatabase;

TEST_F(Editor, ShowsItsControlsCaptionsAndKeys) {
  // The editor is constructed on its own with the fixture database, outside any command.
  TCustomerForm editor(db());
  EXPECT_EQ(editor.windowTitle(), QString::fromUtf8("客戶資料"));
  EXPECT_EQ(editor.size(), QSize(800, 600));
  EXPECT_EQ(editor.envelopeGroup->title(), QString::fromUtf8("信封"));
  EXPECT_EQ(editor.nameLabel->text(), QString::fromUtf8("公司名稱:"));
  EXPECT_EQ(editor.markLabel->text(), QString::fromUtf8("積分:"));
  EXPECT_TRUE(editor.remarkLabel->font().bold());
  EXPECT_EQ(editor.numberNote->text(), QString::fromUtf8("註:編號只可以輸入數值)"));
  EXPECT_EQ(editor.saveButton->text(), QString::fromUtf8("儲存 F4"));
  EXPECT_EQ(editor.saveButton->toolTip(), QString::fromUtf8("儲存"));
  EXPECT_EQ(editor.cancelButton->toolTip(), QString::fromUtf8("取消更改"));
  EXPECT_EQ(editor.scanPictureButton->toolTip(), QString::fromUtf8("掃描圖案"));
  EXPECT_EQ(editor.saveAction->shortcut(), QKeySequence(Qt::Key_F4));
  EXPECT_EQ(editor.cancelAction->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_EQ(editor.helpAction->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(editor.mark->text(), "0");
  // Each box has one unknown entry at index 0 ahead of the numbers, so index n stands for month or
  // day n.
  EXPECT_EQ(editor.birthMonth->count(), 13);
  EXPECT_EQ(editor.birthDay->count(), 32);
  EXPECT_EQ(editor.birthMonth->currentText(), QString::fromUtf8("不知"));
  EXPECT_EQ(editor.category->currentText(), QString::fromUtf8("新类别"));
  EXPECT_EQ(editor.type->currentText(), QString::fromUtf8("新种类"));

  // Tab order from the name box; the number box and help are skipped.
  EXPECT_FALSE(editor.cID->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(editor.helpButton->focusPolicy() & Qt::TabFocus);
  QWidget* expected[] = {editor.cAddress1, editor.cAddress2, editor.cAddress3, editor.cPerson,
                         editor.category, editor.cTelephone, editor.cMobile, editor.cFax,
                         editor.cEmail, editor.website, editor.cRemark, editor.saveButton};
  QWidget* at = editor.cName;
  // The walk follows nextInFocusChain and skips widgets without TabFocus, as the Tab key does,
  // checking each stop from the name box to the save button.
  for (QWidget* next : expected) {
    at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus)) at = at->nextInFocusChain();
    EXPECT_EQ(at, next) << at->objectName().toStdString();
  }
}

TEST_F(Editor, FirstOpeningStoresTheDefaultCaptionsAtOnce) {
  // The caption row does not exist until an editor is first constructed.
  ASSERT_EQ(count<CustomerLabel>(), 0);
  { TCustomerForm editor(db()); }
  db().rollback();  // a failed check of the calling command
  // The row survives the rollback, so the constructor commits it itself.
  ASSERT_EQ(count<CustomerLabel>(), 1);
  dbCursor<CustomerLabel> cursor(dbCursorViewOnly, &db());
  cursor.select();
  EXPECT_EQ(cursor.get()->name, narrow("公司名稱:"));
  EXPECT_EQ(cursor.get()->remark, narrow("備註欄:"));
  EXPECT_EQ(cursor.get()->mark, narrow("積分:"));
  db().commit();
  { TCustomerForm again(db()); }
  // A second editor reuses the row instead of adding one.
  EXPECT_EQ(count<CustomerLabel>(), 1);
}

TEST_F(Editor, DoubleClickOnACaptionRenamesItAndStoresOnlyItsField) {
  DialogScript script;
  {
    TCustomerForm editor(db());
    // Typing the current caption back counts as no change; with the inputs used up, the next
    // double click is cancelled, which is also no change.
    script.inputs = {QString::fromUtf8("備註欄:")};  // the same text: nothing
    QTest::mouseDClick(editor.remarkLabel, Qt::LeftButton);
    EXPECT_FALSE(editor.labelChanged);
    QTest::mouseDClick(editor.remarkLabel, Qt::LeftButton);  // cancelled
    EXPECT_FALSE(editor.labelChanged);

    // Blanks around the new caption are kept, both on the label and in the stored row.
    script.inputs = {QString::fromUtf8(" 註記 ")};
    QTest::mouseDClick(editor.remarkLabel, Qt::LeftButton);
    EXPECT_TRUE(editor.labelChanged);
    EXPECT_EQ(editor.remarkLabel->text(), QString::fromUtf8(" 註記 "));
    EXPECT_EQ(script.prompts.back(), QString::fromUtf8("请输入新字串: "));
  }
  db().rollback();  // committed at once
  dbCursor<CustomerLabel> cursor(dbCursorViewOnly, &db());
  cursor.select();
  EXPECT_EQ(cursor.get()->remark, narrow(" 註記 "));
  // Only the remark caption changed; the other fields keep their defaults.
  EXPECT_EQ(cursor.get()->name, narrow("公司名稱:"));
  EXPECT_EQ(cursor.get()->email, narrow("電郵:"));
  db().commit();
  // A new editor loads the stored caption.
  TCustomerForm later(db());
  EXPECT_EQ(later.remarkLabel->text(), QString::fromUtf8(" 註記 "));
}

TEST_F(Editor, SaveNeedsACategoryAndAType) {
  DialogScript script;
  TCustomerForm editor(db());
  // Index -1 leaves the box with nothing selected, which the save refuses with its own message
  // while the editor stays open; each save gives one message, first for the category and then for
  // the type.
  editor.category->setCurrentIndex(-1);
  editor.saveAction->trigger();
  editor.category->setCurrentIndex(0);
  editor.type->setCurrentIndex(-1);
  editor.saveAction->trigger();
  EXPECT_EQ(script.messages, (std::vector<QString>{"请输入类别.", "请输入种类."}));
  EXPECT_NE(editor.result(), QDialog::Accepted);
  editor.type->setCurrentIndex(0);
  // With a category, a type and a number, the save is accepted.
  editor.cID->setText("1");
  editor.saveAction->trigger();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST_F(Editor, LoadAndStoreKeepEveryField) {
  auto kind = insertNamed<CustomerType>("乙");
  Customer stored;
  stored.id = 42;
  stored.name = narrow("北方公司");
  stored.address2 = "2nd line";
  stored.remark = "one\r\ntwo\r\n\r\nfour";
  stored.mark = -3.25;
  stored.birthMonth = 2;
  stored.birthDay = 31;
  stored.emailSent = true;
  // This is the second type, so the combo must follow the reference rather than its default first
  // entry; having no category leaves that box unselected.
  stored.type = kind;  // no category
  stored.email = "x@y.z";
  stored.website = "example.org";

  DialogScript script;
  TCustomerForm editor(db());
  editor.loadCustomer(stored);
  EXPECT_EQ(editor.category->currentIndex(), -1);
  EXPECT_EQ(editor.type->currentText(), QString::fromUtf8("乙"));
  EXPECT_EQ(editor.cID->text(), "42");
  EXPECT_EQ(editor.mark->text(), "-3.25");
  EXPECT_EQ(editor.birthMonth->currentText(), "2");
  EXPECT_EQ(editor.birthDay->currentText(), "31");
  // The remark is shown from its start.
  EXPECT_EQ(editor.cRemark->textCursor().position(), 0);

  editor.saveAction->trigger();
  // Saving through the action refuses the missing category, yet storeCustomer below copies the
  // fields without that check and keeps the null category.
  EXPECT_EQ(script.messages, std::vector<QString>{"请输入类别."});

  Customer copy;
  ASSERT_TRUE(editor.storeCustomer(copy));
  EXPECT_EQ(copy.id, 42);
  EXPECT_EQ(copy.name, stored.name);
  EXPECT_EQ(copy.address2, "2nd line");
  // The \r\n breaks, including the empty third line, come back unchanged.
  EXPECT_EQ(copy.remark, stored.remark) << "line breaks kept";
  EXPECT_DOUBLE_EQ(copy.mark, -3.25);
  EXPECT_EQ(copy.birthMonth, 2);
  EXPECT_EQ(copy.birthDay, 31);
  EXPECT_TRUE(copy.emailSent);
  EXPECT_TRUE(copy.category.isNull());
  EXPECT_EQ(copy.type, kind);
  EXPECT_EQ(copy.email, "x@y.z");
  EXPECT_EQ(copy.website, "example.org");

  // A number or points text that does not convert leaves the record alone.
  editor.mark->setText("abc");
  // A fresh record shows that storeCustomer writes nothing when it returns false.
  Customer untouched;
  EXPECT_FALSE(editor.storeCustomer(untouched));
  EXPECT_EQ(untouched.name, "");
}

TEST_F(Editor, PointsAreShownSoThatSavingKeepsThemExactly) {
  // The shown text has no one fixed format: 12.5 gets two decimals, 0 gets none, three-decimal
  // values keep three and 0.00001 shows in exponent form. The round trip then compares with exact
  // == rather than DOUBLE_EQ, so every shown text must convert back to the same double.
  struct Case {
    double points;
    QString shown;
  } cases[] = {
      {12.5, "12.50"},          {-3.25, "-3.25"},   {0, "0"},
      {1234.567, "1234.567"},   {0.00001, "1e-05"}, {100.125, "100.125"},
  };
  TCustomerForm editor(db());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    Customer stored;
    stored.mark = c.points;
    // The same editor is reused, so each load must replace the previous points text.
    editor.loadCustomer(stored);
    EXPECT_EQ(editor.mark->text(), c.shown);
    Customer copy;
    ASSERT_TRUE(editor.storeCustomer(copy));
    EXPECT_EQ(copy.mark, c.points);
  }
}

TEST_F(Editor, WebsiteButtonOpensOnlyWebAddresses) {
  struct Case {
    QString typed;
    QString opened;  // empty: nothing opened
  } cases[] = {
      {"www.example.com", "http://www.example.com"},
      {"  https://example.com/a?b=1 ", "https://example.com/a?b=1"},
      {"HTTP://Example.com", "http://example.com"},
      {"   ", ""},
      {"ftp://example.com", ""},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"/etc/passwd", ""},
  };
  TCustomerForm editor(db());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    QStringList opened;
    // The hook records each URL instead of opening it and reports success; a new scope per case
    // keeps the list to that case.
    platform::ShellOpenHookScope shell([&](const QUrl& url) {
      opened << url.toString();
      return true;
    });
    editor.website->setText(c.typed);
    editor.websiteButton->click();
    EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
  }
}

TEST_F(Editor, HelpOpensTheUsersPageOrShowsTheBuiltInOne) {
  TCustomerForm editor(db());
  QStringList opened;
  platform::ShellOpenHookScope shell([&](const QUrl& url) {
    opened << url.toLocalFile();
    return true;
  });
  QStringList shown;
  // Every dialog is rejected after any help text is recorded, so nothing waits for a user.
  platform::ModalHookScope modal([&](QDialog& dialog) {
    if (auto* help = qobject_cast<THelpForm*>(&dialog)) shown << help->browser->toPlainText();
    dialog.reject();
  });
  editor.helpAction->trigger();
  // Without a help page on disk, nothing is opened and the built-in help is shown once.
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("客户资料")));
  // The root path is the folder of the first open of the process.
  QString root = QString::fromStdString(db().rootPath());
  bool rootExisted = QDir(root).exists();
  QDir(root).mkpath("help");
  // An empty page is enough: what matters is that the file is present under the root's help
  // folder.
  QFile page(root + "/help/insert.htm");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  editor.helpAction->trigger();
  ASSERT_FALSE(opened.isEmpty());
  EXPECT_EQ(opened.back(), page.fileName());
  // Once the page exists it is opened as a local file, and no further help dialog is shown.
  EXPECT_EQ(shown.size(), 1);
  // Only what the test created is removed: the help folder, or the whole root when it did not
  // exist before.
  QDir(rootExisted ? root + "/help" : root).removeRecursively();
}

}  // namespace
