// The start-up login and the password change, through the real dialogs and
// a real database file.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

#include "access/login_form.h"
#include "access/password_commands.h"
#include "access/password_form.h"
#include "access/password_hash.h"
#include "ui/yes_no_form.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/database_sql.h"
#include "support/temp_folder.h"
#include "support/test_engine.h"

namespace {

// Turns a UTF-8 literal into the byte string platform::fromUi makes of the same text, so
// NoPasswordTextInTheDatabaseFile can search the file for both that form and the raw UTF-8 bytes.
std::string narrow(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

// Answers every modal dialog: messages are recorded and closed, the login
// and password dialogs go to the test's handlers.
class Dialogs {
 public:
  // Called once for each login dialog shown; a test that expects one must set it first, since
  // calling an empty std::function throws std::bad_function_call.
  std::function<void(TLoginForm&)> login;
  std::function<void(TPasswordForm&)> password;
  std::vector<QString> messages;
  // Incremented before login runs, so inside the handler the first dialog sees 1;
  // WrongAttemptsAreRefusedUntilTheRightOne indexes its list with logins - 1 for that reason.
  int logins = 0;

  // The hook captures this, so the Dialogs object must outlive every ModalHookScope that holds the
  // hook; the fixture member does.
  platform::ModalHook hook() {
    return [this](QDialog& dialog) {
      if (auto* message = dynamic_cast<TYesNoForm*>(&dialog)) {
        messages.push_back(message->message->text());
        // The text is recorded before yes is clicked, and the click lets the code under test go on
        // past the message.
        message->yesButton->click();
      } else if (auto* form = dynamic_cast<TLoginForm*>(&dialog)) {
        ++logins;
        login(*form);
      } else if (auto* form = dynamic_cast<TPasswordForm*>(&dialog)) {
        // Dialogs of any other type are left untouched by the hook.
        password(*form);
      }
    };
  }
};

class Access : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opens the database, brings its schema up to date and commits, so each test starts from
    // committed tables with the Config row that store() expects to find.
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
    ASSERT_TRUE(upgradeSchema(db()));
    ASSERT_TRUE(db().commit());
  }
  void TearDown() override { db().close(); }

  static vortlDatabase& db() { return briskoDatabase(); }

  // Reads the password in a view-only cursor and commits to end the read; "(no row)" keeps a
  // missing Config row apart from an empty password, which means no login.
  std::string stored() {
    dbCursor<Config> cursor(dbCursorViewOnly, &db());
    std::string value = cursor.select() > 0 ? cursor.get()->password : "(no row)";
    db().commit();
    return value;
  }
  // Writes the column directly, bypassing changePassword, so a test can plant a cheap hash or an
  // old plain password.
  void store(const std::string& value) {
    dbCursor<Config> cursor(dbCursorForUpdate, &db());
    ASSERT_GT(cursor.select(), 0);
    cursor.get()->password = value;
    ASSERT_TRUE(cursor.update());
    ASSERT_TRUE(db().commit());
  }
  // Runs the change dialog, typing the three boxes and pressing "确定"
  // until the dialog closes or `attempts` presses were made.
  void change(const QString& old, const QString& fresh, const QString& confirm) {
    // The arguments are captured by reference; they stay alive until change returns, and
    // changePassword returns before that.
    dialogs.password = [&](TPasswordForm& form) {
      form.oldPassword->setText(old);
      form.newPasswordEdit->setText(fresh);
      form.confirmPassword->setText(confirm);
      form.okButton->click();
    };
    platform::ModalHookScope scope(dialogs.hook());
    changePassword(db(), nullptr);
  }

  // Declared before cwd so the folder exists when the working directory moves into it; both are
  // built before SetUp opens the database, which therefore lands in this folder.
  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
  Dialogs dialogs;
};

TEST_F(Access, NoPasswordAsksNothingAndTheChangeHidesTheOldBox) {
  platform::ModalHookScope scope(dialogs.hook());
  // With no password stored, runLogin succeeds and the login dialog is never shown.
  EXPECT_TRUE(runLogin(db(), nullptr));
  EXPECT_EQ(dialogs.logins, 0);

  bool oldHidden = false;
  dialogs.password = [&](TPasswordForm& form) {
    // When nothing is stored yet, the old-password box and its label are both hidden.
    oldHidden = form.oldPassword->isHidden() && form.oldPasswordLabel->isHidden();
    EXPECT_FALSE(form.newPasswordEdit->isHidden());
    form.newPasswordEdit->setText("open sesame");
    form.confirmPassword->setText("open sesame");
    form.confirmPassword->returnPressed();  // Enter in the confirmation acts as "确定"
  };
  changePassword(db(), nullptr);
  EXPECT_TRUE(oldHidden);
  // The stored value is a hash, not the typed text, and it still matches the typed text.
  EXPECT_TRUE(isPasswordHash(stored()));
  EXPECT_TRUE(passwordMatches("open sesame", stored()));
}

TEST_F(Access, WrongAttemptsAreRefusedUntilTheRightOne) {
  // A cost of 1000 keeps the test quick; passwords hashed at different costs both match, so the
  // cost travels in the stored value.
  store(hashPassword("right", 1000));
  // A changed case, a trailing blank and then the right text: the first three are refused, giving
  // four dialogs and three wrong-password messages.
  const QStringList typed{"wrong", "Right", "right ", "right"};
  QStringList seenAtShow;
  dialogs.login = [&](TLoginForm& form) {
    seenAtShow << form.password->text();  // the box keeps what was typed
    form.password->setText(typed[dialogs.logins - 1]);
    form.password->returnPressed();  // Enter acts as "登入"
  };
  platform::ModalHookScope scope(dialogs.hook());
  EXPECT_TRUE(runLogin(db(), nullptr));
  EXPECT_EQ(dialogs.logins, 4);
  EXPECT_EQ(dialogs.messages, std::vector<QString>(3, QStringLiteral("密碼錯誤.")));
  // Each reopened dialog still shows the previous attempt, and the first one is empty.
  EXPECT_EQ(seenAtShow, (QStringList{"", "wrong", "Right", "right "}));
}

TEST_F(Access, GivingUpReturnsFalse) {
  store(hashPassword("right", 1000));
  dialogs.login = [&](TLoginForm& form) {
    // The first dialog gets a wrong password; after its message is closed, the second dialog is
    // left with leaveButton, so runLogin returns false.
    if (dialogs.logins == 1) {
      form.password->setText("nope");
      form.loginButton->click();
    } else {
      form.leaveButton->click();
    }
  };
  platform::ModalHookScope scope(dialogs.hook());
  EXPECT_FALSE(runLogin(db(), nullptr));
  EXPECT_EQ(dialogs.logins, 2);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(Access, ATrailingBlankMustBeTyped) {
  // The trailing blank is part of the password: typing "pass" is refused once, so the dialog is
  // shown twice.
  change("", "pass ", "pass ");
  std::vector<QString> tried;
  dialogs.login = [&](TLoginForm& form) {
    form.password->setText(dialogs.logins == 1 ? "pass" : "pass ");
    tried.push_back(form.password->text());
    form.loginButton->click();
  };
  platform::ModalHookScope scope(dialogs.hook());
  EXPECT_TRUE(runLogin(db(), nullptr));
  EXPECT_EQ(tried.size(), 2u);
}

TEST_F(Access, ChangeChecksBothBoxesAndTheOldPassword) {
  change("", "first", "first");
  ASSERT_TRUE(passwordMatches("first", stored()));
  std::string before = stored();

  // In each refused case exactly one message appears and the stored value stays as it was:
  // confirmation differing in case, old password differing in case, and an empty old password.
  struct Attempt {
    QString old, fresh, confirm;
    const char* message;
  } refused[] = {
      {"first", "second", "Second", "两个新密码不相同."},
      {"First", "second", "second", "旧密码错误."},
      {"", "second", "second", "旧密码错误."},
  };
  for (const Attempt& attempt : refused) {
    dialogs.messages.clear();
    change(attempt.old, attempt.fresh, attempt.confirm);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], QString::fromUtf8(attempt.message));
    EXPECT_EQ(stored(), before) << "nothing is stored";
  }

  bool oldShown = false;
  dialogs.password = [&](TPasswordForm& form) {
    // Once a password exists, the old-password box is shown.
    oldShown = !form.oldPassword->isHidden();
    form.oldPassword->setText("first");
    form.newPasswordEdit->setText("second");
    form.confirmPassword->setText("second");
    form.okButton->click();
  };
  {
    platform::ModalHookScope scope(dialogs.hook());
    changePassword(db(), nullptr);
  }
  EXPECT_TRUE(oldShown);
  EXPECT_TRUE(passwordMatches("second", stored()));

  // Cancel keeps the password.
  before = stored();
  dialogs.password = [](TPasswordForm& form) { form.cancelButton->click(); };
  {
    platform::ModalHookScope scope(dialogs.hook());
    changePassword(db(), nullptr);
  }
  EXPECT_EQ(stored(), before);
}

TEST_F(Access, AnEmptyNewPasswordRemovesTheLogin) {
  change("", "secret", "secret");
  // An empty new password stores the empty string, and runLogin then shows no login dialog.
  change("secret", "", "");
  EXPECT_EQ(stored(), "");
  platform::ModalHookScope scope(dialogs.hook());
  EXPECT_TRUE(runLogin(db(), nullptr));
  EXPECT_EQ(dialogs.logins, 0);
}

TEST_F(Access, AnOldPlainPasswordStillWorksAndIsHashedAtTheNextChange) {
  // A value that is not a hash is compared as typed, so an old plain password still logs in.
  store("plain");
  dialogs.login = [](TLoginForm& form) {
    form.password->setText("plain");
    form.loginButton->click();
  };
  {
    platform::ModalHookScope scope(dialogs.hook());
    EXPECT_TRUE(runLogin(db(), nullptr));
  }
  // Changing to the same text stores it hashed, not as the plain word it was.
  change("plain", "plain", "plain");
  EXPECT_NE(stored(), "plain");
  EXPECT_TRUE(isPasswordHash(stored()));
  EXPECT_TRUE(passwordMatches("plain", stored()));
}

TEST_F(Access, NoPasswordTextInTheDatabaseFile) {
  // The mix of ASCII and Chinese lets the test search for the raw UTF-8 bytes, the fromUi bytes
  // and the ASCII part alone.
  const char* password = "Zebra密碼42";
  change("", QString::fromUtf8(password), QString::fromUtf8(password));
  // Closed before the file is copied and read, and reopened afterwards to check that the hash
  // still matches.
  db().close();
  // On a server: the bytes of a SQLite copy of every stored row.
  std::ifstream file(sqliteCopyOf(testDatabase(folder.file("Brisko.vtl")), folder.file("copy.vtl")),
                     std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find(narrow(password)), std::string::npos);
  EXPECT_EQ(bytes.find(password), std::string::npos);
  // The ASCII part alone must not appear either, which catches the text in any encoding that keeps
  // ASCII bytes as they are.
  EXPECT_EQ(bytes.find("Zebra"), std::string::npos);
  ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  EXPECT_TRUE(passwordMatches(narrow(password), stored()));
}

}  // namespace
