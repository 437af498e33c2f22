// The list follows the other workstations of a shared database: a change
// committed elsewhere to the customers (or their categories and types)
// refills it within about a second.
#include <QApplication>
#include <QScrollBar>
#include <QTimer>

#include "app/customer_list_form.h"
#include "customers/customer_rows.h"
#include "platform/string_grid.h"
#include "store/vortl_database.h"

void TCustomerListForm::startFollowing() {
  if (!briskoDatabase().isShared()) return;
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &TCustomerListForm::followOtherWorkstations);
  timer->start(1000);
}

void TCustomerListForm::followOtherWorkstations() {
  // Never under an open editor or dialog: the changes wait until it closes.
  if (state_ != State::Running || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  bool listed = false;
  for (const std::string& table : briskoDatabase().takeChangedTables())
    listed = listed || table == "Customer" || table == "Category" || table == "CustomerType" || table == "*";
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
