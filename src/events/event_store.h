// Ending a change of the event windows: the write and its commit either
// both succeed, or the transaction is rolled back and the user is told.
#pragma once

#include <QString>

class QWidget;
class TEventForm;
class vortlDatabase;
struct Event;
template <class T>
class dbReference;

namespace events {

// Commits when `written` is true; otherwise, or when the commit fails,
// rolls back and shows `failure`. True when the change is durable.
bool commitChange(vortlDatabase& database, bool written, const QString& failure, QWidget* owner);

// Shows the editor (already filled from the event) until it is cancelled or
// what it holds is stored into the event and committed; a failure is told
// and the editor shown again with what was typed.
void editStoredEvent(vortlDatabase& database, TEventForm& editor, const dbReference<Event>& event,
                     QWidget* owner);

}  // namespace events
