// The event search and the start-up reminders over 100,000 customers with
// 10 events each. The search by month and by date range runs through the
// object store and, as the baseline, as hand-written SQL (EXISTS over the
// indexed owner column) on the same file, reading the same columns; the
// store should cost at most half as much again. The reminder collection
// (today's birthdays, the events due today and the missed reminders of
// unfinished events) should take under 100 ms.
#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "events/alert_form.h"
#include "events/event_queries.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/reminder_day.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

namespace {

constexpr int kCustomers = 100000;
constexpr int kEventsEach = 10;
// Five runs per measure; median then takes the third of the five sorted times.
constexpr int kRuns = 5;
// A fixed today keeps the birthday, due-event and missed-reminder counts the same on whatever day
// the bench runs.
const QDate kToday(2024, 5, 12);

// Turns the UTF-8 literals into the program's narrow text through the UI conversion.
std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

void fillDatabase() {
  vortlDatabase& database = briskoDatabase();
  const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
  const char* titles[] = {"报价", "维修", "送货", "合约续期", "投诉", "回访", "付款", "样品"};
  std::mt19937 random(17);
  // The event dates are drawn between these two stamps, taken as whole numbers, so every transDate
  // is a whole stamp.
  const int firstDay = static_cast<int>(vortlTDateTime::fromParts(2015, 1, 1).stamp);
  const int lastDay = static_cast<int>(vortlTDateTime::fromParts(2024, 12, 31).stamp);
  for (int i = 1; i <= kCustomers; ++i) {
    Customer customer;
    customer.id = i;
    customer.name = gb(surnames[random() % 10]) + gb("贸易有限公司") + std::to_string(i);
    customer.person = gb(surnames[random() % 10]) + gb("先生");
    customer.telephone = "2" + std::to_string(1000000 + random() % 8999999);
    customer.address1 = gb("香港九龙弥敦道") + std::to_string(random() % 500) + gb("号");
    customer.email = "c" + std::to_string(i) + "@example.com";
    // The month runs 0 to 12: month 0 leaves the customer without a birthday, with day 0 as well;
    // days run 1 to 28, which exist in every month.
    customer.birthMonth = static_cast<int1>(random() % 13);
    customer.birthDay = static_cast<int1>(customer.birthMonth ? 1 + random() % 28 : 0);
    const dbReference<Customer> owner = database.insert(customer);
    for (int e = 0; e < kEventsEach; ++e) {
      Event event;
      event.customer = owner;
      // Uniform over firstDay to lastDay with both ends included, hence the +1.
      event.transDate = vortlTDateTime(firstDay + static_cast<int>(random() % (lastDay - firstDay + 1)));
      // The status takes the four values 0 to 3 evenly.
      event.status = static_cast<int1>(random() % 4);
      event.title = gb(titles[random() % 8]);
      event.description = gb("客户要求") + std::to_string(random() % 1000);
      // One event in a hundred has a reminder, on a day of 2024.
      event.alertDate = random() % 100 == 0 ? reminderStamp(QDate(2024, 1 + random() % 12, 1 + random() % 28))
                                            : dbDateTime(0);
      database.insert(event);
    }
    // A commit every 10,000 customers, so each batch holds 110,000 rows with their 100,000 events;
    // the final commit takes the rest.
    if (i % 10000 == 0) database.commit();
  }
  database.commit();
}

double milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // For an even count this picks the upper of the two middle values.
  return values[values.size() / 2];
}

// The baseline: the same question in hand-written SQL on its own
// connection, every stored customer column read into a string.
class RawSearch {
 public:
  explicit RawSearch(const std::string& file) {
    // A separate read-only connection to the same file, apart from the program's database object.
    sqlite3_open_v2(file.c_str(), &connection_, SQLITE_OPEN_READONLY, nullptr);
  }
  ~RawSearch() { sqlite3_close(connection_); }

  // Rows of customers with an event meeting `eventTest` (over e, with ?1
  // and ?2 bound to the values).
  int run(const std::string& eventTest, double first, double second) {
    // c.* reads every Customer column; EXISTS stops at the first matching event of each customer,
    // found through the owner column e.customer.
    const std::string query =
        "SELECT c.* FROM Customer c WHERE EXISTS (SELECT 1 FROM Event e WHERE e.customer = c.oid AND " + eventTest +
        ") ORDER BY c.oid";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection_, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n", sqlite3_errmsg(connection_));
      return -1;
    }
    // Both values are bound for every test; the month test reads only ?1.
    sqlite3_bind_double(statement, 1, first);
    sqlite3_bind_double(statement, 2, second);
    int rows = 0;
    std::vector<std::string> cells;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const int columns = sqlite3_column_count(statement);
      cells.resize(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        // sqlite3_column_text turns numbers into text too, so every column costs a string.
        // sqlite3_column_bytes is read after it, so the length is that of the text, and a NULL
        // column gives an empty string.
        const unsigned char* text = sqlite3_column_text(statement, c);
        cells[static_cast<std::size_t>(c)].assign(text ? reinterpret_cast<const char*>(text) : "",
                                                  static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
      }
      ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* connection_ = nullptr;
};

// store and raw hold median times in milliseconds; rows is the store's count from the last run.
struct Measure {
  const char* name;
  double store;
  double raw;
  int rows;
};

Measure compare(const char* name, const EventFilter& filter, RawSearch& raw, const std::string& eventTest,
                double first, double second) {
  std::vector<double> stores, raws;
  int rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    // The commit ends the store's transaction inside the timed part, so its cost counts against
    // the store.
    stores.push_back(milliseconds([&] {
      dbCursor<Customer> customers(dbCursorViewOnly);
      rows = customers.select(eventSearchQuery(filter));
      briskoDatabase().commit();
    }));
    raws.push_back(milliseconds([&] {
      // The raw count must equal the store's for the two times to compare the same work; a
      // mismatch is reported, but the time still counts.
      if (raw.run(eventTest, first, second) != rows) std::fprintf(stderr, "%s: row counts differ\n", name);
    }));
  }
  return {name, median(stores), median(raws), rows};
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets the widgets be built without a display; a variable that is set but
  // empty is replaced as well.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TempFolder folder;
  WorkingDirectory here(folder.path());
  // Modal dialogs raised through the platform hook go to a handler that does nothing with them.
  platform::ModalHookScope noDialogs([](QDialog&) {});

  if (openBriskoDatabase() != BriskoOpenStatus::Ok) {
    std::fprintf(stderr, "bench_events: the database does not open\n");
    return 1;
  }
  // The schema is brought up to date on the empty file before any row is inserted.
  upgradeSchema(briskoDatabase());
  const double building = milliseconds(fillDatabase);
  std::printf("customers: %d, events: %d, inserted in %.0f ms\n", kCustomers, kCustomers * kEventsEach, building);

  // Opened after the fill has committed, and kept open for both comparisons.
  RawSearch raw(folder.file("Brisko.vtl"));
  EventFilter byMonth;
  byMonth.mode = EventFilter::MonthOnly;
  byMonth.month = 5;
  EventFilter byRange;
  byRange.mode = EventFilter::Range;
  byRange.from = QDate(2024, 3, 1);
  byRange.to = QDate(2024, 3, 31);
  const Measure measures[] = {
      compare("search by month", byMonth, raw,
              "CAST(strftime('%m', e.transDate_stamp + 2415018.5) AS INTEGER) = CAST(?1 AS INTEGER)", 5, 0),
      compare("search by date range", byRange, raw, "e.transDate_stamp BETWEEN ?1 AND ?2",
              vortlTDateTime::fromParts(2024, 3, 1).stamp, vortlTDateTime::fromParts(2024, 3, 31, 23, 59, 59).stamp),
  };
  // Starts at 0 and keeps the larger store-over-raw ratio of the two searches, which the last line
  // prints.
  double worst = 0;
  for (const Measure& m : measures) {
    const double ratio = m.store / m.raw;
    worst = std::max(worst, ratio);
    std::printf("%-22s %6d customers  store %8.1f ms  raw SQL %8.1f ms  ratio %.2f\n", m.name, m.rows, m.store, m.raw,
                ratio);
  }

  std::vector<double> collections;
  int reminders = 0;
  for (int run = 0; run < kRuns; ++run) {
    // A new form for each run; building it stays outside the timed part.
    TAlertForm form;
    collections.push_back(milliseconds([&] {
      reminders = form.collectReminders(briskoDatabase(), kToday);
      // The commit is timed with the collection, as it is in the searches.
      briskoDatabase().commit();
    }));
  }
  std::printf("start-up reminders     %6d rows       %8.1f ms (goal under 100 ms)\n", reminders, median(collections));
  std::printf("worst ratio: %.2f\n", worst);
  return 0;
}
