// The day of an event's reminder as Event.alertDate stores it. A reminder
// is a calendar day, not a moment: its stamp is 00:00 UTC of that day in
// seconds since 1970 (a whole number of days), so the day read back is the
// same in every time zone. Stamp 0 means no reminder, as it always has
// (1 January 1970 therefore cannot be a reminder day).
#pragma once

#include <QDate>

#include "objstore/datetime.h"

// The stamp of the day; stamp 0 (no reminder) for an invalid date.
dbDateTime reminderStamp(const QDate& day);

// The day of a stamp; invalid when there is no reminder (stamp 0, or a
// stamp never set).
QDate reminderDay(const dbDateTime& stamp);

// True when the stamp holds a reminder.
bool hasReminder(const dbDateTime& stamp);

// The local calendar day of a moment. Files of schema version 5 and before
// stored a reminder as the moment its day began in the local time zone;
// this is the day such a stamp meant where it was written.
QDate localDayOfMoment(const dbDateTime& moment);
