/*
 * dbAnyCursor runs one select on one table and keeps the oids, versions and decoded rows of the
 * result in parallel, indexed alike, with current_ marking one of them. Selecting clears all three
 * first. Navigation only moves current_. Update and remove write the current row back through the
 * database, passing its stored version. Before each statement, ready() binds the table and begins
 * access on the database.
 */
#include "objstore/cursor.h"

#include <cstdio>
#include <utility>

#include "objstore/engine.h"
#include "objstore/query_compiler.h"
#include "objstore/row_codec.h"

using objstore_detail::quoteIdentifier;

dbAnyCursor::dbAnyCursor(const dbTableDescriptor& table, dbCursorType type, dbDatabase* database)
    : table_(table), type_(type), database_(database) {}

bool dbAnyCursor::ready() {
  // A cursor built without a database takes the current one at first use and keeps it afterwards.
  if (!database_) database_ = dbDatabase::current();
  if (!database_) {
    std::fprintf(stderr, "objstore: %s: no open database\n", table_.name().c_str());
    return false;
  }
  return database_->bindTable(table_) && database_->beginAccess();
}

void dbAnyCursor::reset() {
  oids_.clear();
  versions_.clear();
  clearRows();
  current_ = 0;
}

bool dbAnyCursor::setFieldsRead(const std::vector<std::string>& fields) {
  std::vector<bool> read;
  // An empty field list leaves columnsRead_ empty, meaning every column is read. Otherwise only
  // the columns of the named fields are marked, and one field may cover several columns.
  if (!fields.empty()) read.assign(table_.columns().size(), false);
  for (const std::string& name : fields) {
    const dbFieldInfo* field = table_.findField(name);
    if (!field) {
      std::fprintf(stderr, "objstore: %s: no field '%s' to read\n", table_.name().c_str(), name.c_str());
      // An unknown name leaves the previous choice of columns untouched, because columnsRead_ is
      // assigned only after the loop.
      return false;
    }
    for (int column : field->columns) read[static_cast<std::size_t>(column)] = true;
  }
  columnsRead_ = std::move(read);
  return true;
}

int dbAnyCursor::select() { return select(dbQuery()); }

int dbAnyCursor::select(const dbQuery& query) {
  reset();
  // selectFailed_ stays true on every early return; only run() clears it after rows were read.
  selectFailed_ = true;
  if (!ready()) return 0;
  objstore_detail::CompiledQuery compiled;
  std::string error;
  if (!objstore_detail::compileQuery(table_, query, *database_->engine(), compiled, error)) {
    std::fprintf(stderr, "objstore: %s: %s\n", table_.name().c_str(), error.c_str());
    return 0;
  }
  // The row key columns come first: oid at column 0, and the version at column 1 when
  // rowColumnsStart() is above 1.
  std::string sql = "SELECT " + database_->rowKeyColumns("t0");
  std::string columns = objstore_detail::eagerColumnList(table_, "t0", columnsRead_);
  if (!columns.empty()) sql += ", " + columns;
  sql += " FROM " + quoteIdentifier(table_.name()) + " AS t0" + compiled.joins;
  if (!compiled.where.empty()) sql += " WHERE " + compiled.where;
  // ORDER BY is always appended, so the order of the rows is the one compileQuery chose.
  sql += " ORDER BY " + compiled.orderBy;
  return run(sql, compiled.values);
}

bool dbAnyCursor::selectOid(db_oid oid) {
  reset();
  selectFailed_ = true;
  if (!ready()) return false;
  objstore_detail::BoundValue value;
  value.kind = objstore_detail::BoundValue::Integer;
  value.integer = oid;
  std::string sql = "SELECT " + database_->rowKeyColumns("t0");
  std::string columns = objstore_detail::eagerColumnList(table_, "t0", columnsRead_);
  if (!columns.empty()) sql += ", " + columns;
  sql += " FROM " + quoteIdentifier(table_.name()) + " AS t0 WHERE t0.oid = ?1";
  // A lookup succeeds only when exactly one row matches the oid.
  return run(sql, {value}) == 1;
}

bool dbAnyCursor::bindValues(dbStatement& statement, const std::vector<dbQuery::Part>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const dbQuery::Part& value = values[i];
    // Placeholders are numbered from 1, matching ?1, ?2 and so on in the generated SQL.
    int index = static_cast<int>(i + 1);
    bool bound = false;
    switch (value.kind) {
      case dbQuery::Part::Integer:
      // A reference is bound as its integer oid.
      case dbQuery::Part::Reference: bound = statement.bindInteger(index, value.integer); break;
      case dbQuery::Part::Real: bound = statement.bindReal(index, value.real); break;
      case dbQuery::Part::String: bound = statement.bindText(index, value.text); break;
      case dbQuery::Part::Null:
      case dbQuery::Part::Text: bound = statement.bindNull(index); break;
    }
    if (!bound) {
      database_->fail("cannot bind a value of " + table_.name());
      return false;
    }
  }
  return true;
}

bool dbAnyCursor::readRows(const std::string& sql, const std::vector<dbQuery::Part>& values) {
  dbStatement* statement = database_->prepare(sql);
  return statement && bindValues(*statement, values) && readStatementRows(*statement);
}

bool dbAnyCursor::readStatementRows(dbStatement& statement) {
  const int first = database_->rowColumnsStart();
  dbStatement::Step step;
  while ((step = statement.step()) == dbStatement::Step::Row) {
    db_oid oid = statement.columnInteger(0);
    oids_.push_back(oid);
    // Without a version column, each row records version 0.
    versions_.push_back(first > 1 ? statement.columnInteger(1) : 0);
    objstore_detail::readRow(database_, table_, statement, first, oid, appendRow(), columnsRead_);
  }
  if (step != dbStatement::Step::Done) {
    database_->fail("cannot select from " + table_.name());
    return false;
  }
  statement.reset();
  return true;
}

int dbAnyCursor::run(const std::string& sql, const std::vector<dbQuery::Part>& values) {
  if (!readRows(sql, values)) {
    // Rows read before a failure are dropped, so a failure returns 0 like an empty result; only
    // selectFailed_ tells the two apart.
    reset();
    return 0;
  }
  current_ = 0;
  selectFailed_ = false;
  return static_cast<int>(oids_.size());
}

bool dbAnyCursor::gotoFirst() {
  if (oids_.empty()) return false;
  current_ = 0;
  return true;
}

bool dbAnyCursor::gotoLast() {
  if (oids_.empty()) return false;
  current_ = oids_.size() - 1;
  return true;
}

bool dbAnyCursor::gotoNext() {
  // This check also refuses an empty result, where 0 + 1 >= 0.
  if (current_ + 1 >= oids_.size()) return false;
  ++current_;
  return true;
}

bool dbAnyCursor::gotoPrev() {
  // The second test covers an empty result, where current_ is 0 but no row exists.
  if (current_ == 0 || current_ >= oids_.size()) return false;
  --current_;
  return true;
}

bool dbAnyCursor::gotoPosition(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= oids_.size()) return false;
  current_ = static_cast<std::size_t>(position);
  return true;
}

// Searches only the oids already selected and never queries the database; the first match wins.
bool dbAnyCursor::gotoOid(db_oid oid) {
  for (std::size_t i = 0; i < oids_.size(); ++i) {
    if (oids_[i] == oid) {
      current_ = i;
      return true;
    }
  }
  return false;
}

bool dbAnyCursor::update() {
  if (!hasCurrent()) {
    std::fprintf(stderr, "objstore: %s: update without a current row\n", table_.name().c_str());
    return false;
  }
  if (type_ != dbCursorForUpdate) {
    std::fprintf(stderr, "objstore: %s: update through a view-only cursor\n", table_.name().c_str());
    return false;
  }
  if (!columnsRead_.empty()) {
    // The fields it did not read would be written back as a new record's.
    std::fprintf(stderr, "objstore: %s: update through a cursor that read only some fields\n",
                 table_.name().c_str());
    return false;
  }
  // The version read for this row is passed by address, so the database can check it and leave the
  // new one in its place, which currentVersion() then returns.
  return ready() && database_->updateRow(table_, oids_[current_], rowAt(current_), &versions_[current_]);
}

bool dbAnyCursor::removeAt(std::size_t index) {
  // The three lists shrink only after the database removed the row, so they stay aligned on
  // failure.
  if (!database_->removeRow(table_, oids_[index], &versions_[index])) return false;
  oids_.erase(oids_.begin() + static_cast<std::ptrdiff_t>(index));
  versions_.erase(versions_.begin() + static_cast<std::ptrdiff_t>(index));
  eraseRow(index);
  return true;
}

bool dbAnyCursor::remove() {
  if (!hasCurrent()) {
    std::fprintf(stderr, "objstore: %s: remove without a current row\n", table_.name().c_str());
    return false;
  }
  if (type_ != dbCursorForUpdate) {
    std::fprintf(stderr, "objstore: %s: remove through a view-only cursor\n", table_.name().c_str());
    return false;
  }
  // Example: of rows 0 to 2, removing row 1 makes the old row 2 current at index 1. Removing row 2
  // makes row 1 current. Removing the only row leaves current_ at 0 with an empty list.
  if (!ready() || !removeAt(current_)) return false;
  // The next row becomes current; after the last row, the one before it.
  if (current_ >= oids_.size() && current_ > 0) current_ = oids_.size() - 1;
  return true;
}

bool dbAnyCursor::removeAllSelected() {
  if (type_ != dbCursorForUpdate) {
    std::fprintf(stderr, "objstore: %s: remove through a view-only cursor\n", table_.name().c_str());
    return false;
  }
  // An empty selection succeeds without opening access to the database.
  if (oids_.empty()) return true;
  if (!ready()) return false;
  for (std::size_t i = 0; i < oids_.size(); ++i) {
    // The loop stops at the first refusal. Rows removed before it are not taken out of the
    // cursor's lists.
    if (!database_->removeRow(table_, oids_[i], &versions_[i])) return false;
  }
  reset();
  return true;
}
