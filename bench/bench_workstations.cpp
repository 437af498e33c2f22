// Two workstations on one PostgreSQL database (a throwaway server on a Unix
// socket): each process inserts 10,000 customers, one transaction each, the
// customer number taken under the lock as the insert command takes it, then
// updates each of its customers once through a cursor that checks the row's
// version. Afterwards the counts must add up, every number be unique and
// every update be stored. Prints the throughput of one workstation alone
// and of two at once, and as its last line the ratio of the two elapsed
// times (two at once against one alone; the number lock serialises the
// inserts, so about 2 is expected, and more means waiting beyond that).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "exchange/customer_lookups.h"
#include "store/records.h"
#include "support/postgres_server.h"

namespace {

int customersPerWorkstation() {
  const char* count = std::getenv("BRISKO_BENCH_CUSTOMERS");
  return count && std::atoi(count) > 0 ? std::atoi(count) : 10000;
}

// One workstation's work; false at the first failure.
bool work(const std::string& location, const std::string& workstation, int count) {
  dbDatabase db;
  db.setWorkstation(workstation);
  if (!db.open("Brisko", location)) return false;
  for (int i = 0; i < count; ++i) {
    if (!db.lockName("Customer.id")) return false;
    int4 highest = 0;
    if (!highestCustomerNumber(db, highest)) return false;
    Customer customer;
    customer.id = highest + 1;
    customer.name = workstation + " " + std::to_string(i);
    if (db.insert(customer).isNull() || !db.commit()) return false;
  }
  dbCursor<Customer> mine(&db, dbCursorForUpdate);
  dbQuery query;
  query = "name like", dbString(workstation + " %");
  if (mine.select(query) != count) return false;
  db.commit();
  do {
    dbCursor<Customer> writer(&db, dbCursorForUpdate);
    if (!writer.at(mine.currentId())) return false;
    writer.setCurrentVersion(mine.currentVersion());
    writer->remark = "updated";
    if (!writer.update() || !db.commit()) return false;
  } while (mine.next());
  return true;
}

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `workstations` processes at once; their elapsed time, -1 on failure.
double runAtOnce(const std::string& location, int workstations, int count) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> children;
  for (int w = 0; w < workstations; ++w) {
    const pid_t child = fork();
    if (child == 0) _exit(work(location, "desk" + std::to_string(w), count) ? 0 : 1);
    children.push_back(child);
  }
  bool ok = true;
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok ? seconds(start) : -1;
}

bool countsAddUp(const std::string& location, int expected) {
  dbDatabase db;
  db.setWorkstation("check");
  if (!db.open("Brisko", location)) return false;
  dbCursor<Customer> all(&db);
  if (all.select() != expected) {
    std::fprintf(stderr, "expected %d customers, found %d\n", expected, all.getNumberOfRecords());
    return false;
  }
  std::set<int4> numbers;
  int updated = 0;
  do {
    numbers.insert(all->id);
    updated += all->remark == "updated";
  } while (all.next());
  if (static_cast<int>(numbers.size()) != expected || updated != expected) {
    std::fprintf(stderr, "%zu distinct numbers, %d updates stored, of %d\n", numbers.size(), updated, expected);
    return false;
  }
  return true;
}

}  // namespace

int main() {
  registerBriskoTables();
  PostgresServer* server = PostgresServer::shared();
  if (!server) {
    std::fprintf(stderr, "no PostgreSQL server: %s\n", PostgresServer::why().c_str());
    return 1;
  }
  const int count = customersPerWorkstation();
  const std::string alone = server->freshDatabase(), together = server->freshDatabase();
  const double one = runAtOnce(alone, 1, count);
  const double two = runAtOnce(together, 2, count);
  if (one < 0 || two < 0 || !countsAddUp(alone, count) || !countsAddUp(together, 2 * count)) {
    std::fprintf(stderr, "a workstation failed or a write was lost\n");
    return 1;
  }
  std::printf("one workstation:  %d inserts + %d updates in %.1f s, %.0f transactions/s\n", count, count, one,
              2 * count / one);
  std::printf("two workstations: %d inserts + %d updates in %.1f s, %.0f transactions/s\n", 2 * count, 2 * count,
              two, 4 * count / two);
  std::printf("no error, no lost write, %d customers with distinct numbers\n", 2 * count);
  std::printf("worst ratio: %.2f\n", two / one);
  return 0;
}
