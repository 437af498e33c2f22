// The event list follows the other workstations of a shared database: an
// event added, changed or removed elsewhere shows within about a second.
#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "events/event_list_form.h"
#include "platform/string_grid.h"
#include "store/vortl_database.h"

void TEventListForm::startFollowing() {
  if (!database_.isShared()) return;
  changes_ = std::make_unique<dbChangeWatch>(database_);
  followTimer = new QTimer(this);
  connect(followTimer, &QTimer::timeout, this, &TEventListForm::followOtherWorkstations);
  followTimer->start(1000);
}

void TEventListForm::followOtherWorkstations() {
  if (!changes_) return;
  // Never under the editor, a question or a message: the news waits (it
  // stays in the watch) until the window on top closes.
  const QWidget* modal = QApplication::activeModalWidget();
  if ((modal && modal != this) || QApplication::activePopupWidget()) return;
  bool listed = false;
  for (const std::string& table : changes_->take()) listed = listed || table == "Event" || table == "*";
  if (!listed) return;

  const int row = selectedRow();
  const db_oid kept = row >= 0 ? eventIds_[static_cast<std::size_t>(row)] : 0;
  const int scroll = grid->verticalScrollBar()->value();
  fillGrid();
  database_.commit();
  // The selected event stays selected wherever it is now; one removed
  // elsewhere leaves nothing selected rather than its neighbour.
  const auto found = std::find(eventIds_.begin(), eventIds_.end(), kept);
  if (kept != 0 && found != eventIds_.end()) {
    grid->selectRows({static_cast<int>(found - eventIds_.begin())});
  } else {
    grid->clearRowSelection();
  }
  grid->verticalScrollBar()->setValue(scroll);
}
