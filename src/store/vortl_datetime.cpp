#include "store/vortl_datetime.h"

#include <cmath>
#include <ctime>

namespace {

// Days between 30 December 1899, day 0 of the stamp, and 1 January 1970.
constexpr std::int64_t kUnixEpochDay = 25569;
constexpr std::int64_t kMillisecondsPerDay = 86400000;

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {y + (m <= 2), m, d};
}

// The stamp's whole day counts the date; the magnitude of its fraction is
// the time of day (so -1.25 is 29 December 1899, 6 o'clock).
std::int64_t dayOf(double stamp) { return static_cast<std::int64_t>(std::trunc(stamp)); }

std::int64_t millisecondOfDay(double stamp) {
  double fraction = std::fabs(stamp - std::trunc(stamp));
  auto ms = static_cast<std::int64_t>(std::llround(fraction * kMillisecondsPerDay));
  return ms >= kMillisecondsPerDay ? kMillisecondsPerDay - 1 : ms;
}

Civil civilOf(double stamp) { return civilFromDays(dayOf(stamp) - kUnixEpochDay); }

}  // namespace

vortlTDateTime vortlTDateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
  double date = static_cast<double>(daysFromCivil(year, month, day) + kUnixEpochDay);
  double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return vortlTDateTime(date >= 0 ? date + time : date - time);
}

vortlTDateTime vortlTDateTime::now() {
  std::time_t seconds = std::time(nullptr);
  std::tm t{};
  localtime_r(&seconds, &t);
  return fromParts(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

int4 vortlTDateTime::year() const { return static_cast<int4>(civilOf(stamp).year); }
int4 vortlTDateTime::month() const { return civilOf(stamp).month; }
int4 vortlTDateTime::day() const { return civilOf(stamp).day; }

int4 vortlTDateTime::dayOfYear() const {
  double newYear = static_cast<double>(daysFromCivil(civilOf(stamp).year, 1, 1) + kUnixEpochDay);
  // nearbyint rounds a half to the even neighbour in the default mode.
  return static_cast<int4>(std::nearbyint(stamp - newYear + 1.0));
}

int4 vortlTDateTime::dayOfWeek() const {
  std::int64_t days = dayOf(stamp) - kUnixEpochDay;  // 1 January 1970 was a Thursday
  return static_cast<int4>(((days % 7) + 7 + 4) % 7 + 1);
}

int4 vortlTDateTime::hour() const { return static_cast<int4>(millisecondOfDay(stamp) / 3600000); }
int4 vortlTDateTime::minute() const { return static_cast<int4>(millisecondOfDay(stamp) / 60000 % 60); }
int4 vortlTDateTime::second() const { return static_cast<int4>(millisecondOfDay(stamp) / 1000 % 60); }

std::string vortlTDateTime::ascent(const char* field) { return std::string(field) + ".stamp"; }
std::string vortlTDateTime::descent(const char* field) { return std::string(field) + ".stamp desc"; }

dbQuery& vortlTDateTime::between(dbQuery& query, const char* field, const vortlTDateTime& from,
                                 const vortlTDateTime& till) {
  query.add(ascent(field) + " between");
  query.bind(from.stamp);
  query.add("and");
  query.bind(till.stamp);
  return query;
}

bool vortlTDateTime::dayRange(std::int64_t year, std::int64_t month, std::int64_t day, double& low,
                              double& high) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const double date = static_cast<double>(daysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) +
                                          kUnixEpochDay);
  // Day D holds the stamps whose whole part is D: [D, D + 1) from day 0 on,
  // (D - 1, D] before it, and both sides of 0 for day 0 itself.
  low = date > 0 ? date : date - 1;
  high = date + 1;
  return true;
}

// The same parts as PostgreSQL expressions over the stamp $1: the date is
// day 0 (30 December 1899) plus the stamp's whole days; round() of a
// double rounds a half to the even neighbour there too.
#define BRISKO_PG_DATE "(date '1899-12-30' + trunc($1)::integer)"
#define BRISKO_PG_MILLISECOND "least(floor(abs($1 - trunc($1)) * 86400000 + 0.5)::bigint, 86399999)"

void vortlTDateTime::describe(dbStructFields<vortlTDateTime>& fields) {
  fields.typeName("vortlTDateTime")
      .component("stamp", &vortlTDateTime::stamp, HASHED | INDEXED)
      .dayRange(&vortlTDateTime::dayRange)
      .method("year", &vortlTDateTime::year, "extract(year FROM " BRISKO_PG_DATE ")::bigint")
      .method("month", &vortlTDateTime::month, "extract(month FROM " BRISKO_PG_DATE ")::bigint")
      .method("day", &vortlTDateTime::day, "extract(day FROM " BRISKO_PG_DATE ")::bigint")
      .method("dayOfYear", &vortlTDateTime::dayOfYear,
              "round($1 - (date_trunc('year', " BRISKO_PG_DATE ")::date - date '1899-12-30') + 1)::bigint")
      .method("dayOfWeek", &vortlTDateTime::dayOfWeek, "(((trunc($1)::bigint - 25569) % 7) + 7 + 4) % 7 + 1")
      .method("hour", &vortlTDateTime::hour, BRISKO_PG_MILLISECOND " / 3600000")
      .method("minute", &vortlTDateTime::minute, BRISKO_PG_MILLISECOND " / 60000 % 60")
      .method("second", &vortlTDateTime::second, BRISKO_PG_MILLISECOND " / 1000 % 60");
}
#undef BRISKO_PG_DATE
#undef BRISKO_PG_MILLISECOND
