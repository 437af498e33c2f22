/*
 * Builds the start-up reminder window and fills it from two kinds of query. birthdayQuery picks
 * the customers born on today's day and month, and dueReminderQueries gives two stamp ranges of
 * events whose reminder falls today or was missed on an event that is not done. collectReminders
 * runs them in that order into one four-column table, birthdays first, and hands it to the grid.
 * showTodaysReminders then commits the read and opens the window only when at least one row came
 * back.
 */
#include "events/alert_form.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <vector>

#include "events/form_pieces.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/reminder_day.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/window_placement.h"

using namespace events;

namespace {

// Pads a one-digit value with a leading zero: 5 gives "05", 12 gives "12".
std::string twoDigits(int value) { return (value <= 9 ? "0" : "") + std::to_string(value); }

// The status of a finished event: its missed reminder is no longer shown.
constexpr int kDoneStatus = 2;

}  // namespace

dbQuery birthdayQuery(const QDate& today) {
  dbQuery query;
  // On the last day of a month, the birthdays on days that this month lacks
  // are celebrated too: 29 February on 28 February of a common year.
  const bool lastDay = today.day() == today.daysInMonth();
  // Example: on 30 April, the last day of its month, the condition is birthDay>=30; on 15 April it
  // is birthDay=15.
  query = "birthMonth=", today.month(), lastDay ? "and birthDay>=" : "and birthDay=", today.day();
  return query;
}

std::vector<dbQuery> dueReminderQueries(const QDate& today) {
  // first is the stamp of today's day and next that of tomorrow's, so stamp < next means due today
  // or earlier.
  const std::int64_t first = reminderStamp(today).stamp;
  const std::int64_t next = reminderStamp(today.addDays(1)).stamp;
  // Two ranges of the stamp's index, so that the many events without a
  // reminder (stamp 0) are never read: the days before 1970, whose stamps
  // are negative (-1 is a stamp never set), then the days from 1970 on.
  std::vector<dbQuery> queries(2);
  queries[0] = "alertDate.stamp <", std::int64_t{-1};
  queries[1] = "alertDate.stamp >", 0;
  // Both ranges get the same remaining conditions: due before tomorrow, and either due today
  // (stamp >= first) or not done. A reminder of today therefore shows even for a done event, while
  // a missed one needs a status other than kDoneStatus.
  for (dbQuery& query : queries) {
    query.add("and alertDate.stamp <").bind(next);
    query.add("and (alertDate.stamp >=").bind(first);
    query.add("or status !=").bind(std::int64_t{kDoneStatus});
    query.add(") order by alertDate.stamp");
  }
  return queries;
}

TAlertForm::TAlertForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TAlertForm"));
  setWindowTitle(QStringLiteral("提示報表"));
  setFixedSize(740, 460);
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));

  grid = new platform::StringGrid(this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setGeometry(0, 0, 740, 404);
  grid->setFont(platform::pixelFont(QStringLiteral("Tahoma"), 11));
  grid->verticalHeader()->setDefaultSectionSize(21);
  setGridColumns(*grid, {{"類型", 60}, {"客戶编号", 100}, {"联络人", 240}, {"描述", 300}});
  grid->setNumericColumn(1, true);

  buttonPanel = ui::newButtonPanel(this, 406, 740);
  printButton = ui::newPanelButton(buttonPanel, QStringLiteral("printButton"), QStringLiteral("列印 F11"), 10, 8);
  exitButton = ui::newPanelButton(buttonPanel, QStringLiteral("exitButton"), QStringLiteral("關閉 Esc"), 630, 8);
  printAction = newAction(this, QStringLiteral("printAction"), QStringLiteral("列印 F11"), Qt::Key_F11, printButton);
  exitAction = newAction(this, QStringLiteral("exitAction"), QStringLiteral("關閉 Esc"), Qt::Key_Escape, exitButton);
  connect(printAction, &QAction::triggered, this, &TAlertForm::printActionExecute);
  connect(exitAction, &QAction::triggered, this, &TAlertForm::exitActionExecute);
  centreOnDesktop(*this);
}

int TAlertForm::collectReminders(vortlDatabase& database, const QDate& today) {
  // Four columns, as in the grid: type, customer number, name, text.
  platform::StringTable rows(4);

  const std::string birthday = platform::fromUi(QStringLiteral("生日"));
  const std::string monthWord = platform::fromUi(QStringLiteral("月"));
  dbCursor<Customer> customers(dbCursorViewOnly, &database);
  if (customers.select(birthdayQuery(today)) > 0) {
    for (Customer* customer = customers.first(); customer; customer = customers.next()) {
      // Example: a birthday on 7 March gives the month, the word 月, the day and the word 生日, as
      // 3月7生日.
      const std::string text = std::to_string(customer->birthMonth) + monthWord +
                               std::to_string(customer->birthDay) + birthday;
      rows.appendRow({birthday, std::to_string(customer->id), customer->name, text});
    }
  }

  const std::string eventWord = platform::fromUi(QStringLiteral("事项"));
  const std::string missedWord = platform::fromUi(QStringLiteral("过期"));
  const std::int64_t todayStamp = reminderStamp(today).stamp;
  dbCursor<Event> events(dbCursorViewOnly, &database);
  dbCursor<Customer> owner(dbCursorViewOnly, &database);
  // Taking the two queries in turn puts the pre-1970 rows first, so the list as a whole runs
  // oldest first.
  for (const dbQuery& due : dueReminderQueries(today)) {
    if (events.select(due) == 0) continue;
    for (Event* event = events.first(); event; event = events.next()) {
      // An event whose customer is not found still gets a row, with an empty number and name.
      const Customer* customer = owner.at(event->customer);
      // Example: an event dated 5 March gives 05/03, then a space and its title.
      const std::string text =
          twoDigits(event->transDate.day()) + "/" + twoDigits(event->transDate.month()) + " " + event->title;
      // Only a reminder whose stamp is before today's is marked missed; today's reminders read as
      // ordinary events.
      rows.appendRow({event->alertDate.stamp < todayStamp ? missedWord : eventWord,
                      customer ? std::to_string(customer->id) : std::string(),
                      customer ? customer->name : std::string(), text});
    }
  }
  grid->setTable(std::move(rows));
  return grid->rowCount();
}

void TAlertForm::printActionExecute() { printWindowPicture(*this, *buttonPanel, 30, 50); }

void TAlertForm::exitActionExecute() { reject(); }

void showTodaysReminders(vortlDatabase& database, const QDate& today, QWidget* owner) {
  TAlertForm form(owner);
  const int count = form.collectReminders(database, today);
  // The read transaction ends here, before the window waits on the user.
  database.commit();
  if (count > 0) platform::showModal(form);
}
