// "事项报表": the events of all customers that match a filter, one row per
// event in date order. An event is changed through the event editor; the
// list prints through the print preview under "客户事项报表".
#pragma once

#include <QDialog>
#include <optional>

#include "events/event_filter.h"

class QAction;
class QPushButton;
class vortlDatabase;

namespace platform {
class StringGrid;
}

class TEventReportForm : public QDialog, public EventFilterControls {
  Q_OBJECT
 public:
  enum Column { idColumn, dateColumn, numberColumn, nameColumn, titleColumn, descriptionColumn, statusColumn };

  // `today` sets the pickers: the range runs from the same day of the
  // previous month to today.
  TEventReportForm(vortlDatabase& database, QWidget* owner = nullptr,
                   const QDate& today = QDate::currentDate());

  platform::StringGrid* grid;
  QWidget* buttonPanel;
  QPushButton* helpButton;
  QPushButton* printButton;
  QPushButton* searchButton;
  QPushButton* updateButton;
  QPushButton* exitButton;
  QAction* helpAction;    // "说明 F1"
  QAction* searchAction;  // "寻找 F10"
  QAction* updateAction;  // "更改 F4"
  QAction* exitAction;    // "关闭 Esc"

  void searchActionExecute();
  void updateActionExecute();
  void printButtonClick();
  void helpActionExecute();
  void exitActionExecute();
  void gridDblClick(int row, int column);

 private:
  // Lists the events of the filter and commits.
  void fillGrid(const EventFilter& filter);
  // Widens the date column to the widest date shown (`widestDate` pixels of
  // the grid's font), so that no date is cut on screen or on paper; it is
  // never narrower than its own width.
  void fitDateColumn(int widestDate);

  static constexpr int kDateColumnWidth = 60;

  vortlDatabase& database_;
  std::optional<EventFilter> lastFilter_;
};

// The first day of the report's range: the same day of the previous month,
// a day that month lacks running over into the next (31 March gives
// 3 March, or 2 March in a leap year).
QDate sameDayLastMonth(const QDate& today);

// The main window's "事报": the report window, shown modally.
void showEventReport(vortlDatabase& database, QWidget* owner = nullptr, const QDate& today = QDate::currentDate());
