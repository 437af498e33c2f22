/*
 * Answers two questions about the whole customer table, with one prepared SQL statement each.
 * statementFor begins access and binds the Customer table before it prepares the SQL. Each
 * question steps its statement, resets it, and, when the read does not finish, reports the failure
 * to the database before returning false.
 */
#include "exchange/customer_lookups.h"

#include "objstore/engine.h"
#include "store/records.h"

namespace {

// A prepared statement of the database, ready to step; null on failure.
dbStatement* statementFor(dbDatabase& database, const char* sql) {
  if (!database.beginAccess() || !database.bindTable(dbDescriptorOf<Customer>())) return nullptr;
  return database.prepare(sql);
}

}  // namespace

bool highestCustomerNumber(dbDatabase& database, int4& number) {
  dbStatement* statement = statementFor(database, "SELECT coalesce(max(id), 0) FROM \"Customer\"");
  if (!statement) return false;
  // coalesce turns the max of an empty table into 0, so one row is expected even with no
  // customers; getting no row counts as a failure.
  const bool read = statement->step() == dbStatement::Step::Row;
  if (read) number = static_cast<int4>(statement->columnInteger(0));
  statement->reset();
  if (!read) database.fail("cannot read the highest customer number");
  return read;
}

bool customerEmails(dbDatabase& database, std::unordered_set<std::string>& emails) {
  dbStatement* statement = statementFor(database, "SELECT email FROM \"Customer\" WHERE length(email) > 0");
  if (!statement) return false;
  dbStatement::Step step;
  while ((step = statement->step()) == dbStatement::Step::Row) emails.emplace(statement->columnBytes(0));
  statement->reset();
  if (step != dbStatement::Step::Done) database.fail("cannot read the customers' e-mails");
  return step == dbStatement::Step::Done;
}
