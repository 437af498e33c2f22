/*
 * Converts between calendar days and Event.alertDate stamps. A day becomes whole days since 1970,
 * taken from its Julian day, times 86400 seconds. A stamp maps back through floor division, so
 * days before 1970 keep their own day.
 */
#include "store/reminder_day.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// QDate's Julian day of 1 January 1970.
constexpr std::int64_t kUnixEpochJulianDay = 2440588;

// Rounds towards minus infinity, so a day before 1970 keeps its own day.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  // Example: -1 / 86400 truncates to 0, and 0 > -1, so the result is -1, which is 31 December
  // 1969.
  return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace

dbDateTime reminderStamp(const QDate& day) {
  if (!day.isValid()) return dbDateTime(0);
  return dbDateTime((day.toJulianDay() - kUnixEpochJulianDay) * kSecondsPerDay);
}

// Stamp 0 and an invalid stamp both count as no reminder.
bool hasReminder(const dbDateTime& stamp) { return stamp.stamp != 0 && stamp.isValid(); }

QDate reminderDay(const dbDateTime& stamp) {
  if (!hasReminder(stamp)) return QDate();
  return QDate::fromJulianDay(floorDiv(stamp.stamp, kSecondsPerDay) + kUnixEpochJulianDay);
}

QDate localDayOfMoment(const dbDateTime& moment) {
  if (!moment.isValid()) return QDate();
  return QDate(moment.year(), moment.month(), moment.day());
}
