// Start-up and exit of the main window: a first start, the close question,
// the saved list settings, a second copy of the program, a failing command.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "access/password_hash.h"
#include "ui/command_guard.h"
#include "platform/modal.h"
#include "ui/help.h"
#include "main_window_fixture.h"
#include "platform/shell_open.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "support/database_sql.h"
#include "support/test_engine.h"

using Form = TCustomerListForm;

namespace {
CustomerWidth storedSettings() {
  dbCursor<CustomerWidth> rows(dbCursorViewOnly);
  CustomerWidth settings;
  if (rows.select() > 0) settings = *rows.get();
  briskoDatabase().commit();
  return settings;
}

int countOf(const char* table) {
  int count = 0;
  if (std::string(table) == "Customer") {
    dbCursor<Customer> rows(dbCursorViewOnly);
    count = rows.select();
  } else if (std::string(table) == "CustomerWidth") {
    dbCursor<CustomerWidth> rows(dbCursorViewOnly);
    count = rows.select();
  }
  briskoDatabase().commit();
  return count;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class StartupTest : public MainWindowTest {
 protected:
  // Where the program keeps its database in the test's folder.
  std::string database() { return testDatabase(folder.file("Brisko.vtl")); }
  // Every byte the database holds: the file's, or on a server those of a
  // SQLite copy of every stored row.
  QByteArray storedBytes() {
    return fileBytes(QString::fromStdString(sqliteCopyOf(database(), copies.file("copy.vtl"))));
  }

  TempFolder copies;
};

TEST_F(StartupTest, FirstStartInAnEmptyFolder) {
  Form window;
  start(window);
  // The database is made where the program keeps it: no file in the
  // folder when that is a server.
  EXPECT_EQ(QFile::exists(QString::fromStdString(folder.file("Brisko.vtl"))), !testsOnPostgres());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("客户管理系统"));
  EXPECT_TRUE(dialogs.shown.isEmpty());
  QStringList categories, types;
  for (int i = 0; i < window.category->count(); ++i) categories << window.category->itemText(i);
  for (int i = 0; i < window.type->count(); ++i) types << window.type->itemText(i);
  EXPECT_EQ(categories, (QStringList{QStringLiteral("所有"), QStringLiteral("新类别")}));
  EXPECT_EQ(types, (QStringList{QStringLiteral("所有"), QStringLiteral("新种类")}));
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 0"));
  EXPECT_EQ(window.grid->rowCount(), 0);

  // The first start stores the built-in widths with the reverse order set,
  // though the box shows it unticked.
  EXPECT_FALSE(window.reverseSort->isChecked());
  const CustomerWidth settings = storedSettings();
  EXPECT_TRUE(settings.reverseSort);
  EXPECT_EQ(settings.sortBy, 0);
  EXPECT_EQ(settings.action, 0);
  const int widths[] = {settings.id, settings.name, settings.person, settings.telephone,
                        settings.mobile, settings.fax, settings.email, settings.website,
                        settings.remark, settings.category, settings.type, int(settings.emailSent)};
  const int expected[] = {50, 100, 100, 80, 80, 80, 80, 70, 70, 70, 70, 50};
  for (int c = 0; c < 12; ++c) EXPECT_EQ(widths[c], expected[c]) << "column " << c + 1;

  QStringList titles;
  for (int c = 0; c < Form::columnCount; ++c) titles << window.grid->title(c);
  EXPECT_EQ(titles.join(' '),
            QStringLiteral("ID 编号 公司名称 联络人 电话 地址 传真 电邮 网址 备注 类别 种类 寄出"));
}

TEST_F(StartupTest, AnsweringNoToCloseKeepsTheWindowWithEveryCommand) {
  Form window;
  start(window);
  dialogs.answerYes = false;
  EXPECT_FALSE(window.close());
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("信息: 关闭系统?")});
  EXPECT_TRUE(window.isVisible());
  for (QAction* action : window.actions()) EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  for (QToolButton* button : window.findChildren<QToolButton*>()) EXPECT_TRUE(button->isEnabled());

  // Typing in the name box and Enter still fills the list.
  addCustomer(1, "Alpha");
  window.name->setFocus();
  QTest::keyClicks(window.name, QStringLiteral("Alp"));
  QTest::keyClick(window.name, Qt::Key_Return);
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 1"));
}

TEST_F(StartupTest, ListSettingsTravelToTheNextStart) {
  {
    Form window;
    start(window);
    window.grid->setColumnWidth(Form::addressColumn, 123);
    window.grid->setColumnWidth(Form::numberColumn, 61);
    window.grid->setColumnWidth(Form::sentColumn, 44);
    window.sortBy->setCurrentIndex(2);
    emit window.sortBy->activated(2);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    // A normal close stores the box as it is: unticked.
    const CustomerWidth settings = storedSettings();
    EXPECT_EQ(settings.mobile, 123);
    EXPECT_EQ(settings.id, 61);
    EXPECT_EQ(settings.emailSent, 44);
    EXPECT_EQ(settings.sortBy, 2);
    EXPECT_FALSE(settings.reverseSort);
  }
  closeDatabase();
  {
    Form window;
    start(window);
    EXPECT_EQ(window.grid->columnWidth(Form::addressColumn), 123);
    EXPECT_EQ(window.grid->columnWidth(Form::numberColumn), 61);
    EXPECT_EQ(window.sortBy->currentIndex(), 2);
    EXPECT_FALSE(window.reverseSort->isChecked());
    EXPECT_EQ(window.queryText, " order by person");
    window.reverseSort->setChecked(true);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(countOf("CustomerWidth"), 1);
  }
  closeDatabase();
  Form window;
  start(window);
  EXPECT_TRUE(window.reverseSort->isChecked());
  EXPECT_EQ(window.queryText, " order by person desc");
}

TEST_F(StartupTest, TheUsersFieldCaptionsReplaceTheBuiltInOnes) {
  {
    Form window;
    start(window);
    CustomerLabel labels;
    labels.name = gb("公司名稱:");
    labels.person = gb("聯絡人:");
    labels.telephone = "Tel:";
    labels.fax = "Fax:";
    labels.email = "Mail:";
    labels.website = "Web:";
    labels.remark = "Note:";
    labels.category = "Cat:";
    labels.type = "Kind:";
    labels.mobile = "Mobile:";
    briskoDatabase().insert(labels);
    briskoDatabase().commit();
    window.close();
  }
  closeDatabase();
  Form window;
  start(window);
  EXPECT_EQ(window.nameLabel->text(), QStringLiteral("公司名稱:"));
  EXPECT_EQ(window.grid->title(Form::nameColumn), QStringLiteral("公司名稱:"));
  EXPECT_EQ(window.personLabel->text(), QStringLiteral("聯絡人:"));
  EXPECT_EQ(window.grid->title(Form::typeColumn), QStringLiteral("Kind:"));
  EXPECT_EQ(window.categoryLabel->text(), QStringLiteral("Cat:"));
  EXPECT_EQ(window.grid->title(Form::addressColumn), QStringLiteral("地址"));  // no caption of its own
}

TEST_F(StartupTest, ACommandThatThrowsRollsBackAndTheProgramGoesOn) {
  Form window;
  start(window);
  const bool finished = runGuarded(&window, [] {
    Customer customer;
    customer.id = 1;
    briskoDatabase().insert(customer);
    throw std::invalid_argument("not a number: 12a");
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("信息: 操作失败: not a number: 12a")});
  EXPECT_EQ(countOf("Customer"), 0);
  window.fillList();
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 0"));
}

TEST_F(StartupTest, HelpOpensTheUsersPageOrShowsTheBuiltInOne) {
  Form window;
  start(window);
  std::vector<QUrl> opened;
  platform::ShellOpenHookScope shell([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  int builtInShown = 0;
  platform::ModalHookScope modal([&](QDialog& dialog) {
    if (qobject_cast<THelpForm*>(&dialog)) ++builtInShown;
    dialog.reject();
  });
  const QString root = platform::toUi(briskoDatabase().rootPath());
  const QString help = root + QStringLiteral("/help");
  const bool helpExisted = QDir(help).exists();
  if (!helpExisted) {
    window.helpAction->trigger();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(builtInShown, 1);
    ASSERT_TRUE(QDir().mkpath(help));
  }
  QFile page(help + QStringLiteral("/index.htm"));
  const bool pageExisted = page.exists();
  if (!pageExisted) {
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
  }
  window.helpAction->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(help + QStringLiteral("/index.htm")));
  if (!pageExisted) page.remove();
  if (!helpExisted) QDir(help).removeRecursively();
}

// A second copy of the program started in the same folder says so and ends:
// no "关闭系统?", and the running copy's file stays byte for byte the same.
TEST_F(StartupTest, ASecondCopyIsRefusedAndWritesNothing) {
  Form window;
  start(window);
  addCustomer(1, "Running copy");
  const QByteArray before = storedBytes();
  const QStringList filesBefore = QDir(QString::fromStdString(folder.path())).entryList(QDir::Files);
  ASSERT_FALSE(before.isEmpty());

  QProcess second;
  second.setWorkingDirectory(QString::fromStdString(folder.path()));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("BRISKO_AUTO_ANSWER"), QStringLiteral("yes"));
  second.setProcessEnvironment(environment);
  QStringList arguments;  // the same database: the file in the folder, or the same server database
  if (testsOnPostgres()) arguments << QStringLiteral("--database") << QString::fromStdString(database());
  second.start(QStringLiteral(BRISKO_BINARY), arguments);
  ASSERT_TRUE(second.waitForFinished(60000)) << "the second copy did not end";
  const QString shown = QString::fromUtf8(second.readAllStandardOutput());

  EXPECT_EQ(shown.trimmed(), QStringLiteral("信息: 资料库不能同时开启."));
  EXPECT_FALSE(shown.contains(QStringLiteral("关闭系统?")));
  EXPECT_EQ(storedBytes(), before);
  EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList(QDir::Files), filesBefore);
  window.fillList();
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 1"));
}

// A start whose login is given up closes at once: no "关闭系统?", no list
// settings and nothing else written into the file.
TEST_F(StartupTest, GivingUpTheLoginClosesAndWritesNothing) {
  {
    Form window;
    start(window);
    addCustomer(1, "Kept");
    dbCursor<Config> config(dbCursorForUpdate);
    ASSERT_GT(config.select(), 0);
    config->password = hashPassword("secret");
    config.update();
    briskoDatabase().commit();
    window.reverseSort->setChecked(false);
    ASSERT_TRUE(window.close());
  }
  closeDatabase();
  const QByteArray before = storedBytes();
  ASSERT_FALSE(before.isEmpty());
  dialogs.shown.clear();

  Form window;
  window.show();
  window.FormShow();  // the login dialog is left with its leave answer
  EXPECT_NE(window.state(), Form::State::Running);
  EXPECT_TRUE(window.closing);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(dialogs.shown.size(), 1);
  EXPECT_FALSE(dialogs.shown.join(' ').contains(QStringLiteral("关闭系统?")));
  closeDatabase();
  EXPECT_EQ(storedBytes(), before);
}

// A database that cannot be opened (here a folder stands where the file
// belongs): the message, then the window closes without any question.
TEST_F(StartupTest, AnOpenFailureIsShownAndTheWindowCloses) {
  BRISKO_SQLITE_ONLY("a folder stands where the file belongs");
  ASSERT_TRUE(QDir(QString::fromStdString(folder.path())).mkdir(QStringLiteral("Brisko.vtl")));
  Form window;
  window.show();
  window.FormShow();
  EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("信息: 资料库开启错误.")});
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(briskoDatabase().isOpen());
}
