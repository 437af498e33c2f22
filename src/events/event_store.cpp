/*
 * Carries out the event windows' writes. Each write opens a cursor, sets the version the window
 * showed, writes, and ends through commitChange, which commits, or rolls back and tells the user.
 * editStoredEvent loops over the modal editor and uses loadStoredEvent to refresh it after another
 * workstation's change.
 */
#include "events/event_store.h"

#include "events/event_form.h"
#include "platform/modal.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

namespace events {

namespace {

const QString changedElsewhereMessage() { return QStringLiteral("资料已被其他用户更改, 请重新读取."); }

}  // namespace

bool commitChange(vortlDatabase& database, bool written, const QString& failure, QWidget* owner) {
  // When nothing was written, commit is never attempted.
  if (written && database.commit()) return true;
  database.rollback();
  showMessage(failure, owner);
  return false;
}

bool loadStoredEvent(vortlDatabase& database, const dbReference<Event>& event, TEventForm& editor,
                     std::int64_t& version) {
  dbCursor<Event> cursor(dbCursorViewOnly, &database);
  const Event* stored = cursor.at(event);
  if (!stored) return false;
  editor.loadEvent(*stored);
  version = cursor.currentVersion();
  return true;
}

void editStoredEvent(vortlDatabase& database, TEventForm& editor, const dbReference<Event>& event,
                     std::int64_t version, QWidget* owner) {
  database.commit();  // no lock is held while the editor waits
  while (platform::showModal(editor) == QDialog::Accepted) {
    // Each OK opens a fresh update cursor, since the previous transaction was already committed or
    // rolled back.
    dbCursor<Event> cursor(dbCursorForUpdate, &database);
    Event* record = cursor.at(event);
    if (!record) {
      commitChange(database, false, QStringLiteral("此事项已被删除."), owner);
      return;
    }
    // The event as the editor showed it: a save over another
    // workstation's change is refused.
    cursor.setCurrentVersion(version);
    editor.storeEvent(*record);
    if (cursor.update()) {
      if (commitChange(database, true, QStringLiteral("事项储存失败."), owner)) return;
      // The commit failed and was rolled back; the editor is shown again with what was typed.
      continue;
    }
    // A refusal not caused by another workstation is reported, and the editor is shown again
    // unchanged.
    if (!database.changedElsewhere()) {
      commitChange(database, false, QStringLiteral("事项储存失败."), owner);
      continue;
    }
    // Nothing was written: the editor shows the event as it is now.
    commitChange(database, false, changedElsewhereMessage(), owner);
    // Reloading replaces what was typed and takes the new version, so the next OK writes over the
    // current event.
    const bool stillThere = loadStoredEvent(database, event, editor, version);
    // Ends the read before the editor waits again.
    database.commit();
    if (!stillThere) {
      showMessage(QStringLiteral("此事项已被删除."), owner);
      return;
    }
  }
}

bool insertEvent(vortlDatabase& database, const Event& event, QWidget* owner) {
  {
    // Scoped so the read cursor closes before the insert.
    dbCursor<Customer> customer(dbCursorViewOnly, &database);
    if (!customer.at(event.customer)) {
      commitChange(database, false, QStringLiteral("此资料已被删除."), owner);
      return false;
    }
  }
  // A null reference from insert counts as a failed write.
  const bool inserted = !database.insert(event).isNull();
  return commitChange(database, inserted, QStringLiteral("事项储存失败."), owner);
}

bool removeStoredEvent(vortlDatabase& database, const dbReference<Event>& event, std::int64_t version,
                       QWidget* owner) {
  dbCursor<Event> cursor(dbCursorForUpdate, &database);
  if (!cursor.at(event)) {  // an event already gone is as good as removed
    database.commit();
    return true;
  }
  cursor.setCurrentVersion(version);
  // A version mismatch makes remove fail, so an event changed elsewhere is kept.
  if (cursor.remove()) return commitChange(database, true, QStringLiteral("事项删除失败."), owner);
  const bool elsewhere = database.changedElsewhere();
  commitChange(database, false, elsewhere ? changedElsewhereMessage() : QStringLiteral("事项删除失败."), owner);
  return false;
}

}  // namespace events
