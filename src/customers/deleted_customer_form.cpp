/*
 * Runs the recycle-bin dialog. fillGrid lists each DeletedCustomer newest first, with its event
 * count and reason. The commands restore or erase the selected entries through the recycle-bin
 * functions. The kept-days box is stored when its editing ends and again when the window closes.
 * Each database read or write here is followed by a commit, or by a rollback when it fails, so no
 * transaction stays open while the dialog waits. Rows are known by the entry's oid in the
 * one-pixel ID column, which is parsed back for each command.
 */
#include "customers/deleted_customer_form.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "customers/list_window_pieces.h"
#include "customers/recycle_bin.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using platform::fromUi;

namespace {

std::string deletionDate(const dbDateTime& when) {
  // The stamp is taken as seconds since the epoch and shown in local time.
  return fromUi(QDateTime::fromSecsSinceEpoch(when.stamp).toString(QStringLiteral("yyyy/MM/dd HH:mm")));
}

std::string reasonText(const DeletedCustomer& entry) {
  // mergedInto 0 marks a plain deletion; a merge names the number kept in mergedIntoId.
  if (entry.mergedInto == 0) return fromUi(QStringLiteral("删除"));
  return fromUi(QStringLiteral("合并到编号 %1").arg(entry.mergedIntoId));
}

// The events an entry brings back: its own copies, and for a merged
// customer the events the merge moved.
std::size_t entryEvents(vortlDatabase& db, db_oid oid, DeletedCustomer& entry) {
  dbCursor<BinMove> moves(dbCursorViewOnly, &db);
  dbQuery query;
  // Counts the BinMove rows of kind EventRow owned by this entry and adds them to the entry's own
  // event copies.
  query = "owner=", dbReference<DeletedCustomer>(oid), "and kind=", static_cast<int>(BinMove::EventRow);
  return entry.deletedEvents.size() + static_cast<std::size_t>(moves.select(query));
}

}  // namespace

TDeletedCustomerForm::TDeletedCustomerForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  setObjectName(QStringLiteral("TDeletedCustomerForm"));
  setWindowTitle(QStringLiteral("已删除客户"));
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));
  resize(800, 520);

  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(
      QStringLiteral("删除或合并的客户连同他们的事项保留在这里. 选择客户, 按 [还原 F10] 还原; "
                     "按住 Ctrl 键可选择多个资料."),
      this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  grid = customers::newListGrid(*this, "grid",
                                {{"ID", 1}, {"删除日期", 115}, {"编号", 45}, {"公司名称", 150},
                                 {"联络人", 80}, {"电话", 100}, {"电邮", 130}, {"事项", 40},
                                 {"说明", 110}});
  grid->setNumericColumn(numberColumn, true);
  grid->setNumericColumn(eventsColumn, true);
  customers::applyCustomerCaptions(*grid, database_,
                                   {{nameColumn, &CustomerLabel::name}, {personColumn, &CustomerLabel::person},
                                    {telephoneColumn, &CustomerLabel::telephone},
                                    {emailColumn, &CustomerLabel::email}});
  layout->addWidget(grid, 1);

  auto* settingRow = new QHBoxLayout;
  keepDays = new QSpinBox(this);
  keepDays->setObjectName(QStringLiteral("keepDays"));
  keepDays->setRange(1, 3650);
  keepDays->setValue(binKeepDays(database_));
  // Reading the setting opened a transaction; it is ended before the dialog waits.
  database_.commit();
  countLabel = new QLabel(QStringLiteral("资料数目: 0"), this);
  countLabel->setObjectName(QStringLiteral("countLabel"));
  settingRow->addWidget(new QLabel(QStringLiteral("保留天数:"), this));
  settingRow->addWidget(keepDays);
  settingRow->addWidget(new QLabel(QStringLiteral("天 (程式启动时永久删除较旧的资料)"), this));
  settingRow->addStretch(1);
  settingRow->addWidget(countLabel);
  layout->addLayout(settingRow);

  auto* buttons = new QHBoxLayout;
  restoreButton = customers::newCommandButton(*this, *buttons, "restoreButton",
                                              QStringLiteral("还原 F10"), Qt::Key_F10, &restoreAction);
  eraseButton = customers::newCommandButton(*this, *buttons, "eraseButton",
                                            QStringLiteral("永久删除 F3"), Qt::Key_F3, &eraseAction);
  buttons->addStretch(1);
  helpButton = customers::newCommandButton(*this, *buttons, "helpButton", QStringLiteral("说明 F1"),
                                           Qt::Key_F1, &helpAction);
  exitButton = customers::newCommandButton(*this, *buttons, "exitButton", QStringLiteral("退出 F12"),
                                           Qt::Key_F12, &exitAction);
  layout->addLayout(buttons);

  connect(restoreAction, &QAction::triggered, this, &TDeletedCustomerForm::restoreActionExecute);
  connect(eraseAction, &QAction::triggered, this, &TDeletedCustomerForm::eraseActionExecute);
  connect(helpAction, &QAction::triggered, this, &TDeletedCustomerForm::helpActionExecute);
  connect(exitAction, &QAction::triggered, this, &TDeletedCustomerForm::exitActionExecute);
  // Only a finished edit stores the days; done() covers changes still being edited.
  connect(keepDays, &QSpinBox::editingFinished, this, &TDeletedCustomerForm::keepDaysChange);

  centreOnDesktop(*this);
  fillGrid();
}

void TDeletedCustomerForm::fillGrid() {
  platform::StringTable rows(columnCount);
  dbCursor<DeletedCustomer> entries(dbCursorViewOnly, &database_);
  // Newest first. When nothing is selected the table stays empty and the count shows 0.
  if (entries.select("order by deletedAt.stamp desc") > 0) {
    for (DeletedCustomer* entry = entries.get(); entry; entry = entries.next()) {
      rows.appendRow({std::to_string(entries.currentOid()), deletionDate(entry->deletedAt),
                      std::to_string(entry->id), entry->name, entry->person, entry->telephone,
                      entry->email, std::to_string(entryEvents(database_, entries.currentOid(), *entry)),
                      reasonText(*entry)});
    }
  }
  // Committed even though the fill only reads, to end the transaction the cursors opened.
  database_.commit();
  countLabel->setText(QStringLiteral("资料数目: %1").arg(rows.rowCount()));
  grid->setTable(std::move(rows));
}

std::vector<db_oid> TDeletedCustomerForm::selectedEntries() const {
  std::vector<db_oid> oids;
  for (int row : grid->selectedRows()) oids.push_back(std::stoll(grid->cell(row, idColumn)));
  return oids;
}

void TDeletedCustomerForm::restoreActionExecute() {
  const std::vector<db_oid> entries = selectedEntries();
  if (entries.empty()) {
    showMessage(QStringLiteral("请先选择资料."), this);
    return;
  }
  QStringList renumbered;
  // The rows are walked again, not the oids, because each row's number and name cells are needed
  // for the message.
  for (int row : grid->selectedRows()) {
    const db_oid entry = std::stoll(grid->cell(row, idColumn));
    int4 number = 0;
    // One failure rolls back every restore already made in this loop, so the selection comes back
    // whole or not at all.
    if (!restoreFromBin(database_, entry, &number)) {
      database_.rollback();
      showMessage(QStringLiteral("还原失败, 资料没有更改."), this);
      fillGrid();
      return;
    }
    // A customer whose number is taken comes back under another. With the cell "12" and number 15,
    // a line says number 12 was in use and the customer was restored as number 15.
    const std::string oldNumber = grid->cell(row, numberColumn);
    if (std::to_string(number) != oldNumber)
      renumbered << QStringLiteral("编号 %1 已被使用, %2 还原为编号 %3.")
                        .arg(QString::fromStdString(oldNumber), platform::toUi(grid->cell(row, nameColumn)))
                        .arg(number);
  }
  // Restores are committed together after the loop; a failed commit is handled like a failed
  // restore.
  if (!database_.commit()) {
    database_.rollback();
    showMessage(QStringLiteral("还原失败, 资料没有更改."), this);
    fillGrid();
    return;
  }
  // Set only after the commit, so the caller refills its list only when customers really came
  // back.
  restored_ = true;
  // The grid is refilled before the message, so the restored entries are already gone from it.
  fillGrid();
  QString message = QStringLiteral("已还原%1个客户.").arg(entries.size());
  if (!renumbered.isEmpty()) message += QLatin1Char('\n') + renumbered.join(QLatin1Char('\n'));
  showMessage(message, this);
}

void TDeletedCustomerForm::eraseActionExecute() {
  const std::vector<db_oid> entries = selectedEntries();
  // Unlike restore, an empty selection returns without a message.
  if (entries.empty()) return;
  if (!askYesNo(QStringLiteral("永久删除%1个资料吗? 删除後不能还原.").arg(entries.size()), this,
                StartOn::No)) return;
  // A failure of the erase or of its commit rolls back both, and the grid is refilled either way.
  if (!eraseBinEntries(database_, entries) || !database_.commit()) {
    database_.rollback();
    showMessage(QStringLiteral("资料删除失败."), this);
  }
  fillGrid();
}

void TDeletedCustomerForm::keepDaysChange() {
  // An unchanged value writes nothing; the commit only ends the read of the setting.
  if (keepDays->value() == binKeepDays(database_)) {
    database_.commit();
    return;
  }
  if (!setBinKeepDays(database_, keepDays->value()) || !database_.commit()) {
    database_.rollback();
    showMessage(QStringLiteral("资料储存失败."), this);
    // After a failed store, the box goes back to the stored value, read in a fresh transaction
    // that is ended at once.
    keepDays->setValue(binKeepDays(database_));
    database_.commit();
  }
}

void TDeletedCustomerForm::helpActionExecute() {
  ui::showHelp(database_.rootPath(), QStringLiteral("deleted.htm"), this);
}

void TDeletedCustomerForm::exitActionExecute() { reject(); }

void TDeletedCustomerForm::done(int result) {
  // Arrows or the wheel change the days without ending the edit: the value
  // shown when the window closes is the one kept.
  keepDaysChange();
  // Both reject() and accept() end here, so the days are stored however the dialog closes.
  QDialog::done(result);
}

bool showDeletedCustomers(vortlDatabase& database, QWidget* owner) {
  TDeletedCustomerForm form(database, owner);
  // Returns only after the dialog has closed.
  platform::showModal(form);
  return form.restored();
}
