// What the user is told when the file cannot keep or give what a command
// needs: a commit on a failing disk (syncs fail with EIO, see
// support/failing_disk.h), a damaged page under the password, a schema
// upgrade that cannot be stored. Nothing typed or stored is lost.
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

#include "access/login_form.h"
#include "access/password_hash.h"
#include "app/customer_list_form.h"
#include "customer_fixture.h"
#include "platform/string_grid.h"
#include "support/database_sql.h"
#include "support/failing_disk.h"
#include "support/test_engine.h"

namespace {

class StorageFaults : public ::testing::Test {
 protected:
  ~StorageFaults() override {
    if (briskoDatabase().isOpen()) briskoDatabase().close();
  }
  void start(TCustomerListForm& window) {
    window.show();
    window.FormShow();
  }
  // An upgraded database holding customer 1 and, when given, a password;
  // closed again.
  void prepare(const std::string& storedPassword = "") { prepareDatabaseToStart(storedPassword, "First"); }
  QString path() const { return QString::fromStdString(folder.file("Brisko.vtl")); }
  QByteArray fileBytes() const {
    QFile file(path());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
  // Runs one statement on the database with a connection of its own.
  void execute(const char* sql) { executeSql(testDatabase(folder.file("Brisko.vtl")), sql); }
  int storedInteger(const char* sql) {
    return static_cast<int>(sqlInteger(testDatabase(folder.file("Brisko.vtl")), sql));
  }

  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};

}  // namespace

// The commit that ends "加入" fails: the user is told, the editor comes back
// with everything typed, and saving again once the disk works stores it.
TEST_F(StorageFaults, AnInsertWhoseCommitFailsGivesTheEditorBack) {
  BRISKO_SQLITE_ONLY("the commit fails through the file's disk syncs");
  if (!underFailingDisk()) {
    EXPECT_EQ(rerunUnderFailingDisk(), 0);
    return;
  }
  prepare();
  TCustomerListForm window;
  start(window);
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  DialogScript script;
  std::optional<FailingSync> broken;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    editor.cName->setText(QString::fromUtf8("新客户"));
    editor.cTelephone->setText("020-38881234");
    editor.cRemark->setPlainText("typed remark");
    broken.emplace();
    editor.saveAction->trigger();
  });
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    EXPECT_EQ(editor.cID->text(), "2");
    EXPECT_EQ(editor.cName->text(), QString::fromUtf8("新客户"));
    EXPECT_EQ(editor.cTelephone->text(), "020-38881234");
    EXPECT_EQ(editor.cRemark->toPlainText(), "typed remark");
    broken.reset();
    editor.saveAction->trigger();
  });
  window.insertAction->trigger();
  EXPECT_EQ(script.editorShows, 2);
  EXPECT_EQ(script.messages, std::vector<QString>{QString::fromUtf8("资料储存失败.")});
  ASSERT_EQ(window.grid->rowCount(), 2);
  EXPECT_EQ(window.grid->cell(1, TCustomerListForm::telephoneColumn), "020-38881234");
  EXPECT_EQ(storedInteger("SELECT count(*) FROM Customer"), 2);
}

// The column widths saved at exit cannot be committed: the user is told and
// the stored widths stay as they were.
TEST_F(StorageFaults, TheExitSaveOfTheWidthsSaysWhenItFails) {
  BRISKO_SQLITE_ONLY("the commit fails through the file's disk syncs");
  if (!underFailingDisk()) {
    EXPECT_EQ(rerunUnderFailingDisk(), 0);
    return;
  }
  prepare();
  TCustomerListForm window;
  start(window);
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  const int storedWidth = storedInteger("SELECT name FROM CustomerWidth");
  window.grid->setColumnWidth(TCustomerListForm::nameColumn, storedWidth + 77);
  DialogScript script;
  script.answers = {true};  // 关闭系统?
  {
    FailingSync broken;
    EXPECT_TRUE(window.close());
  }
  EXPECT_EQ(script.messages, std::vector<QString>{QString::fromUtf8("资料储存失败.")});
  briskoDatabase().close();
  EXPECT_EQ(storedInteger("SELECT name FROM CustomerWidth"), storedWidth);
}

// A damaged page under the Config row: the start is refused with a message
// and nothing is written; it never opens the list without the login.
TEST_F(StorageFaults, APasswordThatCannotBeReadRefusesTheStart) {
  BRISKO_SQLITE_ONLY("damages the page of the file under the password");
  prepare(hashPassword("letmein", 1000));
  const int page = storedInteger("PRAGMA page_size");
  const int configPage = storedInteger("SELECT rootpage FROM sqlite_master WHERE name = 'Config'");
  ASSERT_GT(configPage, 1);
  {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(qint64(configPage - 1) * page);
    file.write(QByteArray(page, '\x5a'));
  }
  const QByteArray damaged = fileBytes();
  DialogScript script;
  int logins = 0;
  platform::ModalHookScope login([&](QDialog& dialog) {
    if (auto* form = dynamic_cast<TLoginForm*>(&dialog)) {
      ++logins;
      form->leaveButton->click();
    } else {
      script.hook()(dialog);
    }
  });
  TCustomerListForm window;
  start(window);
  EXPECT_EQ(script.messages, std::vector<QString>{QString::fromUtf8("无法读取密码, 系统不能启动.")});
  EXPECT_EQ(logins, 0);
  EXPECT_NE(window.state(), TCustomerListForm::State::Running);
  EXPECT_TRUE(window.closing);
  EXPECT_EQ(window.grid->rowCount(), 0);
  briskoDatabase().close();
  EXPECT_EQ(fileBytes(), damaged);
}

// An old database whose upgrade cannot be committed: the user is told as
// for a failed open, the start ends, and the file keeps its old version.
TEST_F(StorageFaults, AnUpgradeThatCannotBeStoredEndsTheStart) {
  BRISKO_SQLITE_ONLY("the commit fails through the file's disk syncs");
  if (!underFailingDisk()) {
    EXPECT_EQ(rerunUnderFailingDisk(), 0);
    return;
  }
  prepare();
  execute("UPDATE \"AboutConfig\" SET version = 4");
  const QByteArray before = fileBytes();
  DialogScript script;
  TCustomerListForm window;
  {
    FailingSync broken;
    start(window);
  }
  EXPECT_EQ(script.messages, std::vector<QString>{QString::fromUtf8("资料库开启错误.")});
  EXPECT_NE(window.state(), TCustomerListForm::State::Running);
  EXPECT_TRUE(window.closing);
  EXPECT_TRUE(script.questions.empty()) << "no 关闭系统? question";
  briskoDatabase().close();
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(storedInteger("SELECT version FROM \"AboutConfig\""), 4);
}

// The upgrade is on disk before the login waits for the user, so no
// transaction stays open behind the login window.
TEST_F(StorageFaults, TheUpgradeIsCommittedBeforeTheLoginWaits) {
  prepare(hashPassword("letmein", 1000));
  execute("UPDATE \"AboutConfig\" SET version = 4");
  int versionDuringLogin = -1;
  DialogScript script;
  platform::ModalHookScope login([&](QDialog& dialog) {
    if (auto* form = dynamic_cast<TLoginForm*>(&dialog)) {
      versionDuringLogin = storedInteger("SELECT version FROM \"AboutConfig\"");
      form->leaveButton->click();
    } else {
      script.hook()(dialog);
    }
  });
  TCustomerListForm window;
  start(window);
  EXPECT_EQ(versionDuringLogin, kSchemaVersion);
  EXPECT_TRUE(script.messages.empty());
  briskoDatabase().close();
  EXPECT_EQ(storedInteger("SELECT version FROM \"AboutConfig\""), kSchemaVersion);
}
