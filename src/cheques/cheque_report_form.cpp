/*
 * Builds the register window, with its filter row, one tool button per command and a grid with a
 * hidden identifier column. Each query fills the grid and three vectors kept in step with it by
 * row index: record identifiers, amounts and the version each row had when read. Change and delete
 * work on those rows: they read or write through a cursor, pass the version read to the cursor,
 * and commit or roll back before any message or return. Each read is followed by a commit, so no
 * transaction stays open while the window waits for the user.
 */
#include "cheques/cheque_report_form.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "cheques/cheque_record_form.h"
#include "cheques/register_export.h"
#include "exchange/print_preview_form.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using platform::fromUi;
using platform::toUi;

namespace {

// One width per column in grid order; the last column has no title and a width of zero.
const int columnWidths[registerColumnCount] = {80, 100, 80, 150, 200, 80, 0};
const char* const columnTitles[registerColumnCount] = {"日期", "设定", "支票编号", "受款人", "摘要", "金额", ""};

QString countText(int n) { return QStringLiteral("己选择总数量: ") + QString::number(n); }

// Used for the total label; the constructor sets that label's first text directly instead.
QString amountText(double total) {
  return QStringLiteral("己选择总金额: ") + toUi(formatGroupedAmount(total, false, -1));
}

}  // namespace

// The form lives on the stack, so it is destroyed as soon as the modal loop returns.
void openChequeRegister(QWidget* owner) {
  TChequeReportForm form(owner);
  platform::showModal(form);
}

TChequeReportForm::TChequeReportForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TChequeReportForm"));
  setWindowTitle(QStringLiteral("支票报表"));
  setFont(platform::pixelFont(QStringLiteral("细明体"), 16));
  buildControls();
  resize(800, 600);
  placeLargeWindow(*this);

  // The period ends on the day of the latest cheque (today when there is
  // none) and starts 31 days before today.
  const QDate today = QDate::currentDate();
  // The start is always today minus 31 days, whatever the latest cheque's date is.
  fromDate->setDate(today.addDays(-31));
  QDate latest = today;
  {
    dbCursor<Cheque> cheques(&briskoDatabase());
    // The cheques are ordered by transDate descending, so the cursor's first record is the latest
    // one; with no cheques the end stays today.
    if (cheques.select("order by " + dbDateTime::descent("transDate")) > 0)
      latest = localDay(cheques->transDate);
  }
  toDate->setDate(latest);
  fillSetupList();
  // Ends the read transaction opened by the cursor above and by loadSetupNames.
  briskoDatabase().commit();
  // Change, delete, export and print stay off until a query finds rows.
  enableRowCommands(false);
  startFollowing();
}

TChequeReportForm::~TChequeReportForm() = default;

void TChequeReportForm::buildControls() {
  // Actions are added to the dialog itself, so their shortcuts work wherever focus is; the tool
  // buttons below only display them.
  auto newAction = [this](const char* caption, QKeySequence key, const char* hint,
                          void (TChequeReportForm::*handler)()) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setShortcut(key);
    if (hint) action->setToolTip(QString::fromUtf8(hint));
    addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  queryAction = newAction("查询", Qt::Key_F7, nullptr, &TChequeReportForm::queryActionExecute);
  updateAction = newAction("更改 F8", Qt::Key_F8, nullptr, &TChequeReportForm::updateActionExecute);
  deleteAction = newAction("删除 F9", Qt::Key_F9, nullptr, &TChequeReportForm::deleteActionExecute);
  exportAction = newAction("输出 F10", Qt::Key_F10, "输出", &TChequeReportForm::exportActionExecute);
  printAction = newAction("列印 F11", Qt::Key_F11, "列印报表", &TChequeReportForm::printActionExecute);
  exitAction = newAction("退出 F12", Qt::Key_F12, "取消更改", &TChequeReportForm::exitActionExecute);
  helpAction = newAction("说明 F1", Qt::Key_F1, nullptr, &TChequeReportForm::helpActionExecute);
  // Select-all has no button; it is reached only through its shortcut.
  selectAllAction = newAction("全选", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr,
                              &TChequeReportForm::selectAllActionExecute);

  fromDate = new QDateEdit(this);
  fromDate->setCalendarPopup(true);
  toDate = new QDateEdit(this);
  toDate->setCalendarPopup(true);
  category = new QComboBox(this);
  category->setMinimumWidth(120);
  chequeNo = new QLineEdit(this);
  customerName = new QLineEdit(this);
  description = new QLineEdit(this);
  count = new QLabel(countText(0), this);
  amount = new QLabel(QStringLiteral("己选择总金额: 0"), this);

  auto caption = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  auto* filters = new QGridLayout;
  filters->addWidget(caption("开票日期由:"), 0, 0);
  filters->addWidget(fromDate, 0, 1);
  filters->addWidget(caption("至"), 0, 2);
  filters->addWidget(toDate, 0, 3);
  filters->addWidget(caption("设定:"), 0, 4);
  filters->addWidget(category, 0, 5);
  filters->addWidget(count, 0, 6);
  filters->addWidget(caption("编号:"), 1, 0);
  filters->addWidget(chequeNo, 1, 1);
  filters->addWidget(caption("受款人:"), 1, 2);
  filters->addWidget(customerName, 1, 3);
  filters->addWidget(caption("摘要:"), 1, 4);
  filters->addWidget(description, 1, 5);
  filters->addWidget(amount, 1, 6);
  filters->setColumnStretch(7, 1);

  auto* buttons = new QHBoxLayout;
  for (QAction* action : {queryAction, updateAction, deleteAction, exportAction, printAction,
                          helpAction, exitAction}) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(90);
    buttons->addWidget(button);
  }
  buttons->addStretch();

  grid = new platform::StringGrid(this);
  grid->setFont(platform::pixelFont(QStringLiteral("细明体"), 13));
  grid->verticalHeader()->setDefaultSectionSize(21);
  // The register keeps the query's date order: a title click sorts nothing.
  disconnect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, nullptr);
  grid->setColumnCount(registerColumnCount);
  for (int column = 0; column < registerColumnCount; ++column) {
    grid->setTitle(column, QString::fromUtf8(columnTitles[column]));
    grid->setColumnWidth(column, columnWidths[column]);
  }
  grid->setColumnHidden(registerIdColumn, true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(filters);
  layout->addLayout(buttons);
  layout->addWidget(grid, 1);

  // Each user change of layout runs the query at once; fillSetupList blocks this signal, so
  // refilling the list starts no query.
  connect(category, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TChequeReportForm::categoryChange);
  for (QLineEdit* edit : {chequeNo, customerName, description})
    connect(edit, &QLineEdit::returnPressed, this, &TChequeReportForm::filterReturnPressed);
  connect(grid, &platform::StringGrid::mouseDown, this, &TChequeReportForm::gridMouseDown);
  connect(grid, &platform::StringGrid::cellDoubleClicked, this, &TChequeReportForm::gridDblClick);
  // Selection changes from the user update the totals; fillRows and refillKeepingSelection block
  // this signal while they select and call showTotals once at the end.
  connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TChequeReportForm::showTotals);
}

// setups_ is kept aligned with the combo box shifted by one, because entry 0 is 所有; the list
// always comes back with 所有 chosen.
void TChequeReportForm::fillSetupList() {
  const SetupNames setups = loadSetupNames();
  setups_ = setups.refs;
  QSignalBlocker quiet(category);
  category->clear();
  category->addItem(QStringLiteral("所有"));
  for (const std::string& name : setups.names) category->addItem(toUi(name));
  category->setCurrentIndex(0);
}

RegisterFilter TChequeReportForm::currentFilter() const {
  RegisterFilter filter;
  filter.from = fromDate->date();
  filter.to = toDate->date();
  const int position = category->currentIndex();
  // Entry 0, or a position past the loaded layouts, leaves filter.setup unset, which is the 所有
  // case.
  if (position > 0 && position <= static_cast<int>(setups_.size())) filter.setup = setups_[position - 1];
  filter.chequeNo = fromUi(chequeNo->text());
  filter.customerName = fromUi(customerName->text());
  filter.description = fromUi(description->text());
  return filter;
}

// Query, exit, help and select-all are never disabled.
void TChequeReportForm::enableRowCommands(bool enabled) {
  for (QAction* action : {updateAction, deleteAction, exportAction, printAction}) action->setEnabled(enabled);
}

// Selects the first row of a new result, and sets queried_ so that following other workstations
// may refill from now on; only this path reports an empty result.
void TChequeReportForm::queryActionExecute() {
  fillRows({0});
  queried_ = true;
  if (ids_.empty()) showMessage(QStringLiteral("没有资料."), this);
}

void TChequeReportForm::fillRows(const std::vector<int>& selected) {
  RegisterRows rows = selectRegisterRows(currentFilter());
  // Ends the transaction of the query before the grid is touched.
  briskoDatabase().commit();
  ids_ = std::move(rows.ids);
  amounts_ = std::move(rows.amounts);
  versions_ = std::move(rows.versions);
  {
    // One total after the fill, not one per selection step.
    QSignalBlocker quiet(grid->selectionModel());
    grid->setTable(std::move(rows.table));
    std::vector<int> kept;
    for (int row : selected)
      if (row >= 0 && row < static_cast<int>(ids_.size())) kept.push_back(row);
    grid->selectRows(kept);
  }
  // The column is fitted after the table is replaced, because the new amounts may be wider than
  // the old ones.
  fitAmountColumn();
  enableRowCommands(!ids_.empty());
  showTotals();
}

void TChequeReportForm::categoryChange() { queryActionExecute(); }

void TChequeReportForm::filterReturnPressed() { queryActionExecute(); }

void TChequeReportForm::showTotals() {
  const std::vector<int> rows = grid->selectedRows();
  // Summed as long double from the stored amounts, so the total of many rows
  // does not drift with the order of the rows.
  long double total = 0;
  // The bounds check skips grid rows that have no stored amount.
  for (int row : rows)
    if (row < static_cast<int>(amounts_.size())) total += amounts_[static_cast<std::size_t>(row)];
  count->setText(countText(static_cast<int>(rows.size())));
  amount->setText(amountText(static_cast<double>(total)));
}

void TChequeReportForm::gridMouseDown(int row, int /*column*/, Qt::MouseButton button) {
  // Only a right press on a data row acts; the left press is left to the grid's own selection.
  if (button != Qt::RightButton || row < 0) return;
  grid->selectRows({row});
}

void TChequeReportForm::selectAllActionExecute() { grid->selectAllRows(); }

// Edits the first selected row, not necessarily the cell that was double-clicked.
void TChequeReportForm::gridDblClick(int /*row*/, int /*column*/) { updateActionExecute(); }

void TChequeReportForm::rewriteRow(int row, const Cheque& cheque, db_oid id) {
  const SetupNames setups = loadSetupNames();
  // Only the date, layout, number, description and amount cells are rewritten; the payee and the
  // identifier cannot change through the dialog.
  const std::vector<std::string> cells = registerCells(cheque, id, setups.nameOf(cheque.setup));
  for (int column : {registerDateColumn, registerSetupColumn, registerNumberColumn,
                     registerDescriptionColumn, registerAmountColumn})
    grid->setCell(row, column, cells[static_cast<std::size_t>(column)]);
  amounts_[static_cast<std::size_t>(row)] = cheque.amount;
  fitAmountColumn();
}

void TChequeReportForm::fitAmountColumn() {
  // A large amount widens the column rather than show as "1,000,000…".
  grid->fitColumnToText(registerAmountColumn, columnWidths[registerAmountColumn]);
}

void TChequeReportForm::updateActionExecute() {
  const std::vector<int> rows = grid->selectedRows();
  // The enabled check matters because double-click calls this directly, even before any query has
  // run.
  if (rows.empty() || !updateAction->isEnabled()) return;
  const int row = rows.front();
  const dbReference<Cheque> ref(ids_[static_cast<std::size_t>(row)]);
  vortlDatabase& database = briskoDatabase();

  // The record as the dialog shows it, and its version: the save must
  // still find the row so.
  Cheque record;
  SetupNames setups;
  std::int64_t version = 0;
  {
    dbCursor<Cheque> cheques(&database);
    Cheque* found = cheques.at(ref);
    if (!found) {
      database.commit();
      showMessage(QStringLiteral("没有资料."), this);
      return;
    }
    record = *found;
    // The version is read in the same transaction as the record; the commit below ends that
    // transaction before the dialog opens.
    version = cheques.currentVersion();
    setups = loadSetupNames();
  }
  database.commit();

  TChequeRecordForm dialog(this);
  for (const std::string& name : setups.names) dialog.category->addItem(toUi(name));
  // The dialog's list has no 所有 entry, so its positions match setups.refs directly.
  dialog.category->setCurrentIndex(setups.positionOf(record.setup));
  const QDateTime when = QDateTime::fromSecsSinceEpoch(record.transDate.stamp);
  dialog.transDate->setDate(when.date());
  dialog.chequeNo->setText(toUi(record.chequeNo));
  dialog.description->setText(toUi(record.description));
  dialog.amount->setText(toUi(formatAmount(record.amount, -1)));
  if (platform::showModal(dialog) != QDialog::Accepted) return;

  // After the dialog the row is read again under a new transaction; if it was deleted meanwhile,
  // nothing is written.
  dbCursor<Cheque> cheques(&database, dbCursorForUpdate);
  Cheque* stored = cheques.at(ref);
  if (!stored) {
    database.rollback();
    showMessage(QStringLiteral("没有资料."), this);
    return;
  }
  // The update is refused if the stored version differs from the one read before the dialog, so
  // another workstation's change in between is never overwritten.
  cheques.setCurrentVersion(version);
  // The picker holds a date; the time of day recorded with the cheque stays.
  const QDate day = dialog.transDate->date();
  const QTime time = when.time();
  stored->transDate = dbDateTime(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
  const int position = dialog.category->currentIndex();
  // A position of -1, from an empty list, keeps the stored layout.
  if (position >= 0 && position < static_cast<int>(setups.refs.size()))
    stored->setup = setups.refs[static_cast<std::size_t>(position)];
  stored->chequeNo = fromUi(dialog.chequeNo->text());
  stored->description = fromUi(dialog.description->text());
  stored->amount = dialog.amountValue();
  // Copied before update so the grid can be rewritten from the values written, after the cursor is
  // done.
  const Cheque changed = *stored;
  if (!cheques.update()) {
    const bool elsewhere = database.changedElsewhere();
    database.rollback();
    if (elsewhere) {
      // Nothing was written: the row shows the record as stored now.
      showMessage(QStringLiteral("资料已被其他用户更改, 请重新读取."), this);
      showStoredRow(row);
      return;
    }
    showMessage(QStringLiteral("更改失败: ") + toUi(database.lastError()), this);
    return;
  }
  // The version after this write is kept so that a later change or delete of the row is not
  // refused by this window's own edit.
  version = cheques.currentVersion();
  if (!database.commit()) {
    database.rollback();
    showMessage(QStringLiteral("更改失败: ") + toUi(database.lastError()), this);
    return;
  }
  rewriteRow(row, changed, ref.getOid());
  versions_[static_cast<std::size_t>(row)] = version;
  showTotals();
}

// Reloads one row and its version after a refused change; a row whose record is gone triggers a
// full refill instead.
void TChequeReportForm::showStoredRow(int row) {
  const db_oid id = ids_[static_cast<std::size_t>(row)];
  dbCursor<Cheque> cheques(&briskoDatabase());
  const Cheque* stored = cheques.at(dbReference<Cheque>(id));
  if (stored) {
    rewriteRow(row, *stored, id);
    versions_[static_cast<std::size_t>(row)] = cheques.currentVersion();
    briskoDatabase().commit();
    showTotals();
    return;
  }
  // Removed elsewhere: the list as it stands now.
  briskoDatabase().commit();
  refillKeepingSelection();
}

void TChequeReportForm::deleteActionExecute() {
  const std::vector<int> rows = grid->selectedRows();
  if (rows.empty() || !deleteAction->isEnabled()) return;
  // The question defaults to No; the count shown is the number of selected rows.
  if (!askYesNo(QStringLiteral("删除 ") + QString::number(rows.size()) + QStringLiteral(" 个资料吗?"), this, StartOn::No))
    return;
  vortlDatabase& database = briskoDatabase();
  // Every selected record is removed in one transaction: a refused or failed removal rolls back
  // all of them.
  dbCursor<Cheque> cheques(&database, dbCursorForUpdate);
  bool removed = true;
  for (int row : rows) {
    // Each record as the list showed it: one that another workstation
    // changed since is not deleted, and neither is any other.
    const std::size_t at = static_cast<std::size_t>(row);
    // A record already gone is skipped, not treated as a failure.
    if (!cheques.at(dbReference<Cheque>(ids_[at]))) continue;
    cheques.setCurrentVersion(versions_[at]);
    if (!cheques.remove()) {
      removed = false;
      break;
    }
  }
  if (!removed || !database.commit()) {
    const bool elsewhere = database.changedElsewhere();
    database.rollback();
    if (elsewhere) {
      showMessage(QStringLiteral("资料已被其他用户更改, 请重新读取."), this);
      // On a conflict the list is refilled keeping the selection, and the method returns before
      // requerying.
      refillKeepingSelection();
      return;
    }
    showMessage(QStringLiteral("删除失败: ") + toUi(database.lastError()), this);
  }
  // Reached after a successful delete and after a failure that was not a conflict; either way the
  // list is queried again and the first row is selected.
  queryActionExecute();
}

void TChequeReportForm::printActionExecute() {
  if (!printAction->isEnabled()) return;
  TPrintPreviewForm preview(this);
  preview.printTitle(QStringLiteral("支票报表"),
                     QStringLiteral("开票日期由: ") + shortDateText(fromDate->date()) + QStringLiteral("至") +
                         shortDateText(toDate->date()),
                     QString());
  // Prints the grid as it currently stands, so the report matches the filters and rows on screen.
  preview.printGrid(50, 130, *grid, registerDescriptionColumn);
  platform::showModal(preview);
}

void TChequeReportForm::exportActionExecute() {
  if (!exportAction->isEnabled()) return;
  // Exports what the grid shows, not a fresh query.
  exportRegister(*grid, this);
}

void TChequeReportForm::helpActionExecute() {
  // The help page is looked up relative to the database's root path.
  ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("chequeReport.htm"), this);
}

// Closes with Accepted; the changes were already committed one by one.
void TChequeReportForm::exitActionExecute() { done(QDialog::Accepted); }
