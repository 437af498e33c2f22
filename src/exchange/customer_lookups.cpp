#include "exchange/customer_lookups.h"

#include <sqlite3.h>

#include "store/records.h"

namespace {

// A prepared statement of the database, ready to step; null on failure.
sqlite3_stmt* statementFor(dbDatabase& database, const char* sql) {
  if (!database.beginAccess() || !database.bindTable(dbDescriptorOf<Customer>())) return nullptr;
  return database.prepare(sql);
}

}  // namespace

bool highestCustomerNumber(dbDatabase& database, int4& number) {
  sqlite3_stmt* statement = statementFor(database, "SELECT max(id) FROM \"Customer\"");
  if (!statement) return false;
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) number = static_cast<int4>(sqlite3_column_int64(statement, 0));
  sqlite3_reset(statement);
  if (rc != SQLITE_ROW) database.fail("cannot read the highest customer number");
  return rc == SQLITE_ROW;
}

bool customerEmails(dbDatabase& database, std::unordered_set<std::string>& emails) {
  sqlite3_stmt* statement =
      statementFor(database, "SELECT email FROM \"Customer\" WHERE email <> ''");
  if (!statement) return false;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const void* bytes = sqlite3_column_blob(statement, 0);
    const int size = sqlite3_column_bytes(statement, 0);
    emails.emplace(static_cast<const char*>(bytes), bytes ? static_cast<size_t>(size) : 0);
  }
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) database.fail("cannot read the customers' e-mails");
  return rc == SQLITE_DONE;
}
