// Selections by row identifier: the identifiers of a condition without their
// rows, and the rows of a given set of identifiers.
#include <algorithm>
#include <cstdio>

#include "objstore/cursor.h"
#include "objstore/engine.h"
#include "objstore/query_compiler.h"
#include "objstore/row_codec.h"

using objstore_detail::quoteIdentifier;

// Builds a statement that reads only t0.oid, with the joins, where clause, order and values
// compileQuery gives for the condition. No row is decoded, and oids_, versions_ and current_ stay
// as they were.
bool dbAnyCursor::selectIdentifiers(const dbQuery& query, std::vector<db_oid>& oids) {
  oids.clear();
  // oids was cleared above, so every false return leaves it empty.
  if (!ready()) return false;
  objstore_detail::CompiledQuery compiled;
  std::string error;
  // A condition that does not compile is only printed: fail is not called, so the running
  // transaction is not rolled back.
  if (!objstore_detail::compileQuery(table_, query, *database_->engine(), compiled, error)) {
    std::fprintf(stderr, "objstore: %s: %s\n", table_.name().c_str(), error.c_str());
    return false;
  }
  std::string sql = "SELECT t0.oid FROM " + quoteIdentifier(table_.name()) + " AS t0" + compiled.joins;
  if (!compiled.where.empty()) sql += " WHERE " + compiled.where;
  sql += " ORDER BY " + compiled.orderBy;
  dbStatement* statement = database_->prepare(sql);
  if (!statement || !bindValues(*statement, compiled.values)) return false;
  // Collects column 0 of each row until step returns anything but Row.
  dbStatement::Step step;
  while ((step = statement->step()) == dbStatement::Step::Row) oids.push_back(statement->columnInteger(0));
  // The statement is reset before the last step is checked, so the cached statement can be used
  // again after either outcome.
  statement->reset();
  // An Error step drops the partial list, and fail rolls back the transaction.
  if (step != dbStatement::Step::Done) {
    database_->fail("cannot select from " + table_.name());
    oids.clear();
    return false;
  }
  return true;
}

// selectFailed_ is set before any early return, so each of them reports a failure. It is cleared
// only after every batch has been read into the selection.
int dbAnyCursor::selectOids(const std::vector<db_oid>& oids) {
  reset();
  selectFailed_ = true;
  if (!ready()) return 0;
  dbEngine& engine = *database_->engine();
  // Row key columns first (oid, and the version column where the engine keeps one), then the eager
  // columns limited by columnsRead_.
  std::string head = "SELECT " + database_->rowKeyColumns("t0");
  const std::string columns = objstore_detail::eagerColumnList(table_, "t0", columnsRead_);
  if (!columns.empty()) head += ", " + columns;
  head += " FROM " + quoteIdentifier(table_.name()) + " AS t0 WHERE ";
  // With 250 identifiers and 100 per statement, the loop runs statements for 100, 100 and 50
  // identifiers. The max keeps the step at 1 or more when the engine reports 0.
  const std::size_t perStatement = std::max<std::size_t>(1, engine.identifiersPerStatement());
  for (std::size_t start = 0; start < oids.size(); start += perStatement) {
    const std::size_t count = std::min(perStatement, oids.size() - start);
    dbStatement* statement = database_->prepare(head + engine.identifierListCondition("t0.oid", count));
    if (!statement || !engine.bindIdentifierList(*statement, &oids[start], count)) {
      // A null statement means prepare has already called fail; only a bind failure is reported
      // here.
      if (statement) database_->fail("cannot bind the identifiers of " + table_.name());
      // reset drops the rows of earlier batches, so a failure leaves the selection empty rather
      // than partial.
      reset();
      return 0;
    }
    if (!readStatementRows(*statement)) {
      reset();
      return 0;
    }
  }
  // With no identifiers oids_ is empty, so current_ 0 gives no current row and the result is 0.
  current_ = 0;
  selectFailed_ = false;
  return static_cast<int>(oids_.size());
}
