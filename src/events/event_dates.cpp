/*
 * Converts between calendar days and stored stamps: a day's first and last second, the day a stamp
 * falls on, and a day as short locale text.
 */
#include "events/event_dates.h"

#include <QLocale>

namespace events {

vortlTDateTime startOfEventDay(const QDate& day) {
  return vortlTDateTime::fromParts(day.year(), day.month(), day.day());
}

vortlTDateTime endOfEventDay(const QDate& day) {
  return vortlTDateTime::fromParts(day.year(), day.month(), day.day(), 23, 59, 59);
}

QDate eventDay(const vortlTDateTime& date) {
  if (!date.isSet()) return QDate();
  return QDate(date.year(), date.month(), date.day());
}

QString shortDateText(const QDate& day) { return QLocale().toString(day, QLocale::ShortFormat); }

}  // namespace events
