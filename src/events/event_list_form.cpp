/*
 * Shows one customer's events, lets the user add, change and remove them, and lets the user edit
 * the customer's points. setCustomer must come first: it fixes the customer reference, fills the
 * header and calls fillGrid. fillGrid reads the customer's events and records each row's object id
 * and version in eventIds_ and eventVersions_, in step with the grid rows. Each action maps the
 * selected row to those vectors, works through the event store helpers, then refills the grid and
 * commits. Points are checked when the window closes, and showCustomerEvents writes them to the
 * customer after the window returns.
 */
#include "events/event_list_form.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <cmath>

#include "events/event_dates.h"
#include "events/event_form.h"
#include "events/event_status.h"
#include "events/event_store.h"
#include "events/form_pieces.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using namespace events;
using platform::fromUi;
using platform::toUi;

TEventListForm::TEventListForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  setObjectName(QStringLiteral("TEventListForm"));
  setWindowTitle(QStringLiteral("事项表"));
  setFixedSize(760, 520);
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));

  ui::newLabel(this, QStringLiteral("编号:"), 10, 12, 44);
  id = ui::newShownEdit(this, QStringLiteral("id"), 56, 12, 70);
  ui::newLabel(this, QStringLiteral("公司名称:"), 136, 12, 76);
  name = ui::newShownEdit(this, QStringLiteral("name"), 214, 12, 230);
  ui::newLabel(this, QStringLiteral("联络人:"), 454, 12, 60);
  person = ui::newShownEdit(this, QStringLiteral("person"), 516, 12, 110);
  ui::newLabel(this, QStringLiteral("积分:"), 636, 12, 44);
  mark = ui::newEdit(this, QStringLiteral("mark"), 680, 12, 70);
  // Shown until setCustomer puts the customer's points here.
  mark->setText(QStringLiteral("0"));

  grid = new platform::StringGrid(this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setGeometry(10, 46, 740, 414);
  setGridColumns(*grid, {{"日期", 90}, {"状况", 60}, {"标题", 110}, {"内容", 450}});
  // The list keeps the order in which the events were added: its titles
  // do not sort.
  grid->horizontalHeader()->setSectionsClickable(false);

  buttonPanel = ui::newButtonPanel(this, 470, 760);
  insertButton = ui::newPanelButton(buttonPanel, QStringLiteral("insertButton"), QStringLiteral("加入 F2"), 10, 8);
  deleteButton = ui::newPanelButton(buttonPanel, QStringLiteral("deleteButton"), QStringLiteral("删除 F3"), 116, 8);
  updateButton = ui::newPanelButton(buttonPanel, QStringLiteral("updateButton"), QStringLiteral("更改 F4"), 222, 8);
  helpButton = ui::newPanelButton(buttonPanel, QStringLiteral("helpButton"), QStringLiteral("说明 F1"), 438, 8);
  printButton = ui::newPanelButton(buttonPanel, QStringLiteral("printButton"), QStringLiteral("列印 F11"), 544, 8);
  exitButton = ui::newPanelButton(buttonPanel, QStringLiteral("exitButton"), QStringLiteral("退出 Esc"), 650, 8);

  insertAction = newAction(this, QStringLiteral("insertAction"), QStringLiteral("加入 F2"), Qt::Key_F2, insertButton);
  deleteAction = newAction(this, QStringLiteral("deleteAction"), QStringLiteral("删除 F3"), Qt::Key_F3, deleteButton);
  updateAction = newAction(this, QStringLiteral("updateAction"), QStringLiteral("更改 F4"), Qt::Key_F4, updateButton);
  printAction = newAction(this, QStringLiteral("printAction"), QStringLiteral("列印 F11"), Qt::Key_F11, printButton);
  helpAction = newAction(this, QStringLiteral("helpAction"), QStringLiteral("说明 F1"), Qt::Key_F1, helpButton);
  exitAction = newAction(this, QStringLiteral("exitAction"), QStringLiteral("退出 Esc"), Qt::Key_Escape, exitButton);
  connect(insertAction, &QAction::triggered, this, &TEventListForm::insertActionExecute);
  connect(deleteAction, &QAction::triggered, this, &TEventListForm::deleteActionExecute);
  connect(updateAction, &QAction::triggered, this, &TEventListForm::updateActionExecute);
  connect(printAction, &QAction::triggered, this, &TEventListForm::printActionExecute);
  connect(helpAction, &QAction::triggered, this, &TEventListForm::helpActionExecute);
  connect(exitAction, &QAction::triggered, this, &TEventListForm::exitActionExecute);
  connect(grid, &platform::StringGrid::cellDoubleClicked, this, &TEventListForm::gridDblClick);

  centreOnDesktop(*this);
  // Starts the one-second refresh; it returns at once unless the database is shared.
  startFollowing();
}

TEventListForm::~TEventListForm() = default;

void TEventListForm::setCustomer(dbReference<Customer> customer, const Customer& record) {
  customer_ = customer;
  id->setText(QString::number(record.id));
  name->setText(toUi(record.name));
  person->setText(toUi(record.person));
  // Two decimals, whatever the run's current decimals are; an untouched
  // text stores the value itself back (typedPoints).
  markStored_ = record.mark;
  markShown_ = QString::fromStdString(formatAmount(record.mark, 2));
  mark->setText(markShown_);
  fillGrid();
}

bool TEventListForm::typedPoints(double& points) const {
  // Comparing with the exact shown text means an untouched field returns markStored_ unchanged, so
  // a value with more than two decimals is not cut down to the two shown.
  if (mark->text() == markShown_) {
    points = markStored_;
    return true;
  }
  bool ok = false;
  // Spaces around the number are ignored; empty or non-numeric text fails, and so does a value
  // that is not finite.
  const double value = mark->text().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return false;
  points = value;
  return true;
}

void TEventListForm::fillGrid() {
  // The row number, not the event, is what is kept across the refill.
  const int kept = selectedRow();
  // Both vectors restart along with the table, so row i of the grid always maps to eventIds_[i]
  // and eventVersions_[i].
  eventIds_.clear();
  eventVersions_.clear();
  platform::StringTable rows(4);
  dbCursor<Event> events(dbCursorViewOnly, &database_);
  dbQuery query;
  query = "customer=", customer_;
  // A null customer reference selects nothing and leaves the grid empty.
  if (!customer_.isNull() && events.select(query) > 0) {
    for (Event* event = events.first(); event; event = events.next()) {
      const std::string date = fromUi(shortDateText(eventDay(event->transDate)));
      rows.appendRow({date, eventStatusText(event->status), event->title, event->description});
      eventIds_.push_back(events.currentOid());
      eventVersions_.push_back(events.currentVersion());
    }
  }
  grid->setTable(std::move(rows));
  // The selected row number stays selected while there is such a row.
  if (kept >= 0 && kept < grid->rowCount()) grid->setRowSelected(kept, true);
}

bool TEventListForm::customerStored() {
  dbCursor<Customer> cursor(dbCursorViewOnly, &database_);
  // Reads and commits at once, so no transaction stays open after the check.
  const bool stored = cursor.at(customer_) != nullptr;
  database_.commit();
  return stored;
}

int TEventListForm::selectedRow() const {
  const std::vector<int> rows = grid->selectedRows();
  // Only the first selected row counts; a row beyond the recorded ids gives -1, as does an empty
  // selection.
  if (rows.empty() || rows.front() >= static_cast<int>(eventIds_.size())) return -1;
  return rows.front();
}

void TEventListForm::prepareEditor(TEventForm& editor) const {
  editor.setHeader(id->text(), name->text(), person->text());
}

void TEventListForm::insertActionExecute() {
  TEventForm editor(this);
  prepareEditor(editor);
  // After a failed insert the same editor reopens with the typed values. This repeats until the
  // insert succeeds, the user cancels, or the customer is gone.
  while (platform::showModal(editor) == QDialog::Accepted) {
    Event event;
    editor.storeEvent(event);
    // storeEvent leaves the owner alone, so it is set here.
    event.customer = customer_;
    if (insertEvent(database_, event, this)) break;
    // A customer removed elsewhere takes no event: the editor closes.
    if (!customerStored()) break;
  }
  fillGrid();
  database_.commit();
}

void TEventListForm::updateActionExecute() {
  const int row = selectedRow();
  if (row < 0) return;
  const dbReference<Event> ref(eventIds_[static_cast<std::size_t>(row)]);
  TEventForm editor(this);
  prepareEditor(editor);
  // loadStoredEvent fills the editor and sets version to the version it read, and editStoredEvent
  // gets that version back. When loading fails, the list is only refreshed.
  std::int64_t version = 0;
  if (!loadStoredEvent(database_, ref, editor, version)) {
    fillGrid();
    database_.commit();
    return;
  }
  editStoredEvent(database_, editor, ref, version, this);
  fillGrid();
  database_.commit();
}

void TEventListForm::deleteActionExecute() {
  const int row = selectedRow();
  if (row < 0) return;
  const dbReference<Event> ref(eventIds_[static_cast<std::size_t>(row)]);
  // The event as the list shows it: one changed elsewhere since is kept.
  const std::int64_t version = eventVersions_[static_cast<std::size_t>(row)];
  QDate day;
  {
    dbCursor<Event> cursor(dbCursorViewOnly, &database_);
    const Event* stored = cursor.at(ref);
    if (stored) day = eventDay(stored->transDate);
  }
  // The read ends here, before the question waits on the user; the question starts on No.
  database_.commit();
  if (askYesNo(QStringLiteral("删除") + shortDateText(day) + QStringLiteral("的事项吗?"), this, StartOn::No)) {
    // removeStoredEvent receives the version the list showed, not the one just read.
    removeStoredEvent(database_, ref, version, this);
  }
  fillGrid();
  database_.commit();
}

void TEventListForm::printActionExecute() { printWindowPicture(*this, *buttonPanel, 30, 50); }

void TEventListForm::helpActionExecute() {
  ui::showHelp(database_.rootPath(), QStringLiteral("event.htm"), this);
}

void TEventListForm::exitActionExecute() { reject(); }

void TEventListForm::gridDblClick(int row, int column) {
  // Double-clicks outside the cells are ignored. Otherwise the row is selected first, so
  // updateActionExecute edits the clicked event.
  if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount()) return;
  grid->selectRows({row});
  updateActionExecute();
}

// accept and reject both end in done, so closing through either, Esc included, stays blocked while
// the points text is not a number. The focus then goes back to the points edit.
void TEventListForm::done(int result) {
  double points = 0;
  if (!typedPoints(points)) {
    showMessage(QStringLiteral("积分必须是数值."), this);
    mark->setFocus();
    return;
  }
  QDialog::done(result);
}

// Only the first selected id is used; an empty selection or a removed customer shows a message and
// opens nothing.
void showCustomerEvents(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner) {
  if (selected.empty()) {
    showMessage(QStringLiteral("请先选择资料."), owner);
    return;
  }
  const dbReference<Customer> ref(selected.front());
  TEventListForm form(database, owner);
  {
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    const Customer* customer = cursor.at(ref);
    if (!customer) {
      database.commit();
      showMessage(QStringLiteral("此资料已被删除."), owner);
      return;
    }
    // The form is filled inside the cursor's scope, while the cursor that read the record is still
    // open.
    form.setCustomer(ref, *customer);
  }
  // Committed before the modal window opens, so its wait holds no transaction.
  database.commit();
  platform::showModal(form);

  double points = 0;
  if (!form.typedPoints(points)) return;  // the window said so when it was closed
  dbCursor<Customer> cursor(dbCursorForUpdate, &database);
  Customer* customer = cursor.at(ref);
  // A removed customer or unchanged points end the transaction without writing.
  if (!customer || customer->mark == points) {
    database.commit();
    return;
  }
  customer->mark = points;
  // commitChange receives the update's result and the message to show when storing fails.
  commitChange(database, cursor.update(), QStringLiteral("积分储存失败."), owner);
}
