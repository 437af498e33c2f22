// Reminders are calendar days: entered in one time zone, they are due on
// the same day in another, at any hour of that day. The start-up is run
// for real under faked clocks (faketime) in two zones, as child processes
// of this test program, and must show the same reminders on the same day.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdio>

#include "app/customer_list_form.h"
#include "event_fixture.h"
#include "events/alert_form.h"
#include "events/event_form.h"
#include "events/event_list_form.h"
#include "platform/radio_group.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/database_setting.h"
#include "store/schema_upgrade.h"
#include "support/test_engine.h"
#include "support/time_zone.h"

namespace {

using Rows = std::vector<std::string>;  // the reminder rows, each with its cells joined by " | "

Rows rowsOf(const platform::StringGrid& grid) {
  Rows rows;
  for (int row = 0; row < grid.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < grid.columnCount(); ++column) cells << uiText(grid.cell(row, column));
    rows.push_back(cells.join(QStringLiteral(" | ")).toStdString());
  }
  return rows;
}

// The rows the reminder window collects for `today`, or none.
Rows remindersOn(vortlDatabase& database, const QDate& today) {
  TAlertForm form;
  form.collectReminders(database, today);
  database.commit();
  return rowsOf(*form.grid);
}

// Adds an event to the customer through the event list and its editor, as
// a user does, with a reminder on `reminder`.
void enterEvent(vortlDatabase& database, dbReference<Customer> customer, const QDate& day, int status,
                const QString& title, const QDate& reminder) {
  WindowScript script;
  script.listSteps.push_back([](TEventListForm& list) {
    list.insertAction->trigger();
    list.exitAction->trigger();
  });
  script.editorSteps.push_back([&](TEventForm& editor) {
    editor.transDate->setSelectedDate(day);
    editor.status->setItemIndex(status);
    editor.title->setText(title);
    editor.alert->click();
    editor.alertDate->setDate(reminder);
    editor.savelAction->trigger();
  });
  showCustomerEvents(database, {customer.getOid()}, nullptr);
  EXPECT_TRUE(script.editorSteps.empty());
}

using ReminderDays = EventDatabase;

TEST_F(ReminderDays, AReminderEnteredInShanghaiIsDueOnItsDayInEveryZone) {
  const dbReference<Customer> customer = addCustomer(41, "东方贸易");
  {
    TimeZoneScope shanghai("Asia/Shanghai");
    enterEvent(db(), customer, QDate(2024, 5, 3), 0, QStringLiteral("abc"), QDate(2024, 5, 12));
  }
  const long long stored = sql("SELECT alertDate_stamp FROM Event");
  const Rows due = {"事项 | 41 | 东方贸易 | 03/05 abc"};
  for (const char* zone : {"Asia/Shanghai", "UTC", "America/Los_Angeles"}) {
    SCOPED_TRACE(zone);
    TimeZoneScope scope(zone);
    EXPECT_EQ(remindersOn(db(), QDate(2024, 5, 12)), due);
    EXPECT_TRUE(remindersOn(db(), QDate(2024, 5, 11)).empty()) << "nothing the day before";
    // The editor shows the same day, and saving it there keeps it.
    WindowScript script;
    script.listSteps.push_back([](TEventListForm& list) {
      list.grid->selectRows({0});
      list.updateAction->trigger();
      list.exitAction->trigger();
    });
    script.editorSteps.push_back([](TEventForm& editor) {
      EXPECT_TRUE(editor.alert->isChecked());
      EXPECT_EQ(editor.alertDate->date(), QDate(2024, 5, 12));
      editor.savelAction->trigger();
    });
    showCustomerEvents(db(), {customer.getOid()}, nullptr);
    EXPECT_TRUE(script.editorSteps.empty());
    EXPECT_EQ(sql("SELECT alertDate_stamp FROM Event"), stored);
  }
}

TEST_F(ReminderDays, MissedRemindersOfUnfinishedEventsComeBackOldestFirst) {
  const auto east = addCustomer(21, "东方贸易");
  const auto north = addCustomer(22, "北方五金");
  addEvent(north, QDate(2024, 5, 1), 0, "两天前", "", QDate(2024, 5, 10));
  addEvent(east, QDate(2024, 4, 1), 2, "已完成", "", QDate(2024, 5, 9));
  addEvent(east, QDate(2024, 5, 2), 3, "去年", "", QDate(2023, 5, 12));
  addEvent(north, QDate(2024, 5, 3), 1, "昨天", "", QDate(2024, 5, 11));
  addEvent(east, QDate(2024, 5, 4), 2, "今天完成", "", QDate(2024, 5, 12));
  addEvent(north, QDate(2024, 5, 5), 0, "明天", "", QDate(2024, 5, 13));
  addEvent(east, QDate(2024, 5, 6), 0, "没有提示");
  addEvent(east, QDate(2024, 5, 7), 0, "两天前也有", "", QDate(2024, 5, 10));
  addEvent(north, QDate(1969, 7, 1), 1, "登月", "", QDate(1969, 7, 20));  // a stamp below 0
  Event unset;  // a reminder stamp never set (-1), as a program that forgot it would store
  unset.customer = north;
  unset.title = gb("未设定");
  db().insert(unset);
  ASSERT_TRUE(db().commit());
  EXPECT_EQ(remindersOn(db(), QDate(2024, 5, 12)), (Rows{
                                                      "过期 | 22 | 北方五金 | 01/07 登月",
                                                      "过期 | 21 | 东方贸易 | 02/05 去年",
                                                      "过期 | 22 | 北方五金 | 01/05 两天前",
                                                      "过期 | 21 | 东方贸易 | 07/05 两天前也有",
                                                      "过期 | 22 | 北方五金 | 03/05 昨天",
                                                      "事项 | 21 | 东方贸易 | 04/05 今天完成",
                                                  }));
  // The day before the first reminder there is nothing to show.
  EXPECT_TRUE(remindersOn(db(), QDate(1969, 7, 19)).empty());
}

TEST_F(ReminderDays, BirthdaysOnDaysAMonthLacksComeOnItsLastDay) {
  addCustomer(31, "二月廿九", "", 0, 2, 29);
  addCustomer(32, "二月廿八", "", 0, 2, 28);
  addCustomer(33, "三月一日", "", 0, 3, 1);
  addCustomer(34, "四月卅一", "", 0, 4, 31);  // the editor offers 31 days in every month
  addCustomer(35, "四月三十", "", 0, 4, 30);
  const std::string feb29 = "生日 | 31 | 二月廿九 | 2月29生日";
  const std::string feb28 = "生日 | 32 | 二月廿八 | 2月28生日";
  const std::string mar1 = "生日 | 33 | 三月一日 | 3月1生日";
  const std::string apr31 = "生日 | 34 | 四月卅一 | 4月31生日";
  const std::string apr30 = "生日 | 35 | 四月三十 | 4月30生日";
  const struct {
    QDate today;
    Rows birthdays;
  } cases[] = {
      {{2023, 2, 28}, {feb29, feb28}},  // a common year
      {{2024, 2, 28}, {feb28}},         // a leap year: the 29th comes tomorrow
      {{2024, 2, 29}, {feb29}},
      {{2023, 3, 1}, {mar1}},           // not again on 1 March
      {{2100, 2, 28}, {feb29, feb28}},  // a century, not a leap year
      {{2000, 2, 28}, {feb28}},         // a fourth century, a leap year
      {{2023, 4, 30}, {apr31, apr30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(remindersOn(db(), c.today), c.birthdays);
  }
}

// ---- the start-up under faked clocks ----

const char* const kChildFolder = "BRISKO_REMINDER_FOLDER";
// On PostgreSQL the child opens the database the test filled, on the test's
// server, as the program opens one that database.conf names.
const char* const kChildDatabase = "BRISKO_REMINDER_DATABASE";

// In the child: runs the main window's start-up on the folder's database
// with the process's own clock and zone, and prints the day it took for
// today and the rows of the reminder window.
void runStartUpAndPrintReminders() {
  WorkingDirectory cwd(qgetenv(kChildFolder).toStdString());
  if (qEnvironmentVariableIsSet(kChildDatabase)) setBriskoDatabaseLocation(qgetenv(kChildDatabase).toStdString());
  WindowScript script;
  Rows shown;
  script.alertSteps.push_back([&](TAlertForm& form) {
    shown = rowsOf(*form.grid);
    form.exitAction->trigger();
  });
  {
    TCustomerListForm window;
    window.show();
    window.FormShow();
    ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  }
  briskoDatabase().close();
  std::printf("today: %s\n", QDate::currentDate().toString(Qt::ISODate).toStdString().c_str());
  for (const std::string& row : shown) std::printf("reminder: %s\n", row.c_str());
  std::fflush(stdout);
}

// Runs this test in a child process under faketime, its clock starting at
// `moment` (local time of `zone`); returns the lines it printed.
std::vector<std::string> startUpAt(const std::string& folder, const char* zone, const char* moment) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
  environment.insert(QString::fromLatin1(kChildFolder), QString::fromStdString(folder));
  if (testsOnPostgres()) {
    environment.insert(QString::fromLatin1(kChildDatabase), QString::fromStdString(briskoDatabaseLocation()));
    environment.remove(QStringLiteral("BRISKO_TEST_ENGINE"));  // no server of its own
  }
  environment.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));  // Qt's timers run true
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("faketime"),
              {QStringLiteral("-f"), QStringLiteral("@") + QString::fromLatin1(moment),
               QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                          QString::fromUtf8(test->name()))});
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished();
  }
  const QByteArray output = child.readAll();
  EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) << output.toStdString();
  std::vector<std::string> lines;
  for (const QByteArray& line : output.split('\n')) {
    if (line.startsWith("today: ") || line.startsWith("reminder: ")) lines.push_back(line.toStdString());
  }
  return lines;
}

TEST(ReminderClock, StartUpShowsTheSameRemindersOnTheSameDayInTwoZones) {
  if (qEnvironmentVariableIsSet(kChildFolder)) {
    runStartUpAndPrintReminders();
    return;
  }
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("faketime")).isEmpty())
      << "faketime is missing: scripts/install-deps.sh installs it";
  TempFolder folder;
  {
    // Everything is entered in Shanghai, at its local time.
    WorkingDirectory cwd(folder.path());
    TimeZoneScope shanghai("Asia/Shanghai");
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
    vortlDatabase& database = briskoDatabase();
    ASSERT_TRUE(upgradeSchema(database));
    auto addCustomer = [&](int id, const char* name, int birthMonth, int birthDay) {
      Customer customer;
      customer.id = id;
      customer.name = gb(name);
      customer.birthMonth = static_cast<int1>(birthMonth);
      customer.birthDay = static_cast<int1>(birthDay);
      const dbReference<Customer> ref = database.insert(customer);
      EXPECT_TRUE(database.commit());
      return ref;
    };
    const dbReference<Customer> east = addCustomer(41, "东方贸易", 5, 12);
    addCustomer(42, "闰日公司", 2, 29);
    enterEvent(database, east, QDate(2024, 5, 3), 0, QStringLiteral("abc"), QDate(2024, 5, 12));
    enterEvent(database, east, QDate(2024, 5, 4), 1, QStringLiteral("明天"), QDate(2024, 5, 13));
    enterEvent(database, east, QDate(2024, 5, 5), 2, QStringLiteral("完成了"), QDate(2024, 5, 11));
    database.close();
  }

  const struct {
    const char* moment;  // local time in each zone
    std::vector<std::string> lines;
  } cases[] = {
      {"2024-05-12 00:30:00",
       {"today: 2024-05-12", "reminder: 生日 | 41 | 东方贸易 | 5月12生日",
        "reminder: 事项 | 41 | 东方贸易 | 03/05 abc"}},
      {"2024-05-12 23:30:00",
       {"today: 2024-05-12", "reminder: 生日 | 41 | 东方贸易 | 5月12生日",
        "reminder: 事项 | 41 | 东方贸易 | 03/05 abc"}},
      {"2024-05-13 09:00:00",
       {"today: 2024-05-13", "reminder: 过期 | 41 | 东方贸易 | 03/05 abc",
        "reminder: 事项 | 41 | 东方贸易 | 04/05 明天"}},
      {"2024-05-15 09:00:00",
       {"today: 2024-05-15", "reminder: 过期 | 41 | 东方贸易 | 03/05 abc",
        "reminder: 过期 | 41 | 东方贸易 | 04/05 明天"}},
      {"2023-02-28 23:30:00",
       {"today: 2023-02-28", "reminder: 生日 | 42 | 闰日公司 | 2月29生日"}},
      {"2024-02-28 09:00:00", {"today: 2024-02-28"}},
  };
  for (const auto& c : cases) {
    for (const char* zone : {"Asia/Shanghai", "UTC"}) {
      SCOPED_TRACE(std::string(zone) + " at " + c.moment);
      EXPECT_EQ(startUpAt(folder.path(), zone, c.moment), c.lines);
    }
  }
}

}  // namespace
