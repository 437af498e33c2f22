#include "events/event_store.h"

#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

namespace events {

bool commitChange(vortlDatabase& database, bool written, const QString& failure, QWidget* owner) {
  if (written && database.commit()) return true;
  database.rollback();
  showMessage(failure, owner);
  return false;
}

}  // namespace events
