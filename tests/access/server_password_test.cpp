// The server's password asked at start-up: a shared database whose server
// wants a password the workstation does not have. The real main window
// starts against the test server, where one role must give its password.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <gtest/gtest.h>

#include "access/server_password_form.h"
#include "app/customer_list_form.h"
#include "platform/modal.h"
#include "store/database_setting.h"
#include "store/vortl_database.h"
#include "support/postgres_server.h"
#include "support/temp_folder.h"
#include "ui/yes_no_form.h"

namespace {

// Prints a QString as its UTF-8 text for gtest's messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

const char* const kPassword = "Ost-wind 7";
// A null pointer, compared by pointer in the hook rather than as text.
const char* const kCancel = nullptr;  // presses 取消 instead of typing

class ServerPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    PostgresServer* server = PostgresServer::shared();
    // The shared server may be unavailable; the assertion then shows PostgresServer::why().
    ASSERT_NE(server, nullptr) << PostgresServer::why();
    const std::string role = PostgresServer::kPasswordRole;
    // Creates the role only when it is missing, then sets LOGIN and the password every time, so
    // repeated runs against the shared server find the same role and password.
    ASSERT_TRUE(server->run("postgres", "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '" + role +
                                            "') THEN CREATE ROLE " + role + " LOGIN; END IF; END $$; ALTER ROLE " +
                                            role + " LOGIN PASSWORD '" + kPassword + "'"));
    const std::string existing = server->freshDatabase();
    ASSERT_FALSE(existing.empty());
    const std::size_t dbname = existing.find(" dbname=");
    const std::size_t user = existing.find(" user=");
    // The name is the text between " dbname=" and " user=", 8 being the length of " dbname="; for
    // example "... dbname=t1 user=me" gives "t1". This relies on dbname coming before user.
    const std::string name = existing.substr(dbname + 8, user - dbname - 8);
    // The role may create the program's tables, as an office's owner role may.
    ASSERT_TRUE(server->run(name, "GRANT ALL ON SCHEMA public TO " + role));
    // Keeps everything before " user=" and names the password role with no password, so the server
    // has to ask for one.
    location = existing.substr(0, user) + " user=" + role;
    // No password file of whoever runs the tests.
    setenv("PGPASSFILE", "/nonexistent/pgpass", 1);
  }

  void TearDown() override {
    unsetenv("PGPASSFILE");
    // Closes any database the test left open; the empty location clears the setting for the next
    // test.
    if (briskoDatabase().isOpen()) briskoDatabase().close();
    setBriskoDatabaseLocation("");
  }

  // Starts the main window on `setting`, answering the password window
  // with `typed` in turn.
  void start(TCustomerListForm& window, const std::string& setting, std::vector<const char*> typed) {
    setBriskoDatabaseLocation(setting);
    // Each password window takes the next entry of typed, and Cancel is pressed once the list runs
    // out.
    platform::ModalHookScope hooks([&](QDialog& dialog) {
      if (auto* form = dynamic_cast<TServerPasswordForm*>(&dialog)) {
        notes.push_back(form->note->text());
        EXPECT_EQ(form->password->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(form->password->text().isEmpty()) << "a refused password is not shown again";
        const char* answer = typed.empty() ? kCancel : typed.front();
        // typed is the function's own copy, so erasing its front leaves the caller's list as it
        // was.
        if (!typed.empty()) typed.erase(typed.begin());
        // Returning click's void result ends the handler after Cancel.
        if (answer == kCancel) return form->cancelButton->click();
        form->password->setText(QString::fromUtf8(answer));
        form->okButton->click();
      } else if (auto* message = dynamic_cast<TYesNoForm*>(&dialog)) {
        messages.push_back(message->message->text());
        message->yesButton->click();
      }
    });
    window.show();
    // The hook scope ends when start returns, so it covers only the start-up sequence run here.
    window.FormShow();
  }

  // True when a file in the data folder holds the password's bytes.
  bool passwordInAFile() {
    // Walks every file under the temp folder, hidden files and subfolders included; a file that
    // cannot be opened counts as not holding the password.
    QDirIterator files(QString::fromStdString(folder.path()), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(kPassword)) return true;
    }
    return false;
  }

  std::string location;
  std::vector<QString> notes;
  std::vector<QString> messages;
  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};

const QString kFirstNote = QStringLiteral("资料库伺服器需要密码.");
const QString kRefusedNote = QStringLiteral("密码错误, 请再输入.");
const QString kRefused = QStringLiteral("资料库伺服器拒绝了使用者或密码.");

TEST_F(ServerPassword, AskedAtStartUpUpToThreeTimes) {
  struct Case {
    const char* what;
    std::vector<const char*> typed;
    bool running;
    std::vector<QString> notes;
    std::vector<QString> messages;
  };
  // A right password, at once or on the third try, keeps the window running; three wrong ones end
  // it with the server's refusal, and Cancel ends it with no message. The first window shows
  // kFirstNote and each later one kRefusedNote.
  const std::vector<Case> cases = {
      {"right at once", {kPassword}, true, {kFirstNote}, {}},
      {"right the third time", {"wrong", "", kPassword}, true, {kFirstNote, kRefusedNote, kRefusedNote}, {}},
      {"three wrong ones", {"wrong", "wrong", "wrong"}, false, {kFirstNote, kRefusedNote, kRefusedNote}, {kRefused}},
      {"cancelled", {kCancel}, false, {kFirstNote}, {}},
      {"cancelled after a wrong one", {"wrong", kCancel}, false, {kFirstNote, kRefusedNote}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notes.clear();
    messages.clear();
    {
      // Built in its own scope, so each case starts with a new window and destroys it before the
      // checks below.
      TCustomerListForm window;
      start(window, location, c.typed);
      EXPECT_EQ(window.state() == TCustomerListForm::State::Running, c.running);
      EXPECT_EQ(notes, c.notes);
      EXPECT_EQ(messages, c.messages);
      EXPECT_EQ(briskoDatabase().isOpen(), c.running);
      if (!c.running) EXPECT_FALSE(window.isVisible()) << "the program ends";
      if (c.running) {
        // Closing the program as a user does ("关闭系统?" answered yes).
        platform::ModalHookScope yes([](QDialog& dialog) {
          if (auto* question = dynamic_cast<TYesNoForm*>(&dialog)) question->yesButton->click();
        });
        EXPECT_TRUE(window.close());
      }
    }
    // Closed even when the window ended, so the next case opens the database anew.
    if (briskoDatabase().isOpen()) briskoDatabase().close();
    EXPECT_EQ(briskoDatabaseLocation(), location) << "the setting itself never takes the password";
    EXPECT_FALSE(passwordInAFile());
  }
}

TEST_F(ServerPassword, NotAskedWhenTheSettingNamesAPassword) {
  TCustomerListForm window;
  // A password named in the setting is used as it stands: the server refuses it and no password
  // window appears.
  start(window, location + " password=wrong", {kPassword});
  EXPECT_NE(window.state(), TCustomerListForm::State::Running);
  EXPECT_EQ(notes, std::vector<QString>{});
  EXPECT_EQ(messages, std::vector<QString>{kRefused});
}

TEST_F(ServerPassword, NotAskedWhenTheServerCannotBeReached) {
  TCustomerListForm window;
  // A socket folder that does not exist gives the connection error, and no password window
  // appears.
  start(window, "host=/nonexistent/folder port=5432 dbname=brisko user=brisko", {kPassword});
  EXPECT_NE(window.state(), TCustomerListForm::State::Running);
  EXPECT_EQ(notes, std::vector<QString>{});
  EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("无法连接资料库伺服器.")});
}

// A string test with no server: the typed password joins the connection in keyword form, and the
// host and user from the URL are written as keywords too.
TEST(ServerPasswordConnection, ATypedPasswordJoinsTheConnectionInMemoryOnly) {
  setBriskoDatabaseLocation("postgresql://office.example/brisko?user=counter");
  EXPECT_EQ(briskoDatabaseConnection(), "postgresql://office.example/brisko?user=counter");
  setBriskoDatabasePassword("it's \\ secret");
  const std::string connection = briskoDatabaseConnection();
  EXPECT_NE(connection.find("password='it\\'s \\\\ secret'"), std::string::npos) << connection;
  EXPECT_NE(connection.find("host='office.example'"), std::string::npos) << connection;
  EXPECT_NE(connection.find("user='counter'"), std::string::npos) << connection;
  // The location setting keeps exactly what was set, with no password in it.
  EXPECT_EQ(briskoDatabaseLocation(), "postgresql://office.example/brisko?user=counter");
  setBriskoDatabaseLocation("");
  // Clearing the location leaves the connection empty, even though a password was set earlier.
  EXPECT_EQ(briskoDatabaseConnection(), "");
}

}  // namespace
