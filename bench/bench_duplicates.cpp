// Finding duplicate customers among 100,000, of which about 3,000 form
// planted groups (the same telephone written another way, the same e-mail
// in other letters, a company name with another ending). Measured: reading
// the customers through the object store and forming the groups, the work
// behind "重复客户" before its grid is filled; it should stay under 2 s.
// The baseline is a plain GROUP BY of the same columns in SQL over the same
// file in the same run: the stored texts compared as they are, without the
// normalising that makes the program's keys (so it finds fewer groups).
#include <QCoreApplication>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "customers/duplicate_groups.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

namespace {

constexpr int kCustomers = 100000;
constexpr int kRuns = 5;

std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

void fillDatabase() {
  vortlDatabase& database = briskoDatabase();
  const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
  const char* words[] = {"贸易", "电子", "科技", "食品", "建筑", "物流", "服装", "印刷"};
  auto company = [&](int k) { return gb(surnames[k % 10]) + gb(words[(k / 10) % 8]) + std::to_string(k); };
  std::mt19937 random(11);
  for (int i = 1; i <= kCustomers; ++i) {
    Customer customer;
    customer.id = i;
    const std::string n = std::to_string(i);
    customer.name = company(i) + gb("有限公司");
    customer.person = gb(surnames[random() % 10]) + gb("先生");
    customer.telephone = "2" + std::to_string(1000000 + i);
    customer.mobile = "139" + std::to_string(10000000 + i);
    customer.email = "c" + n + "@example.com";
    // Every 100th customer is written again three customers later, its
    // telephone with the country code, e-mail in capitals or name with
    // another ending.
    if (i % 100 == 3) {
      switch ((i / 100) % 3) {
        case 0: customer.telephone = "+852 2" + std::to_string(1000000 + i - 3); break;
        case 1: customer.email = "C" + std::to_string(i - 3) + "@EXAMPLE.COM"; break;
        default: customer.name = company(i - 3) + gb("集团"); break;
      }
    }
    database.insert(customer);
  }
  database.commit();
}

double milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of this process, in milliseconds: on a busy machine the
// wall clock also counts the time other processes had the processor.
double processorMilliseconds(const std::function<void()>& work) {
  const std::clock_t start = std::clock();
  work();
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The same columns grouped in SQL as they are stored; returns the number of
// groups of two or more.
int groupBy(sqlite3* db) {
  int groups = 0;
  for (const char* sql :
       {"SELECT telephone FROM Customer WHERE telephone <> '' GROUP BY telephone HAVING COUNT(*) > 1",
        "SELECT mobile FROM Customer WHERE mobile <> '' GROUP BY mobile HAVING COUNT(*) > 1",
        "SELECT lower(email) FROM Customer WHERE email <> '' GROUP BY lower(email) HAVING COUNT(*) > 1",
        "SELECT name FROM Customer WHERE name <> '' GROUP BY name HAVING COUNT(*) > 1"}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return -1;
    while (sqlite3_step(statement) == SQLITE_ROW) ++groups;
    sqlite3_finalize(statement);
  }
  return groups;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  TempFolder folder;
  WorkingDirectory here(folder.path());
  if (openBriskoDatabase() != BriskoOpenStatus::Ok) {
    std::fprintf(stderr, "bench_duplicates: the database does not open\n");
    return 1;
  }
  upgradeSchema(briskoDatabase());
  const double building = milliseconds(fillDatabase);
  std::printf("customers: %d, inserted in %.0f ms\n", kCustomers, building);

  // The baseline reads the same file through its own connection, after the
  // program's connection has let go of its lock.
  std::vector<double> finds, reads, groupings, processor, sqls, sqlProcessor;
  std::size_t groups = 0;
  int sqlGroups = 0;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<duplicates::Candidate> candidates;
    double read = 0, grouping = 0;
    processor.push_back(processorMilliseconds([&] {
      finds.push_back(milliseconds([&] {
        read = milliseconds([&] { candidates = duplicates::readCandidates(briskoDatabase()); });
        briskoDatabase().commit();
        grouping = milliseconds([&] { groups = duplicates::findGroups(candidates).size(); });
      }));
    }));
    reads.push_back(read);
    groupings.push_back(grouping);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(folder.file("Brisko.vtl").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlProcessor.push_back(processorMilliseconds([&] { sqls.push_back(milliseconds([&] { sqlGroups = groupBy(raw); })); }));
    sqlite3_close(raw);
  }
  briskoDatabase().close();
  const double find = median(finds), sql = median(sqls);
  std::printf("groups found: %zu in %.1f ms (reading %.1f ms, grouping %.1f ms; processor %.1f ms)%s\n",
              groups, find, median(reads), median(groupings), median(processor),
              find >= 2000 ? "  (over 2 s)" : "");
  std::printf("GROUP BY of the stored texts: %d groups in %.1f ms (processor %.1f ms)\n", sqlGroups,
              sql, median(sqlProcessor));
  std::printf("worst ratio: %.2f\n", find / sql);
  return 0;
}
