#include "events/event_store.h"

#include "events/event_form.h"
#include "platform/modal.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

namespace events {

bool commitChange(vortlDatabase& database, bool written, const QString& failure, QWidget* owner) {
  if (written && database.commit()) return true;
  database.rollback();
  showMessage(failure, owner);
  return false;
}

void editStoredEvent(vortlDatabase& database, TEventForm& editor, const dbReference<Event>& event,
                     QWidget* owner) {
  database.commit();  // no lock is held while the editor waits
  while (platform::showModal(editor) == QDialog::Accepted) {
    dbCursor<Event> cursor(dbCursorForUpdate, &database);
    Event* record = cursor.at(event);
    if (!record) {
      commitChange(database, false, QStringLiteral("此事项已被删除."), owner);
      return;
    }
    editor.storeEvent(*record);
    if (commitChange(database, cursor.update(), QStringLiteral("事项储存失败."), owner)) return;
  }
}

}  // namespace events
