// Ending a change of the event windows: the write and its commit either
// both succeed, or the transaction is rolled back and the user is told.
#pragma once

#include <QString>

class QWidget;
class vortlDatabase;

namespace events {

// Commits when `written` is true; otherwise, or when the commit fails,
// rolls back and shows `failure`. True when the change is durable.
bool commitChange(vortlDatabase& database, bool written, const QString& failure, QWidget* owner);

}  // namespace events
