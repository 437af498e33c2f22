// A condition on the year, month and day of a date finds exactly the rows
// whose date methods say so, whatever the shape of the condition: the
// store's shortcut through the stamp's index must never add or lose a row.
// Checked on the edges of days, before the stamp's day 0, on a day whose
// local midnight does not exist, and on dates out of the calendar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

// Runs the test in a time zone whose summer time began at midnight
// (4 November 2018 had no 00:00 in São Paulo).
struct ZoneScope {
  std::string old;
  bool had = false;
  explicit ZoneScope(const char* zone) {
    if (const char* value = std::getenv("TZ")) {
      old = value;
      had = true;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

struct Day {
  int year, month, day;
};

std::vector<Day> askedDays() {
  return {{2018, 11, 4}, {2018, 11, 3}, {2018, 11, 5}, {2024, 2, 29}, {2024, 2, 31}, {2024, 3, 2},
          {1899, 12, 30}, {1899, 12, 29}, {1899, 12, 28}, {1970, 1, 1}, {2024, 13, 1}, {0, 1, 1}};
}

}  // namespace

class DayConditions : public ::testing::TestWithParam<Engine> {};

TEST_P(DayConditions, SameRowsAsTheDateMethods) {
  ZoneScope zone("America/Sao_Paulo");
  StoreFixture f(GetParam());
  Customer owner;
  owner.id = 1;
  const dbReference<Customer> customer = f.db.insert(owner);

  // Moments around the asked days, in both date types.
  std::vector<dbDateTime> alerts;
  for (const Day& d : {Day{2018, 11, 3}, Day{2018, 11, 4}, Day{2018, 11, 5}, Day{2024, 2, 29}, Day{2024, 3, 1},
                       Day{2024, 3, 2}, Day{1970, 1, 1}}) {
    const dbDateTime midnight(d.year, d.month, d.day);
    for (std::int64_t offset : {-1, 0, 1, 3600, 86399, 86400}) alerts.push_back(dbDateTime(midnight.stamp + offset));
  }
  alerts.push_back(dbDateTime(0));
  alerts.push_back(dbDateTime());
  std::vector<vortlTDateTime> dates;
  for (double stamp : {-2.0, -1.75, -1.25, -1.0, -0.5, 0.0, 0.25, 0.999, 1.0, 43525.0, 43524.99999, 45351.5,
                       45352.0, 45353.99, 45352.0 - 1e-9}) {
    dates.push_back(vortlTDateTime(stamp));
  }
  const std::size_t count = std::max(alerts.size(), dates.size());
  for (std::size_t i = 0; i < count; ++i) {
    Event e;
    e.customer = customer;
    e.alertDate = alerts[i % alerts.size()];
    e.transDate = dates[i % dates.size()];
    f.db.insert(e);
  }
  ASSERT_TRUE(f.db.commit());

  dbCursor<Event> all(&f.db);
  ASSERT_EQ(all.select(), static_cast<int>(count));
  std::vector<Event> rows;
  for (Event* e = all.first(); e; e = all.next()) rows.push_back(*e);

  for (const Day& d : askedDays()) {
    const int y = d.year, m = d.month, day = d.day;
    int alertsExpected = 0, datesExpected = 0;
    for (const Event& e : rows) {
      alertsExpected += e.alertDate.year() == y && e.alertDate.month() == m && e.alertDate.day() == day;
      datesExpected += e.transDate.year() == y && e.transDate.month() == m && e.transDate.day() == day;
    }
    const std::string label = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(day);
    struct Form {
      const char* shape;
      dbQuery query;
      int expected;
    };
    dbQuery byParts, reordered, grouped, literal, withOr, dateParts, negated;
    byParts = "alertDate.year=", y, "and alertDate.month=", m, "and alertDate.day=", day;
    reordered = "alertDate.day=", day, "and status=0 and alertDate.year=", y, "and alertDate.month=", m;
    grouped = "(alertDate.year=", y, "and alertDate.month=", m, ") and", day, "= alertDate.day";
    literal = "alertDate.year=" + std::to_string(y) + " and alertDate.month=" + std::to_string(m) +
              " and alertDate.day=" + std::to_string(day);
    withOr = "alertDate.year=", y, "and alertDate.month=", m, "and (alertDate.day=", day, "or status=9)";
    dateParts = "transDate.day=", day, "and transDate.month=", m, "and transDate.year=", y;
    negated = "not (transDate.day=", day, "and transDate.month=", m, "and transDate.year=", y, ")";
    const Form forms[] = {
        {"bound parts", byParts, alertsExpected},
        {"reordered, with another test", reordered, alertsExpected},
        {"grouped, number on the left", grouped, alertsExpected},
        {"literal numbers", literal, alertsExpected},
        {"day under an or", withOr, alertsExpected},
        {"the program's own date type", dateParts, datesExpected},
        {"negated", negated, static_cast<int>(count) - datesExpected},
    };
    for (const Form& form : forms) {
      dbCursor<Event> cursor(&f.db);
      EXPECT_EQ(cursor.select(form.query), form.expected) << label << ": " << form.shape;
    }
    dbQuery owners;
    owners = "exists i: (events[i].transDate.day=", day, "and events[i].transDate.month=", m,
             "and events[i].transDate.year=", y, ")";
    dbCursor<Customer> customers(&f.db);
    EXPECT_EQ(customers.select(owners), datesExpected > 0 ? 1 : 0) << label << ": exists";
  }
  // The asked days do find rows: the comparison above is not empty against empty.
  dbCursor<Event> cursor(&f.db);
  dbQuery missingMidnight;
  missingMidnight = "alertDate.year=", 2018, "and alertDate.month=", 11, "and alertDate.day=", 4;
  EXPECT_GT(cursor.select(missingMidnight), 3);
  f.db.commit();
}

BRISKO_ON_EVERY_ENGINE(DayConditions);
