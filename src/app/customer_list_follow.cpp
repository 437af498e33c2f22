// The list follows the other workstations of a shared database: a change
// committed elsewhere to the customers (or their categories and types)
// refills it within about a second. A restore made elsewhere replaced every
// row under this workstation's feet: the program says so and ends.
#include <QApplication>
#include <QScrollBar>
#include <QTimer>

#include "app/customer_list_form.h"
#include "customers/customer_rows.h"
#include "platform/string_grid.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

void TCustomerListForm::startFollowing() {
  if (!briskoDatabase().isShared()) return;
  followTimer = new QTimer(this);
  connect(followTimer, &QTimer::timeout, this, &TCustomerListForm::followOtherWorkstations);
  followTimer->start(1000);
}

void TCustomerListForm::followOtherWorkstations() {
  // Never under an open editor or dialog: the changes wait until it closes.
  if (state_ != State::Running || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  bool listed = false;
  bool restored = false;
  for (const std::string& table : briskoDatabase().takeChangedTables()) {
    // "*": every table was replaced, which only a restore announces.
    restored = restored || table == "*";
    listed = listed || table == "Customer" || table == "Category" || table == "CustomerType";
  }
  if (restored) {
    endAfterRestoreElsewhere();
    return;
  }
  if (!listed) return;
  std::vector<std::string> kept;
  for (int row : grid->selectedRows()) kept.push_back(grid->cell(row, idColumn));
  const int scroll = grid->verticalScrollBar()->value();
  fillList();
  // The kept rows and the scroll position may lie past the first screen.
  grid->completeRows();
  std::vector<int> rows;
  for (const std::string& id : kept) {
    const int row = grid->findRow(idColumn, id);
    if (row >= 0) rows.push_back(row);
  }
  grid->selectRows(rows);
  grid->verticalScrollBar()->setValue(scroll);
}

// What this workstation holds (the list, the settings it would save at
// exit, a backup of the database as it knew it) belongs to the database
// before the restore. It ends like a refused start: nothing is written,
// not the list settings and not the exit backup. The workstation that
// restored never hears its own announcement and ends by itself.
void TCustomerListForm::endAfterRestoreElsewhere() {
  state_ = State::Closing;
  closing = true;
  if (followTimer) followTimer->stop();
  setCommandsEnabled(false);
  briskoDatabase().rollback();
  showMessage(QStringLiteral("资料库已在其他工作站还原, 请重新启动程序."), this);
  close();
}
