// Ending a change of the event windows: the write and its commit either
// both succeed, or the transaction is rolled back and the user is told.
//
// Several workstations may share the database: a change or removal names
// the version of the event the window showed (dbAnyCursor::currentVersion),
// and one that another workstation changed or removed since is refused with
// "资料已被其他用户更改, 请重新读取.", nothing written, and the window shows
// the event as it is now.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;
class TEventForm;
class vortlDatabase;
struct Customer;
struct Event;
template <class T>
class dbReference;

namespace events {

// Commits when `written` is true; otherwise, or when the commit fails,
// rolls back and shows `failure`. True when the change is durable.
bool commitChange(vortlDatabase& database, bool written, const QString& failure, QWidget* owner);

// Fills the editor from the stored event and gives the version it showed;
// false when the event is gone. Ends nothing: the caller commits.
bool loadStoredEvent(vortlDatabase& database, const dbReference<Event>& event, TEventForm& editor,
                     std::int64_t& version);

// Shows the editor (filled by loadStoredEvent, which gave `version`) until
// it is cancelled or what it holds is stored into the event and committed;
// a failure is told and the editor shown again with what was typed. A save
// over another workstation's change shows the event as stored now; an event
// removed meanwhile is told and the editor closes.
void editStoredEvent(vortlDatabase& database, TEventForm& editor, const dbReference<Event>& event,
                     std::int64_t version, QWidget* owner);

// Adds the event (its customer set) and commits; a customer that another
// workstation removed meanwhile gets no event ("此资料已被删除."). True when
// the event is stored.
bool insertEvent(vortlDatabase& database, const Event& event, QWidget* owner);

// Removes the event as the window showed it (`version`) and commits. An
// event already gone is as good as removed; one changed elsewhere since is
// kept and the user told. True when the event is gone.
bool removeStoredEvent(vortlDatabase& database, const dbReference<Event>& event, std::int64_t version,
                       QWidget* owner);

}  // namespace events
