/*
 * Pins how the two stored time types read their calendar parts. A vortlTDateTime stamp counts days
 * from 30 December 1899, with the time of day as the fraction of a day. A dbDateTime is read in
 * local time. The unset value of both is -1.
 */
#include <gtest/gtest.h>

#include "store/vortl_datetime.h"

TEST(VortlTDateTime, CalendarPartsOfTheStamp) {
  EXPECT_EQ(vortlTDateTime().stamp, -1.0);
  EXPECT_EQ(vortlTDateTime(0.0).year(), 1899);
  EXPECT_EQ(vortlTDateTime(0.0).month(), 12);
  EXPECT_EQ(vortlTDateTime(0.0).day(), 30);

  vortlTDateTime t = vortlTDateTime::fromParts(2024, 2, 29, 13, 45, 30);
  EXPECT_EQ(t.year(), 2024);
  EXPECT_EQ(t.month(), 2);
  EXPECT_EQ(t.day(), 29);
  EXPECT_EQ(t.hour(), 13);
  EXPECT_EQ(t.minute(), 45);
  EXPECT_EQ(t.second(), 30);
  // 45352 whole days after day 0 is 1 March 2024.
  EXPECT_EQ(vortlTDateTime(45352.0).year(), 2024);  // 1 March 2024
  EXPECT_EQ(vortlTDateTime(45352.0).month(), 3);
  // 999 ms after the second are dropped, not rounded up.
  EXPECT_EQ(vortlTDateTime(t.stamp + 0.999 / 86400.0).second(), 30);
}

TEST(VortlTDateTime, DayOfWeekAndDayOfYear) {
  // Days of the week run from Sunday as 1 to Saturday as 7, and day 0 falls on a Saturday.
  EXPECT_EQ(vortlTDateTime::fromParts(2024, 3, 17).dayOfWeek(), 1);  // a Sunday
  EXPECT_EQ(vortlTDateTime::fromParts(2024, 3, 23).dayOfWeek(), 7);  // a Saturday
  EXPECT_EQ(vortlTDateTime::fromParts(1899, 12, 30).dayOfWeek(), 7);
  EXPECT_EQ(vortlTDateTime::fromParts(2024, 1, 1).dayOfYear(), 1);
  EXPECT_EQ(vortlTDateTime::fromParts(2024, 12, 31).dayOfYear(), 366);
  EXPECT_EQ(vortlTDateTime::fromParts(2023, 12, 31).dayOfYear(), 365);
  // Noon is half a day: rounded to the even neighbour.
  EXPECT_EQ(vortlTDateTime::fromParts(2024, 1, 1, 12).dayOfYear(), 2);
  // 2 January at noon stays on day 2, while one hour later it rounds up to day 3.
  EXPECT_EQ(vortlTDateTime::fromParts(2024, 1, 2, 12).dayOfYear(), 2);
  EXPECT_EQ(vortlTDateTime::fromParts(2024, 1, 2, 13).dayOfYear(), 3);
}

TEST(DbDateTime, LocalPartsAndTheUnsetStamp) {
  dbDateTime d(2024, 3, 17, 8, 30, 5);
  EXPECT_EQ(d.year(), 2024);
  EXPECT_EQ(d.month(), 3);
  EXPECT_EQ(d.day(), 17);
  EXPECT_EQ(d.dayOfWeek(), 1);
  // 31 days of January plus 29 of leap February plus 17 gives 77.
  EXPECT_EQ(d.dayOfYear(), 77);
  EXPECT_EQ(d.hour(), 8);
  EXPECT_EQ(d.minute(), 30);
  EXPECT_EQ(d.second(), 5);
  // A default stamp of -1 also reads back as year -1 rather than as a calendar date.
  EXPECT_EQ(dbDateTime().stamp, -1);
  EXPECT_EQ(dbDateTime().year(), -1);
  // currentDate carries no time of day, so its hour is 0.
  EXPECT_EQ(dbDateTime::currentDate().hour(), 0);
}
