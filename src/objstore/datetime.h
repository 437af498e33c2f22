// dbDateTime: a moment as whole seconds since 1 January 1970 (UTC), -1 when
// not set. Its query methods give the parts of the moment in local time.
// The stamp is a 64-bit integer, so dates after 2038 do not overflow.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "objstore/descriptor.h"

class dbQuery;

class dbDateTime {
 public:
  std::int64_t stamp = -1;

  dbDateTime() = default;
  explicit dbDateTime(std::int64_t seconds) : stamp(seconds) {}
  // A local date and time; month 1..12.
  dbDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  static dbDateTime current();
  // Local midnight of today.
  static dbDateTime currentDate();

  bool isValid() const { return stamp != -1; }
  std::int64_t asTime() const { return stamp; }

  // Parts in local time; -1 when the stamp is not set.
  int4 year() const;
  int4 month() const;      // 1..12
  int4 day() const;        // 1..31
  int4 dayOfYear() const;  // 1..366
  int4 dayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
  int4 hour() const;
  int4 minute() const;
  int4 second() const;

  bool operator==(const dbDateTime& o) const { return stamp == o.stamp; }
  bool operator!=(const dbDateTime& o) const { return stamp != o.stamp; }
  bool operator<(const dbDateTime& o) const { return stamp < o.stamp; }

  // Query builders over a field of this type, e.g. "transDate":
  //   ascent("transDate") is "transDate.stamp", descent adds " desc";
  //   between(q, "transDate", from, till) appends
  //   "transDate.stamp between" from "and" till to q, both bound.
  static std::string ascent(const char* field);
  static std::string descent(const char* field);
  static dbQuery& between(dbQuery& query, const char* field, const dbDateTime& from,
                          const dbDateTime& till);

  // The stamps of the local day year-month-day, with an hour to spare on
  // each side for summer-time changes; false for a date out of the
  // calendar's reach. Lets the store answer a year, month and day condition
  // from the stamp's index.
  static bool dayRange(std::int64_t year, std::int64_t month, std::int64_t day, double& low, double& high);

  DB_STRUCT(dbDateTime);

 private:
  bool localParts(std::tm& parts) const;
};
