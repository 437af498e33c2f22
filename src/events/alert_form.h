// "提示報表": today's reminders at start-up, the customers whose birthday
// is today first, then the events whose reminder is due: today's, and the
// missed ones of earlier days whose event is not done ("完成"), marked
// "过期", oldest first. The window is shown only when there is at least one.
#pragma once

#include <QDate>
#include <QDialog>
#include <vector>

#include "objstore/query.h"

class QAction;
class QPushButton;
class vortlDatabase;

namespace platform {
class StringGrid;
}

class TAlertForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAlertForm(QWidget* owner = nullptr);

  // Fills the grid with the reminders of `today`; returns their number.
  // Leaves the transaction open; the caller commits.
  int collectReminders(vortlDatabase& database, const QDate& today);

  platform::StringGrid* grid;
  QWidget* buttonPanel;
  QPushButton* printButton;
  QPushButton* exitButton;
  QAction* printAction;  // "列印 F11"
  QAction* exitAction;   // "關閉 Esc"

  void printActionExecute();
  void exitActionExecute();
};

// The customers whose birthday is `today`; on the last day of a month also
// those born on a later day of that month (29 February in a common year).
dbQuery birthdayQuery(const QDate& today);
// The events whose reminder is due on `today`: every reminder of that day,
// and those of earlier days whose event is not done, oldest first when the
// rows of the queries are taken in turn.
std::vector<dbQuery> dueReminderQueries(const QDate& today);

// Start-up: collects today's reminders, commits, and shows them when there
// are any.
void showTodaysReminders(vortlDatabase& database, const QDate& today, QWidget* owner = nullptr);
