// The main window's commands and the list's mouse handling. Commands whose
// windows belong to other parts of the program are filled in there.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "access/password_commands.h"
#include "backup/backup_form.h"
#include "app/customer_list_form.h"
#include "cheques/cheque_commands.h"
#include "cheques/cheque_report_form.h"
#include "customers/customer_commands.h"
#include "customers/customer_rows.h"
#include "customers/deleted_customer_form.h"
#include "customers/duplicate_form.h"
#include "envelopes/card_command.h"
#include "envelopes/envelope_commands.h"
#include "events/event_list_form.h"
#include "events/event_report_form.h"
#include "events/event_search_form.h"
#include "exchange/customer_export.h"
#include "exchange/customer_import.h"
#include "exchange/list_printing.h"
#include "receipts/receipt_command.h"
#include "mailing/email_commands.h"
#include "platform/shell_open.h"
#include "ui/help.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"

void TCustomerListForm::insertActionExecute() {
  const CustomerCommandResult result =
      insertCustomer(briskoDatabase(), category->currentIndex(), this);
  refreshNameFilters(result, *category, *type, briskoDatabase());
  if (result.labelChanged) applyCustomerLabels();
  if (result.refill) fillList();
}

void TCustomerListForm::deleteActionExecute() {
  if (deleteCustomers(briskoDatabase(), selectedCustomers(*grid), this).refill) fillList();
}

void TCustomerListForm::duplicatesButtonClick() {
  if (showDuplicateCustomers(briskoDatabase(), this)) fillList();
}

void TCustomerListForm::deletedButtonClick() {
  if (showDeletedCustomers(briskoDatabase(), this)) fillList();
}

void TCustomerListForm::updateActionExecute() {
  const CustomerCommandResult result =
      updateCustomer(briskoDatabase(), selectedCustomers(*grid), this);
  rewriteSelectedRow(*grid, result);
  refreshNameFilters(result, *category, *type, briskoDatabase());
  if (result.labelChanged) applyCustomerLabels();
  briskoDatabase().commit();
}

void TCustomerListForm::cardActionExecute() {
  showCustomerCard(briskoDatabase(), selectedCustomers(*grid), this);
}

void TCustomerListForm::backupActionExecute() {
  TBackupForm form(briskoDatabase(), this);
  form.execute();
  // A restore closed and replaced the database: the process ends at once,
  // without the exit sequence.
  if (form.restoreEnded()) QCoreApplication::exit(0);
}

void TCustomerListForm::envelopeActionExecute() {
  // The labels can go to every listed customer.
  grid->completeRows();
  printEnvelopes(briskoDatabase(), selectedCustomers(*grid), this, listedCustomers(*grid));
}

void TCustomerListForm::chequeActionExecute() {
  writeCheques(briskoDatabase(), selectedRowIds(*grid, idColumn), this);
}

void TCustomerListForm::receiptActionExecute() {
  printReceipt(briskoDatabase(), selectedCustomers(*grid), this);
}

// One customer is marked as sent in its row; after mailing several the
// list is filled again.
void TCustomerListForm::emailActionExecute() {
  const std::vector<int> rows = grid->selectedRows();
  std::vector<MailCustomer> selected;
  for (int row : rows) {
    selected.push_back({grid->cell(row, idColumn), grid->cell(row, personColumn),
                        grid->cell(row, emailColumn)});
  }
  const EmailCommandResult result = emailCustomers(briskoDatabase(), selected, this);
  if (rows.size() == 1 && !result.sentRowIds.empty()) {
    grid->setCell(rows.front(), sentColumn, sentMark(true));
  } else if (rows.size() > 1 && result.opened) {
    fillList();
  }
}

void TCustomerListForm::passwordActionExecute() { changePassword(briskoDatabase(), this); }

void TCustomerListForm::exportButtonClick() {
  exportCustomers(briskoDatabase(), selectedRowIds(*grid, idColumn), this);
}

void TCustomerListForm::importButtonClick() {
  importCustomers(briskoDatabase(), category->currentIndex(), type->currentIndex(), this,
                  [this] { fillList(); });
}

void TCustomerListForm::eventsButtonClick() {
  showCustomerEvents(briskoDatabase(), selectedCustomers(*grid), this);
}

void TCustomerListForm::eventReportButtonClick() { showEventReport(briskoDatabase(), this); }

void TCustomerListForm::chequeReportButtonClick() { openChequeRegister(this); }

void TCustomerListForm::printButtonClick() {
  grid->completeRows();
  printCustomerList(*grid, this);
}

// The customers with events of the search window's conditions, in place
// of the list; the list's filters and sort do not apply.
void TCustomerListForm::eventSearchButtonClick() {
  const std::optional<dbQuery> query = askEventSearch(this);
  if (!query) return;
  filterTimer->stop();
  if (grid->selectedCount() > 1) grid->clearRowSelection();
  platform::StringTable rows = selectCustomerRows(*query);
  countPanel->setText(QStringLiteral("资料数目: ") + QString::number(rows.rowCount()));
  grid->setTable(std::move(rows));
  briskoDatabase().commit();
}

void TCustomerListForm::exitActionExecute() { close(); }

void TCustomerListForm::selectAllActionExecute() { grid->selectAllRows(); }

// Opens <root path>/help/index.htm when it exists, else the built-in page.
void TCustomerListForm::helpActionExecute() {
  ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("index.htm"), this);
}

// Any button over the list, its title row included, shows the hint of the
// column under the pointer; over other columns the hint stays as it is.
void TCustomerListForm::showColumnHint(int column) {
  switch (column) {
    case numberColumn:
      hintPanel->setText(QStringLiteral("用滑鼠连续按 [编号] 两下可以更改资料"));
      break;
    case nameColumn:
      hintPanel->setText(QStringLiteral("用滑鼠连续按 [公司名称] 两下可以列印支票"));
      break;
    case personColumn:
      hintPanel->setText(QStringLiteral("用滑鼠连续按 [联络人] 两下可以列印信封"));
      break;
    case emailColumn:
      hintPanel->setText(QStringLiteral("用滑鼠连续按 [电邮] 两下可以传送电邮"));
      break;
    default:
      break;
  }
}

// The right button on a data row also prepares the selection for the
// context menu: a single selected row is unselected, and with nothing
// selected the clicked row is; a selection of several rows is kept.
void TCustomerListForm::gridMouseDown(int row, int column, Qt::MouseButton button) {
  showColumnHint(column);
  if (button != Qt::RightButton || row < 0) return;
  const std::vector<int> selected = grid->selectedRows();
  if (selected.size() == 1) grid->setRowSelected(selected.front(), false);
  if (grid->selectedCount() == 0) grid->setRowSelected(row, true);
  grid->viewport()->update();
}

// A double-click on a data cell runs the command of its column; the
// selection stays as it is.
void TCustomerListForm::gridDblClick(int row, int column) {
  if (row < 0 || row >= grid->rowCount()) return;
  switch (column) {
    case numberColumn: run(&TCustomerListForm::updateActionExecute); break;
    case nameColumn: run(&TCustomerListForm::chequeActionExecute); break;
    case personColumn: run(&TCustomerListForm::envelopeActionExecute); break;
    case emailColumn: run(&TCustomerListForm::emailActionExecute); break;
    case remarkColumn: run(&TCustomerListForm::eventsButtonClick); break;
    default: break;
  }
}

void TCustomerListForm::gridContextMenu(const QPoint& position) {
  popupMenu->popup(grid->viewport()->mapToGlobal(position));
}
