// Runs part of a test in another time zone: sets TZ and calls tzset, so the
// C library and Qt compute local times in that zone until the scope ends,
// which puts the zone back as it was.
//
//   { TimeZoneScope shanghai("Asia/Shanghai"); ... }
#pragma once

#include <QByteArray>

class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone);
  ~TimeZoneScope();
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  bool hadZone_;
  QByteArray previous_;
};
