/*
 * Implements dbDateTime, a count of seconds since the epoch in which -1 means no value, converted
 * through the C library's local time. Every part accessor goes through localParts and returns -1
 * for an unset or unconvertible stamp. describe registers the stamp column and each part as a
 * method with a matching PostgreSQL expression, and dayRange gives queries a stamp interval around
 * one calendar day.
 */
#include "objstore/datetime.h"

#include "objstore/query.h"

dbDateTime::dbDateTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;  // let the C library decide summer time
  // mktime normalizes fields that are out of range (day 32 of January becomes 1 February) and
  // returns -1 when it cannot convert, the value localParts treats as unset.
  stamp = static_cast<std::int64_t>(std::mktime(&parts));
}

dbDateTime dbDateTime::current() { return dbDateTime(static_cast<std::int64_t>(std::time(nullptr))); }

dbDateTime dbDateTime::currentDate() {
  dbDateTime now = current();
  std::tm parts{};
  now.localParts(parts);
  // Keeps only the local year, month and day of now.
  return dbDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

bool dbDateTime::localParts(std::tm& parts) const {
  if (stamp == -1) return false;
  std::time_t seconds = static_cast<std::time_t>(stamp);
  // localtime_r writes into the caller's parts instead of a shared buffer.
  return localtime_r(&seconds, &parts) != nullptr;
}

// Each expansion defines one accessor returning -1 when the stamp has no local parts.
#define BRISKO_LOCAL_PART(name, expression) \
  int4 dbDateTime::name() const {           \
    std::tm t{};                            \
    return localParts(t) ? (expression) : -1; \
  }
BRISKO_LOCAL_PART(year, t.tm_year + 1900)
BRISKO_LOCAL_PART(month, t.tm_mon + 1)
BRISKO_LOCAL_PART(day, t.tm_mday)
BRISKO_LOCAL_PART(dayOfYear, t.tm_yday + 1)
BRISKO_LOCAL_PART(dayOfWeek, t.tm_wday + 1)
BRISKO_LOCAL_PART(hour, t.tm_hour)
BRISKO_LOCAL_PART(minute, t.tm_min)
BRISKO_LOCAL_PART(second, t.tm_sec)
#undef BRISKO_LOCAL_PART

std::string dbDateTime::ascent(const char* field) { return std::string(field) + ".stamp"; }
// Order-by text on the stamp component, e.g. "created" gives "created.stamp desc".
std::string dbDateTime::descent(const char* field) { return std::string(field) + ".stamp desc"; }

// Builds "field.stamp between ? and ?" with the two stamps bound, so both ends are included.
dbQuery& dbDateTime::between(dbQuery& query, const char* field, const dbDateTime& from,
                             const dbDateTime& till) {
  query.add(ascent(field) + " between");
  query.bind(from.stamp);
  query.add("and");
  query.bind(till.stamp);
  return query;
}

bool dbDateTime::dayRange(std::int64_t year, std::int64_t month, std::int64_t day, double& low,
                          double& high) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const dbDateTime first(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
  // day + 1 relies on mktime's normalization: 31 December 2023 plus one gives 1 January 2024.
  const dbDateTime next(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day) + 1);
  if (!first.isValid() || !next.isValid()) return false;
  // Both bounds are widened by one hour: with first at 0 and next at 86400, low is -3600 and high
  // is 90000.
  low = static_cast<double>(first.stamp - 3600);
  high = static_cast<double>(next.stamp + 3600);
  return true;
}

// On PostgreSQL the parts come from the stamp in the session's time zone,
// which the engine sets to the workstation's own.
#define BRISKO_PG_PART(expression) "CASE WHEN $1 = -1 THEN -1 ELSE " expression " END"
// The CASE keeps -1 as -1, as the C++ accessors do.
#define BRISKO_PG_FIELD(field) BRISKO_PG_PART("extract(" field " FROM to_timestamp($1))::bigint")

// dayOfWeek adds 1 because PostgreSQL counts Sunday as 0, matching tm_wday + 1; second is floored
// because extract can return a fraction.
void dbDateTime::describe(dbStructFields<dbDateTime>& fields) {
  fields.typeName("dbDateTime")
      .component("stamp", &dbDateTime::stamp, HASHED | INDEXED)
      .dayRange(&dbDateTime::dayRange)
      .method("year", &dbDateTime::year, BRISKO_PG_FIELD("year"))
      .method("month", &dbDateTime::month, BRISKO_PG_FIELD("month"))
      .method("day", &dbDateTime::day, BRISKO_PG_FIELD("day"))
      .method("dayOfYear", &dbDateTime::dayOfYear, BRISKO_PG_FIELD("doy"))
      .method("dayOfWeek", &dbDateTime::dayOfWeek, BRISKO_PG_PART("extract(dow FROM to_timestamp($1))::bigint + 1"))
      .method("hour", &dbDateTime::hour, BRISKO_PG_FIELD("hour"))
      .method("minute", &dbDateTime::minute, BRISKO_PG_FIELD("minute"))
      .method("second", &dbDateTime::second,
              BRISKO_PG_PART("floor(extract(second FROM to_timestamp($1)))::bigint"));
}
#undef BRISKO_PG_FIELD
#undef BRISKO_PG_PART
