// vortlTDateTime: the program's own date type, a count of days since
// 30 December 1899 whose fraction is the time of day (the calendar of the
// user interface's date controls). -1.0 means not set. The parts are plain
// calendar arithmetic on the number: no time zone is involved.
#pragma once

#include <string>

#include "objstore/objstore.h"

class vortlTDateTime {
 public:
  real8 stamp = -1.0;

  vortlTDateTime() = default;
  explicit vortlTDateTime(real8 value) : stamp(value) {}
  // month 1..12
  static vortlTDateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                  int second = 0);
  // The local date and time now.
  static vortlTDateTime now();

  bool isSet() const { return stamp != -1.0; }

  int4 year() const;
  int4 month() const;  // 1..12
  int4 day() const;    // 1..31
  // stamp minus 1 January of its year, plus one, rounded to the nearest whole
  // number (a half to the even neighbour).
  int4 dayOfYear() const;
  int4 dayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
  int4 hour() const;
  int4 minute() const;
  int4 second() const;  // milliseconds dropped

  bool operator==(const vortlTDateTime& o) const { return stamp == o.stamp; }
  bool operator!=(const vortlTDateTime& o) const { return stamp != o.stamp; }
  bool operator<(const vortlTDateTime& o) const { return stamp < o.stamp; }

  // Query builders over a field of this type, e.g. "transDate":
  //   ascent("transDate") is the ordering key "transDate.stamp";
  //   between(q, "transDate", from, till) appends
  //   "transDate.stamp between" from "and" till, both bound as real8.
  static std::string ascent(const char* field);
  static std::string descent(const char* field);
  static dbQuery& between(dbQuery& query, const char* field, const vortlTDateTime& from,
                          const vortlTDateTime& till);

  // The stamps that fall on year-month-day; false for a date out of the
  // calendar's reach. Lets the store answer a year, month and day condition
  // from the stamp's index.
  static bool dayRange(std::int64_t year, std::int64_t month, std::int64_t day, double& low, double& high);

  DB_STRUCT(vortlTDateTime);
};
