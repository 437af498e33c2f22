// Start-up reminders: today's birthdays and the events due today, shown
// by the main window's start-up for the day it is given (missed reminders
// and the time zone: reminder_days_test.cpp).
#include <QLabel>

#include "app/customer_list_form.h"
#include "event_fixture.h"
#include "events/alert_form.h"
#include "exchange/print_preview_fixture.h"
#include "platform/string_grid.h"

namespace {

using Reminders = EventDatabase;

// Copies every cell into nested vectors, row by row, so a whole grid can be compared with one
// EXPECT_EQ and printed readably when it differs.
std::vector<std::vector<std::string>> rowsOf(const platform::StringGrid& grid) {
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < grid.rowCount(); ++row) {
    rows.push_back({});
    for (int column = 0; column < grid.columnCount(); ++column) rows.back().push_back(grid.cell(row, column));
  }
  return rows;
}

// Only today's matches are shown: the two customers with today's birthday, including one inserted
// after the events, then the two events whose reminder is today. The event with no reminder, the
// one reminded the day before and the one reminded on today's month and day in a later year are
// all left out.
TEST_F(Reminders, StartUpShowsTodaysBirthdaysThenDueEvents) {
  const QDate today(2024, 5, 12);
  const auto east = addCustomer(21, "东方贸易", "", 0, 5, 12);
  addCustomer(22, "无生日公司", "", 0, 0, 0);
  addCustomer(23, "明天生日", "", 0, 5, 13);
  const auto north = addCustomer(24, "北方五金", "", 0, 0, 0);
  addEvent(north, QDate(2024, 1, 3), 0, "abc", "", today);               // due today
  addEvent(north, QDate(2024, 4, 20), 2, "昨天的", "", today.addDays(-1));  // due yesterday, done
  addEvent(north, QDate(2024, 5, 12), 0, "没有提示");                     // no reminder
  addEvent(north, QDate(2024, 5, 1), 0, "明年的", "", QDate(2025, 5, 12)); // today's day, another year
  addEvent(east, QDate(2024, 12, 25), 1, "圣诞订单", "", today);         // the birthday customer too
  addCustomer(25, "后加的生日", "", 0, 5, 12);                           // inserted after the events
  db().close();

  WindowScript script;
  std::vector<std::vector<std::string>> shown;
  // The step copies the rows while the window is open and then leaves it; they are compared only
  // after the main window's start-up returns, because the hook runs inside the modal call.
  script.alertSteps.push_back([&](TAlertForm& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("提示報表"));
    EXPECT_EQ(form.grid->title(0), QStringLiteral("類型"));
    EXPECT_EQ(form.grid->title(2), QStringLiteral("联络人"));
    shown = rowsOf(*form.grid);
    form.exitAction->trigger();
  });
  TCustomerListForm window;
  window.today = today;
  window.show();
  window.FormShow();
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  // Birthday rows come before event rows. Each row holds the kind, the customer id, the name and
  // then either the birthday text or the event's day/month followed by its title.
  const std::vector<std::vector<std::string>> expected = {
      {gb("生日"), "21", gb("东方贸易"), gb("5月12生日")},
      {gb("生日"), "25", gb("后加的生日"), gb("5月12生日")},
      {gb("事项"), "24", gb("北方五金"), "03/01 abc"},
      {gb("事项"), "21", gb("东方贸易"), "25/12 " + gb("圣诞订单")},
  };
  EXPECT_EQ(shown, expected);
  // The list is filled after the reminders.
  EXPECT_EQ(window.grid->rowCount(), 5);
}

// The customer's birthday matches neither day asked for, so only the event's reminder day can open
// the window. Its status marks it done, yet it is still listed on its own reminder day.
TEST_F(Reminders, NoneTodayShowsNoWindow) {
  const auto customer = addCustomer(1, "客户", "", 0, 5, 12);
  addEvent(customer, QDate(2024, 5, 12), 2, "t", "", QDate(2024, 5, 11));  // done: not missed later
  WindowScript script;
  showTodaysReminders(db(), QDate(2024, 6, 12), nullptr);
  EXPECT_TRUE(script.shown.empty());
  showTodaysReminders(db(), QDate(2024, 5, 11), nullptr);
  EXPECT_EQ(script.shown, (std::vector<QString>{QStringLiteral("提示報表")}));
}

// A birthday on the leap day is found on that day. The alert step asks to print, and the preview
// step prints the page to a PDF through its print button.
TEST_F(Reminders, PrintsTheReminderList) {
  addCustomer(31, "南山电器", "", 0, 2, 29);
  const QString pdf = QString::fromStdString(folder.file("alert.pdf"));
  WindowScript script;
  script.alertSteps.push_back([](TAlertForm& form) {
    form.printAction->trigger();
    form.exitAction->trigger();
  });
  script.previewSteps.push_back(
      [&](TPrintPreviewForm& preview) { printtest::printWithButton(preview, preview.printButton, pdf); });
  showTodaysReminders(db(), QDate(2024, 2, 29), nullptr);
  const QString text = pdfText(pdf);
  for (const char* wanted : {"南山电器", "2月29生日", "描述"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << " in\n" << text.toStdString();
  }
  // The caption of a window button must not reach the printed page.
  EXPECT_FALSE(text.contains(QStringLiteral("關閉")));
}

}  // namespace
