// The register follows the other workstations of a shared database: a
// cheque recorded, changed or deleted elsewhere (or a layout renamed) shows
// within about a second.
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <set>

#include "cheques/cheque_report_form.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"

void TChequeReportForm::startFollowing() {
  if (!briskoDatabase().isShared()) return;
  changes_ = std::make_unique<dbChangeWatch>(briskoDatabase());
  followTimer = new QTimer(this);
  connect(followTimer, &QTimer::timeout, this, &TChequeReportForm::followOtherWorkstations);
  followTimer->start(1000);
}

void TChequeReportForm::followOtherWorkstations() {
  if (!changes_) return;
  // Never under the change dialog, a question or the preview: the news
  // stays in the watch until the window on top closes.
  const QWidget* modal = QApplication::activeModalWidget();
  if ((modal && modal != this) || QApplication::activePopupWidget()) return;
  bool cheques = false, layouts = false;
  for (const std::string& table : changes_->take()) {
    cheques = cheques || table == "Cheque" || table == "*";
    layouts = layouts || table == "ChequeSetup" || table == "*";
  }
  if (layouts) {
    // The layout chosen stays chosen; one removed elsewhere leaves "所有".
    const int position = category->currentIndex();
    const dbReference<ChequeSetup> chosen =
        position > 0 && position <= static_cast<int>(setups_.size()) ? setups_[position - 1] : dbReference<ChequeSetup>();
    fillSetupList();
    briskoDatabase().commit();
    const auto found = std::find(setups_.begin(), setups_.end(), chosen);
    const QSignalBlocker quiet(category);
    if (!chosen.isNull() && found != setups_.end()) category->setCurrentIndex(static_cast<int>(found - setups_.begin()) + 1);
  }
  if (!queried_ || !(cheques || layouts)) return;

  refillKeepingSelection();
}

void TChequeReportForm::refillKeepingSelection() {
  std::set<db_oid> kept;
  for (int row : grid->selectedRows())
    if (row < static_cast<int>(ids_.size())) kept.insert(ids_[static_cast<std::size_t>(row)]);
  const int scroll = grid->verticalScrollBar()->value();
  fillRows({});
  std::vector<int> rows;
  for (std::size_t row = 0; row < ids_.size(); ++row)
    if (kept.count(ids_[row])) rows.push_back(static_cast<int>(row));
  {
    const QSignalBlocker quiet(grid->selectionModel());
    grid->selectRows(rows);
  }
  showTotals();
  grid->verticalScrollBar()->setValue(scroll);
}
