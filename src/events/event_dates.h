// The dates of events as the windows show and store them. An event's date
// is a day: it is stored at 00:00 of that day, and a range of days runs
// from 00:00:00 of the first to 23:59:59 of the last, so an event is found
// on its own day whatever time of day its stamp carries. A reminder is a
// day too (store/reminder_day.h), whatever the time zone.
#pragma once

#include <QDate>
#include <QString>

#include "store/vortl_datetime.h"

namespace events {

// 00:00:00 and 23:59:59 of the day.
vortlTDateTime startOfEventDay(const QDate& day);
vortlTDateTime endOfEventDay(const QDate& day);
// The calendar day of a stamp; an unset stamp gives an invalid date.
QDate eventDay(const vortlTDateTime& date);

// A day in the system's short date format.
QString shortDateText(const QDate& day);

}  // namespace events
