// A restore made on another workstation of a shared database, as the main
// window sees it: it tells the user once, never under an open window, and
// ends without writing anything. The workstation that restored is not told.
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/customer_list_form.h"
#include "backup/database_copy.h"
#include "customers/customer_form.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "support/shared_database.h"
#include "ui/yes_no_form.h"

namespace {

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

const QString kRestart = QStringLiteral("资料库已在其他工作站还原, 请重新启动程序.");

class RestoreElsewhere : public SharedDatabase {
 protected:
  static std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

  // Starts the program's main window; the test runs its follow handler
  // itself.
  void start(TCustomerListForm& window) {
    window.show();
    window.FormShow();
    ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
    ASSERT_NE(window.followTimer, nullptr);
    window.followTimer->stop();
  }

  // A customer of the first category and type, as the editor wants.
  void addCustomer(dbDatabase& db, int number, const char* name) {
    Customer customer;
    customer.id = number;
    customer.name = gb(name);
    dbCursor<Category> categories(&db);
    if (categories.select("order by name") > 0) customer.category = categories.currentId();
    dbCursor<CustomerType> types(&db);
    if (types.select("order by name") > 0) customer.type = types.currentId();
    ASSERT_FALSE(db.insert(customer).isNull());
    ASSERT_TRUE(db.commit()) << db.lastError();
  }

  // The backup settings as the other workstation stores them: a backup at
  // every exit into the test's folder, the next generation `generation`.
  void setExitBackup(int generation) {
    dbCursor<BackupRecord> rows(dbCursorForUpdate, &other);
    ASSERT_GT(rows.select(), 0);
    rows->everytime = true;
    rows->everyday = false;
    rows->lastBackup = static_cast<int1>(generation);
    rows->totalBackup = 9;
    rows->path = folder.path();
    ASSERT_TRUE(rows.update());
    ASSERT_TRUE(other.commit()) << other.lastError();
  }

  template <class T>
  T storedRow() {
    dbCursor<T> rows(&other);
    T row;
    if (rows.select() > 0) row = *rows.get();
    other.commit();
    return row;
  }

  // The names listed, sorted.
  std::vector<std::string> listedNames(TCustomerListForm& window) {
    std::vector<std::string> names;
    window.grid->completeRows();
    for (int row = 0; row < window.grid->rowCount(); ++row)
      names.push_back(window.grid->cell(row, TCustomerListForm::nameColumn));
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the window's follow handler, as its timer would, until `done` or
  // 5 seconds have passed.
  template <class Done>
  void followUntil(TCustomerListForm& window, Done done) {
    for (int i = 0; i < 50 && !done(); ++i) {
      window.followOtherWorkstations();
      if (!done()) QTest::qWait(100);
    }
  }

  // Every message shown; every question answered yes.
  std::vector<QString> messages;
  platform::ModalHookScope hooks{[this](QDialog& dialog) {
    if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
      if (form->noButton->isHidden()) messages.push_back(form->message->text());
      form->yesButton->click();
    }
  }};
};

TEST_F(RestoreElsewhere, TheOtherWorkstationIsToldOnceAfterItsWindowClosesAndEndsWritingNothing) {
  TCustomerListForm window;
  start(window);
  addCustomer(other, 1, "东方贸易");
  setExitBackup(3);
  // The archive the other workstation restores holds the database as it is now.
  const std::string archived = folder.file("archived.vtl");
  ASSERT_TRUE(backup::copyDatabase(other, archived));
  addCustomer(other, 2, "南山公司");

  followUntil(window, [&] { return listedNames(window).size() == 2; });
  ASSERT_EQ(listedNames(window).size(), 2u);
  const CustomerWidth widthsBefore = storedRow<CustomerWidth>();
  window.grid->setColumnWidth(TCustomerListForm::nameColumn, widthsBefore.name + 37);

  ASSERT_TRUE(backup::replaceDatabase(other, archived));
  ASSERT_TRUE(waitForNotice());
  {
    QDialog editor(&window);
    editor.setModal(true);
    editor.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &editor);
    window.followOtherWorkstations();
    EXPECT_TRUE(messages.empty()) << "not under an open window";
    EXPECT_EQ(window.state(), TCustomerListForm::State::Running);
  }
  followUntil(window, [&] { return !messages.empty(); });
  EXPECT_EQ(messages, std::vector<QString>{kRestart});
  EXPECT_EQ(window.state(), TCustomerListForm::State::Closing);
  EXPECT_FALSE(window.isVisible()) << "the program ends";
  window.followOtherWorkstations();
  EXPECT_EQ(messages.size(), 1u) << "told once";

  // Nothing was written: not the list settings, not the exit backup.
  EXPECT_EQ(storedRow<CustomerWidth>().name, widthsBefore.name);
  EXPECT_EQ(storedRow<BackupRecord>().lastBackup, 3);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.file("Brisko3.vbf"))));
  std::vector<std::string> names;
  dbCursor<Customer> customers(&other);
  if (customers.select("order by id") > 0) {
    do names.push_back(customers->name);
    while (customers.next());
  }
  other.commit();
  EXPECT_EQ(names, std::vector<std::string>{gb("东方贸易")}) << "the restored rows stay as restored";
}

TEST_F(RestoreElsewhere, TheWorkstationThatRestoredIsNotTold) {
  TCustomerListForm window;
  start(window);
  addCustomer(other, 1, "东方贸易");
  const std::string archived = folder.file("archived.vtl");
  ASSERT_TRUE(backup::copyDatabase(other, archived));

  ASSERT_TRUE(backup::replaceDatabase(briskoDatabase(), archived));
  // The restoring workstation hears the others as before.
  addCustomer(other, 2, "南山公司");
  followUntil(window, [&] { return listedNames(window).size() == 2 || !messages.empty(); });
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(window.state(), TCustomerListForm::State::Running);
  std::vector<std::string> expected{gb("东方贸易"), gb("南山公司")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listedNames(window), expected);
}

TEST_F(RestoreElsewhere, AnEditorOpenBeforeTheRestoreCannotSaveOverTheRestoredRow) {
  TCustomerListForm window;
  start(window);
  addCustomer(other, 1, "东方贸易");
  const std::string archived = folder.file("archived.vtl");
  ASSERT_TRUE(backup::copyDatabase(other, archived));
  followUntil(window, [&] { return listedNames(window).size() == 1; });
  ASSERT_EQ(window.grid->rowCount(), 1);
  window.grid->selectRows({0});
  // The customer editor is open while the other workstation restores; the
  // row it shows comes back from the archive under the same identifier.
  int editorShows = 0;
  QString shownAfterRefusal;
  platform::ModalHookScope editorHook([&](QDialog& dialog) {
    if (auto* editor = dynamic_cast<TCustomerForm*>(&dialog)) {
      if (++editorShows > 1) {
        shownAfterRefusal = editor->cName->text();
        return editor->cancelButton->click();
      }
      ASSERT_TRUE(backup::replaceDatabase(other, archived));
      editor->cName->setText(QStringLiteral("西山公司"));
      editor->saveButton->click();
    } else if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
      if (form->noButton->isHidden()) messages.push_back(form->message->text());
      form->yesButton->click();
    }
  });
  window.updateAction->trigger();
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("资料已被其他用户更改, 请重新读取.")});
  EXPECT_EQ(editorShows, 2);
  EXPECT_EQ(shownAfterRefusal, QStringLiteral("东方贸易")) << "the editor shows the restored row";
  dbCursor<Customer> customers(&other);
  ASSERT_EQ(customers.select(), 1);
  EXPECT_EQ(customers->name, gb("东方贸易")) << "the restored row stays";
  other.commit();
}

}  // namespace
