/*
 * Swaps TZ for a scope and restores it afterwards, unsetting it if it was unset; tzset makes each
 * change take effect.
 */
#include "support/time_zone.h"

#include <QtGlobal>
#include <ctime>

TimeZoneScope::TimeZoneScope(const char* zone)
    : hadZone_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
  qputenv("TZ", zone);
  tzset();
}

TimeZoneScope::~TimeZoneScope() {
  if (hadZone_) {
    qputenv("TZ", previous_);
  } else {
    qunsetenv("TZ");
  }
  tzset();
}
