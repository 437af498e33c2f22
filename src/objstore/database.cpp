/*
 * Opens one database per object, either a local SQLite file guarded by an flock or a shared server
 * named by a connection string, and turns row operations on described tables into SQL sent through
 * the engine. open locks or connects, moves the object to the end of a process-wide list whose
 * last entry current() returns, then creates any missing tables, columns, byte-array side tables
 * and indexes in one transaction. Every row operation first binds its table and calls beginAccess,
 * which opens a transaction when none is running. fail rolls that transaction back and sets
 * failed_, so a later commit is refused until rollback clears it. Changed tables are announced at
 * commit, and gatherChanges passes tables announced by other workstations both to
 * takeChangedTables and to each dbChangeWatch.
 */
#include "objstore/database.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "objstore/array.h"
#include "objstore/engine.h"
#include "objstore/row_codec.h"

using objstore_detail::bytesTableName;
using objstore_detail::hasBytes;
using objstore_detail::quoteIdentifier;

namespace {
// The open databases in the order they were opened; cursors without one of
// their own use the last. A database opened for a moment (a backup copy)
// gives the place back when it closes.
std::vector<dbDatabase*>& openDatabases() {
  // Created on first use and shared by every dbDatabase in the process.
  static std::vector<dbDatabase*> databases;
  return databases;
}

// Removes every entry for this database; it does nothing when the database is not in the list.
void forget(dbDatabase* database) {
  auto& open = openDatabases();
  open.erase(std::remove(open.begin(), open.end(), database), open.end());
}
// Upper bound on cached statements; reaching it makes prepare drop the whole cache.
constexpr std::size_t kStatementCacheSize = 256;
}

// The size and count arguments are ignored; only the access type is kept.
dbDatabase::dbDatabase(dbAccessType access, std::size_t, std::size_t, std::size_t, int) : access_(access) {}

// Each watch's database_ is set to null so that a watch destroyed later does not reach this
// destroyed object.
dbDatabase::~dbDatabase() {
  close();
  forget(this);
  for (dbChangeWatch* watch : watches_) watch->database_ = nullptr;
}

// The most recently opened database that is still open, or null when none is.
dbDatabase* dbDatabase::current() { return openDatabases().empty() ? nullptr : openDatabases().back(); }

// open calls close first, so reopening the same object releases the earlier lock or connection.
bool dbDatabase::open(const std::string& name, const std::string& fileName, int, unsigned) {
  close();
  name_ = name;
  // With an empty file name, a database named "stock" uses "stock.vtl".
  fileName_ = fileName.empty() ? name + ".vtl" : fileName;
  lastError_.clear();
  failed_ = false;
  attachedProcesses_ = 0;
  if (dbIsConnectionString(fileName_)) {
    if (!connectServer()) return false;
    // The result is true, but engine_ is null and the object is not in the open list, so later
    // calls fail in beginAccess with "open in another process".
    if (attachedProcesses_ > 1) return true;  // this workstation has it already: touch nothing
  } else {
    if (!lockFile()) return false;
    if (attachedProcesses_ > 1) return true;  // another process has it: touch nothing
    std::string error;
    // Read-only access opens the SQLite file read-only.
    engine_ = dbFilterEngine(dbConnectSqlite(fileName_, access_ == dbReadOnly, error));
    if (!engine_) {
      lastError_ = error.empty() ? "cannot open " + fileName_ : error;
      std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
      close();
      return false;
    }
  }
  // Removing before appending keeps a single entry and makes this database the one current()
  // returns.
  forget(this);
  openDatabases().push_back(this);
  // Create what is missing of every table the program knows, in one
  // transaction of its own. Workstations starting at once on a new shared
  // database take turns, so that no two create the same table.
  if (isShared() && (!beginAccess() || !lockName("objstore schema"))) {
    close();
    return false;
  }
  // Any bind failure closes the database, which rolls back everything created so far.
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    if (!bindTable(*table)) {
      close();
      return false;
    }
  }
  // commit refuses when failed_ is set, so a failed creation step cannot leave a half-made schema
  // committed.
  if (!commit()) {
    close();
    return false;
  }
  return true;
}

// A shared database: the server is reached first; the second-copy rule
// holds a key of this workstation for the life of the connection.
bool dbDatabase::connectServer() {
  std::string error;
  engine_ = dbFilterEngine(dbConnectPostgres(fileName_, error));
  if (!engine_) {
    lastError_ = error;
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  // Without a set workstation name, the key is the login name, "@", and the host name.
  std::string workstation = workstation_;
  if (workstation.empty()) {
    // The buffer is zero-filled and gethostname gets one byte less than its size, so the name
    // stays terminated even when truncated.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // Without an account entry, the numeric user id takes the place of the login name.
    const passwd* account = getpwuid(getuid());
    workstation = (account ? std::string(account->pw_name) : std::to_string(getuid())) + "@" + host;
  }
  bool held = false;
  if (!engine_->holdKey("brisko workstation " + workstation, held)) {
    lastError_ = engine_->lastError();
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    engine_.reset();
    return false;
  }
  // held false means another connection holds this workstation's key: the engine is dropped and
  // two attached processes are reported, as for a locked file.
  if (!held) {
    engine_.reset();
    attachedProcesses_ = 2;
    return true;
  }
  attachedProcesses_ = 1;
  return true;
}

// -1 when no engine is open; otherwise the engine's socket, which a caller can wait on for
// announcements.
int dbDatabase::changeSocket() const { return engine_ ? engine_->notificationSocket() : -1; }

// Each announced table goes both to the database's own set and to every watch's set, so
// takeChangedTables and each watch's take report it independently.
void dbDatabase::gatherChanges() {
  std::vector<std::string> tables;
  if (engine_) engine_->takeAnnounced(tables);
  for (const std::string& table : tables) {
    changedElsewhereTables_.insert(table);
    for (dbChangeWatch* watch : watches_) watch->tables_.insert(table);
  }
}

// The set is emptied after copying, so each announcement is returned once.
std::vector<std::string> dbDatabase::takeChangedTables() {
  gatherChanges();
  std::vector<std::string> tables(changedElsewhereTables_.begin(), changedElsewhereTables_.end());
  changedElsewhereTables_.clear();
  return tables;
}

dbChangeWatch::dbChangeWatch(dbDatabase& database) : database_(&database) {
  database.watches_.push_back(this);
}

// database_ is null when the database was destroyed first, and then there is nothing to unregister
// from.
dbChangeWatch::~dbChangeWatch() {
  if (!database_) return;
  auto& watches = database_->watches_;
  watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

// Only this watch's set is emptied; the database's set and other watches keep their tables.
std::vector<std::string> dbChangeWatch::take() {
  if (database_) database_->gatherChanges();
  std::vector<std::string> tables(tables_.begin(), tables_.end());
  tables_.clear();
  return tables;
}

// Any open engine whose name is not "sqlite" counts as shared.
bool dbDatabase::isShared() const { return engine_ && std::strcmp(engine_->name(), "sqlite") != 0; }

// Access begins first so the lock is taken inside the current transaction; a failure rolls back
// through fail.
bool dbDatabase::lockName(const std::string& name) {
  if (!beginAccess()) return false;
  if (engine_->lockName(name)) return true;
  fail("cannot lock " + name);
  return false;
}

// Null when closed or when the engine is not SQLite.
sqlite3* dbDatabase::connection() const {
  if (!engine_ || std::strcmp(engine_->name(), "sqlite") != 0) return nullptr;
  return static_cast<sqlite3*>(engine_->nativeHandle());
}

// The flock is taken before SQLite reads or writes anything: a process that
// finds it taken reports two attached processes and changes nothing. A new
// file is created readable by its owner only; SQLite gives its journal the
// same mode.
bool dbDatabase::lockFile() {
  // A new file gets mode 0600. When opening for writing fails with EACCES or EROFS, the file is
  // opened read-only instead, without being created.
  int fd = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = "cannot open " + fileName_ + ": " + std::strerror(errno);
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    // Another process holds the file: true with two attached processes, no engine, and the
    // descriptor closed.
    if (error == EWOULDBLOCK) {
      attachedProcesses_ = 2;
      return true;
    }
    lastError_ = "cannot lock " + fileName_ + ": " + std::strerror(error);
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  // The descriptor stays open, holding the lock, until close.
  lockFd_ = fd;
  attachedProcesses_ = 1;
  return true;
}

void dbDatabase::close() {
  if (engine_) {
    // Uncommitted work is rolled back, then the cached statements are cleared before the engine is
    // reset.
    if (inTransaction_) engine_->rollback();
    inTransaction_ = false;
    finalizeStatements();
    engine_.reset();
  }
  // Clearing the bound tables makes the next open check and create every table again.
  boundTables_.clear();
  registeredFunctions_.clear();
  inlineBytes_.clear();
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
  forget(this);
}

void dbDatabase::finalizeStatements() { statements_.clear(); }

void dbDatabase::resetStatements() {
  for (auto& entry : statements_) entry.second->reset();
}

bool dbDatabase::execute(const std::string& sql) {
  if (engine_->execute(sql)) return true;
  fail(engine_->lastError());
  return false;
}

// Builds the message by adding the engine's error unless it is already part of it: "cannot commit"
// with engine error "disk full" becomes "cannot commit: disk full".
void dbDatabase::fail(const std::string& what) {
  lastError_ = what;
  // Cleared here so that only refuseChangedRow, which sets it after calling fail, reports a row
  // changed elsewhere.
  changedElsewhere_ = false;
  // Pending changed tables are dropped so a rolled-back change is never announced.
  changedTables_.clear();
  if (engine_) {
    const std::string engineError = engine_->lastError();
    if (!engineError.empty() && what.find(engineError) == std::string::npos) lastError_ += ": " + engineError;
  }
  std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
  // failed_ stays set until rollback, and commit refuses while it is set.
  failed_ = true;
  if (engine_) {
    resetStatements();
    engine_->rollback();
  }
  inTransaction_ = false;
}

bool dbDatabase::beginAccess() {
  if (!engine_) {
    lastError_ = attachedProcesses_ > 1 ? "the database is open in another process" : "the database is not open";
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  // The transaction is reused only when both this object and the engine agree that one is running.
  if (inTransaction_ && engine_->inTransaction()) return true;
  inTransaction_ = false;
  // A transaction the engine has but this object does not track is rolled back before a new one
  // begins.
  if (engine_->inTransaction()) engine_->rollback();
  if (!engine_->begin()) {
    fail("cannot begin a transaction");
    return false;
  }
  inTransaction_ = true;
  return true;
}

bool dbDatabase::commit() {
  if (!engine_) {
    if (attachedProcesses_ > 1) lastError_ = "the database is open in another process";
    return false;
  }
  if (failed_) {
    // A call of this transaction failed and was rolled back: what followed
    // it must not be committed as if the whole had succeeded.
    rollback();
    // For example, a failed insert makes the next commit report "commit after a failed call:
    // cannot insert into customer".
    lastError_ = "commit after a failed call: " + lastError_;
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  // Nothing was begun, so there is nothing to commit and the call succeeds.
  if (!inTransaction_) return true;
  resetStatements();
  if (!engine_->inTransaction()) {
    // The engine already ended the transaction after an error.
    inTransaction_ = false;
    changedTables_.clear();
    return true;
  }
  // Changed tables are joined with commas, for example "customer,invoice", and announced before
  // the engine commits; a failed announcement rolls back the whole transaction.
  if (!changedTables_.empty()) {
    std::string tables;
    for (const std::string& table : changedTables_) tables += (tables.empty() ? "" : ",") + table;
    changedTables_.clear();
    if (!engine_->announce(tables)) {
      fail("cannot tell the other workstations");
      return false;
    }
  }
  if (!engine_->commit()) {
    fail("cannot commit");
    return false;
  }
  inTransaction_ = false;
  return true;
}

bool dbDatabase::rollback() {
  changedTables_.clear();
  if (!engine_) return false;
  resetStatements();
  bool ok = engine_->rollback();
  if (!ok) {
    lastError_ = engine_->lastError();
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
  }
  inTransaction_ = false;
  // Apart from open, this is the only place that clears failed_, which allows commits again.
  failed_ = false;
  return ok;
}

// Statements are cached by their exact SQL text. A returned pointer stays valid until the cache is
// cleared, which a later prepare does when the cache is full, and which close also does.
dbStatement* dbDatabase::prepare(const std::string& sql) {
  if (!engine_) {
    fail("the database is not open");
    return nullptr;
  }
  auto found = statements_.find(sql);
  // A cached statement is reset so that it starts without earlier results.
  if (found != statements_.end()) {
    found->second->reset();
    return found->second.get();
  }
  // Conditions bind their literals, so the statements are few; a program
  // that builds many shapes still gets a bounded cache.
  if (statements_.size() >= kStatementCacheSize) finalizeStatements();
  // A failed prepare calls fail, which rolls back the running transaction.
  std::unique_ptr<dbStatement> statement = engine_->prepare(sql);
  if (!statement) {
    fail("cannot prepare " + sql);
    return nullptr;
  }
  dbStatement* prepared = statement.get();
  statements_.emplace(sql, std::move(statement));
  return prepared;
}

// Tables already bound return true at once, with no transaction begun.
bool dbDatabase::bindTable(const dbTableDescriptor& table) {
  for (const dbTableDescriptor* bound : boundTables_) {
    if (bound == &table) return true;
  }
  if (!beginAccess()) return false;
  // The table is recorded before it is created, so a table that refers to itself, directly or
  // through others, stops the recursion.
  boundTables_.push_back(&table);
  if (!createTable(table) || !registerFunctions(table)) {
    // Only a failed create or registration takes the table back off the list.
    boundTables_.pop_back();
    return false;
  }
  // The tables this one refers to or owns exist too.
  for (const dbColumn& column : table.columns()) {
    if (column.target && !bindTable(column.target())) return false;
    if (column.kind == dbFieldKind::Members) {
      const dbTableDescriptor& member = column.target();
      // The index on the member table's inverse column is named member table, "_", inverse column,
      // for example "line_order".
      std::string index = member.name() + "_" + column.inverse;
      if (!execute("CREATE INDEX IF NOT EXISTS " + quoteIdentifier(index) + " ON " +
                   quoteIdentifier(member.name()) + "(" + quoteIdentifier(column.inverse) + ")")) {
        return false;
      }
    }
  }
  return true;
}

// A missing table is created; a missing column is added with a zero or empty
// default; a stored column the class does not list is left in place.
bool dbDatabase::createTable(const dbTableDescriptor& table) {
  // An empty column list is taken to mean the table does not exist yet.
  std::vector<std::string> stored;
  if (!engine_->columnsOf(table.name(), stored)) {
    fail("cannot read the columns of " + table.name());
    return false;
  }
  const std::set<std::string> existing(stored.begin(), stored.end());
  // Empty when the engine keeps no change count; then no version column is made.
  const std::string version = engine_->rowVersionColumn();
  std::string name = quoteIdentifier(table.name());
  // Byte arrays (pictures, fonts) live in the table's side table, never in
  // the row: listing, searching, sorting and updating rows then never read
  // or rewrite a picture's pages. A file made before keeps them inline
  // until its upgrade moves them (moveByteArraysApart).
  if (existing.empty()) {
    // A new table gets the engine's row id, the version column where there is one, and each stored
    // column except byte arrays.
    std::string sql = "CREATE TABLE " + name + " (" + engine_->rowIdDeclaration();
    if (!version.empty()) sql += ", " + quoteIdentifier(version) + " bigint NOT NULL DEFAULT 0";
    for (const dbColumn& column : table.columns()) {
      if (!column.isStored() || column.kind == dbFieldKind::Bytes) continue;
      sql += ", " + quoteIdentifier(column.name) + " " + engine_->columnDeclaration(column.kind);
    }
    sql += ")";
    if (!execute(sql)) return false;
  } else {
    if (!version.empty() && !existing.count(version) &&
        !execute("ALTER TABLE " + name + " ADD COLUMN " + quoteIdentifier(version) + " bigint NOT NULL DEFAULT 0")) {
      return false;
    }
    for (const dbColumn& column : table.columns()) {
      // A byte-array column still present in the stored table is recorded in inlineBytes_, so
      // reads look in the row and updates empty it there.
      if (column.kind == dbFieldKind::Bytes && existing.count(column.name)) inlineBytes_.insert(&column);
      if (!column.isStored() || column.kind == dbFieldKind::Bytes || existing.count(column.name)) continue;
      if (!execute("ALTER TABLE " + name + " ADD COLUMN " + quoteIdentifier(column.name) + " " +
                   engine_->columnDeclaration(column.kind))) {
        return false;
      }
    }
  }
  // One side row per row and byte-array field, keyed by (oid, field).
  if (hasBytes(table) &&
      !execute("CREATE TABLE IF NOT EXISTS " + quoteIdentifier(bytesTableName(table.name())) + " (oid " +
               engine_->columnDeclaration(dbFieldKind::Reference) + " NOT NULL, field " +
               engine_->columnDeclaration(dbFieldKind::String) + ", bytes " +
               engine_->columnDeclaration(dbFieldKind::Bytes) + ", PRIMARY KEY (oid, field))")) {
    return false;
  }
  for (const dbColumn& column : table.columns()) {
    // Each indexed stored column gets its own index, named table "_" column.
    if (!column.isStored() || column.indexFlags == dbNoIndex || column.kind == dbFieldKind::Bytes) continue;
    if (!execute("CREATE INDEX IF NOT EXISTS " + quoteIdentifier(table.name() + "_" + column.name) + " ON " +
                 name + "(" + quoteIdentifier(column.name) + ")")) {
      return false;
    }
  }
  for (const std::vector<int>& positions : table.compositeIndexes()) {
    std::string indexName = table.name(), list;
    for (int position : positions) {
      const dbColumn& column = table.columns()[static_cast<std::size_t>(position)];
      // Positions {1, 3} of table "item" with columns "code" and "date" give index item_code_date
      // on (code, date).
      indexName += "_" + column.name;
      list += (list.empty() ? "" : ", ") + quoteIdentifier(column.name);
    }
    if (!execute("CREATE INDEX IF NOT EXISTS " + quoteIdentifier(indexName) + " ON " + name + "(" + list + ")")) {
      return false;
    }
  }
  return true;
}

bool dbDatabase::registerFunctions(const dbTableDescriptor& table) {
  for (const dbFieldInfo& field : table.fields()) {
    // A structure is recognised by the SQL name of its first method, so its methods are defined
    // once per connection.
    if (!field.structure || field.structure->methods.empty()) continue;
    const std::string& first = field.structure->methods.front().sqlFunction;
    bool known = false;
    for (const std::string& name : registeredFunctions_) known = known || name == first;
    if (known) continue;
    if (!engine_->defineMethods(*field.structure)) {
      fail("cannot register the methods of " + field.name);
      return false;
    }
    registeredFunctions_.push_back(first);
  }
  return true;
}

namespace {

// Runs a statement that returns no rows to its end; false on failure.
bool runToEnd(dbStatement* statement) {
  // Only Done counts as success, and the statement is reset only then; on failure the caller's
  // fail resets every cached statement.
  const bool done = statement->step() == dbStatement::Step::Done;
  if (done) statement->reset();
  return done;
}

}  // namespace

db_oid dbDatabase::insertRow(const dbTableDescriptor& table, const void* record) {
  if (!bindTable(table) || !beginAccess()) return 0;
  // Byte arrays are taken out of the column list and written to the side table once the new oid is
  // known.
  auto columns = objstore_detail::writtenColumns(table, record, true);
  std::vector<const dbColumn*> bytes;
  for (const dbColumn* column : columns) {
    if (column->kind == dbFieldKind::Bytes) bytes.push_back(column);
  }
  columns.erase(std::remove_if(columns.begin(), columns.end(),
                               [](const dbColumn* c) { return c->kind == dbFieldKind::Bytes; }),
                columns.end());
  std::string names, values;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) {
      names += ", ";
      values += ", ";
    }
    names += quoteIdentifier(columns[i]->name);
    values += "?" + std::to_string(i + 1);
  }
  std::string sql = "INSERT INTO " + quoteIdentifier(table.name());
  // With two columns this gives "(a, b) VALUES (?1, ?2)"; with none, a row of defaults.
  sql += columns.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + values + ")";
  // RETURNING oid gives the new row's identifier in the same step as the insert.
  dbStatement* statement = prepare(sql + " RETURNING oid");
  if (!statement) return 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!objstore_detail::bindColumn(*statement, static_cast<int>(i + 1), *columns[i], record)) {
      fail("cannot bind " + columns[i]->name);
      return 0;
    }
  }
  if (statement->step() != dbStatement::Step::Row) {
    fail("cannot insert into " + table.name());
    return 0;
  }
  const db_oid oid = statement->columnInteger(0);
  statement->reset();
  // Passing true skips empty byte arrays, since a new row has no side rows to delete. Any failure
  // returns 0, like every other failure here.
  for (const dbColumn* column : bytes) {
    if (!writeBytes(table, oid, *column, record, true)) return 0;
  }
  changedTables_.insert(table.name());
  return oid;
}

// For alias "t0" this gives "t0.oid", or "t0.oid, t0.<version column>" when the engine keeps a
// change count.
std::string dbDatabase::rowKeyColumns(const std::string& alias) {
  const std::string version = engine_ ? engine_->rowVersionColumn() : std::string();
  return alias + ".oid" + (version.empty() ? std::string() : ", " + alias + "." + quoteIdentifier(version));
}

// The index of the first eager column in a row read with rowKeyColumns.
int dbDatabase::rowColumnsStart() { return engine_ && !engine_->rowVersionColumn().empty() ? 2 : 1; }

// The row was changed or removed by another workstation since it was read:
// nothing is written and the transaction is rolled back.
void dbDatabase::refuseChangedRow(const dbTableDescriptor& table, db_oid oid) {
  fail(table.name() + " row " + std::to_string(oid) + " was changed by another workstation since it was read");
  // Set after fail, because fail clears it.
  changedElsewhere_ = true;
}

bool dbDatabase::updateRow(const dbTableDescriptor& table, db_oid oid, const void* record, std::int64_t* version) {
  if (!bindTable(table) || !beginAccess()) return false;
  // Passing the oid marks this as an update of an existing row.
  auto columns = objstore_detail::writtenColumns(table, record, false, oid);
  // Byte arrays are written to the side table after the row; one still
  // inline (a file not yet upgraded) is emptied in the row, so that the
  // side row is what is read from now on.
  std::vector<const dbColumn*> bytes;
  for (const dbColumn* column : columns) {
    if (column->kind == dbFieldKind::Bytes) bytes.push_back(column);
  }
  // A byte array stays in the column list only while the stored table still has it inline; it is
  // then bound as empty.
  columns.erase(std::remove_if(columns.begin(), columns.end(),
                               [this](const dbColumn* c) { return c->kind == dbFieldKind::Bytes && !bytesInline(*c); }),
                columns.end());
  const std::string counter = engine_->rowVersionColumn();
  // The version is checked only when the caller gives one and the engine keeps a counter.
  const bool checked = version && !counter.empty();
  std::string sql = "UPDATE " + quoteIdentifier(table.name()) + " SET ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdentifier(columns[i]->name) + " = ?" + std::to_string(i + 1);
  }
  if (!counter.empty()) {
    // The counter goes up on every update, including one that changes only byte arrays.
    sql += std::string(columns.empty() ? "" : ", ") + quoteIdentifier(counter) + " = " + quoteIdentifier(counter) + " + 1";
  } else if (columns.empty()) {
    // Without a counter and without row columns no UPDATE is run: only the side rows are written.
    for (const dbColumn* column : bytes) {
      if (!writeBytes(table, oid, *column, record, false)) return false;
    }
    if (!bytes.empty()) changedTables_.insert(table.name());
    return true;
  }
  // With three columns the oid is ?4 and the checked version ?5.
  sql += " WHERE oid = ?" + std::to_string(columns.size() + 1);
  if (checked) sql += " AND " + quoteIdentifier(counter) + " = ?" + std::to_string(columns.size() + 2);
  dbStatement* statement = prepare(sql);
  if (!statement) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const bool bound = columns[i]->kind == dbFieldKind::Bytes
                           ? statement->bindBytes(static_cast<int>(i + 1), "", 0)
                           : objstore_detail::bindColumn(*statement, static_cast<int>(i + 1), *columns[i], record);
    if (!bound) {
      fail("cannot bind " + columns[i]->name);
      return false;
    }
  }
  statement->bindInteger(static_cast<int>(columns.size() + 1), oid);
  if (checked) statement->bindInteger(static_cast<int>(columns.size() + 2), *version);
  if (statement->step() != dbStatement::Step::Done) {
    fail("cannot update " + table.name());
    return false;
  }
  const std::int64_t changed = statement->changes();
  statement->reset();
  // No row changed under the check: the counter differed or the row is gone, so nothing is written
  // and the transaction is rolled back.
  if (checked && changed == 0) {
    refuseChangedRow(table, oid);
    return false;
  }
  for (const dbColumn* column : bytes) {
    if (!writeBytes(table, oid, *column, record, false)) return false;
  }
  // Keeps the caller's count in step with the +1 written to the row, so a second update from the
  // same cursor passes the check.
  if (version && !counter.empty()) ++*version;  // a file keeps no count: 0 stays 0
  changedTables_.insert(table.name());
  return true;
}

int dbDatabase::setColumnOfAll(const dbTableDescriptor& table, const std::string& name, long long value) {
  const dbColumn* column = table.findColumn(name);
  // Only boolean and integer columns qualify; -1 otherwise, and on any failure.
  const bool whole = column && (column->kind == dbFieldKind::Bool || column->kind == dbFieldKind::Int1 ||
                                column->kind == dbFieldKind::Int2 || column->kind == dbFieldKind::Int4 ||
                                column->kind == dbFieldKind::Int8);
  if (!whole) {
    fail("cannot set " + table.name() + "." + name + " to a number");
    return -1;
  }
  if (!bindTable(table) || !beginAccess()) return -1;
  const std::string quoted = quoteIdentifier(column->name);
  // Rows changed here count as changed for the other workstations too.
  const std::string counter = engine_->rowVersionColumn();
  const std::string counted =
      counter.empty() ? std::string() : ", " + quoteIdentifier(counter) + " = " + quoteIdentifier(counter) + " + 1";
  // IS DISTINCT FROM skips rows that already hold the value, so their counters stay and the count
  // covers only rows that really changed.
  dbStatement* statement = prepare("UPDATE " + quoteIdentifier(table.name()) + " SET " + quoted + " = ?1" + counted +
                                   " WHERE " + quoted + " IS DISTINCT FROM ?1");
  if (!statement) return -1;
  statement->bindInteger(1, value);
  if (statement->step() != dbStatement::Step::Done) {
    fail("cannot update " + table.name());
    return -1;
  }
  const int changed = static_cast<int>(statement->changes());
  statement->reset();
  if (changed > 0) changedTables_.insert(table.name());
  return changed;
}

// Removing an owner removes the members it owns, and theirs in turn.
bool dbDatabase::removeRow(const dbTableDescriptor& table, db_oid oid, const std::int64_t* version) {
  if (!bindTable(table) || !beginAccess()) return false;
  const std::string counter = engine_->rowVersionColumn();
  // With a count, the row must still have the count the caller read; otherwise nothing is removed.
  if (version && !counter.empty()) {
    // The row is checked before its members go: a row changed elsewhere
    // keeps its members too.
    dbStatement* check = prepare("SELECT 1 FROM " + quoteIdentifier(table.name()) + " WHERE oid = ?1 AND " +
                                 quoteIdentifier(counter) + " = ?2 FOR UPDATE");
    if (!check) return false;
    check->bindInteger(1, oid);
    check->bindInteger(2, *version);
    // Error aborts; Done, meaning no matching row, is treated as a change made elsewhere.
    const dbStatement::Step step = check->step();
    check->reset();
    if (step == dbStatement::Step::Error) {
      fail("cannot remove from " + table.name());
      return false;
    }
    if (step != dbStatement::Step::Row) {
      refuseChangedRow(table, oid);
      return false;
    }
  }
  for (const dbColumn& column : table.columns()) {
    if (column.kind != dbFieldKind::Members) continue;
    const dbTableDescriptor& member = column.target();
    bool memberOwns = false;
    // The member table owns rows of its own when any of its columns is a member list.
    for (const dbColumn& c : member.columns()) memberOwns = memberOwns || c.kind == dbFieldKind::Members;
    std::string where = " WHERE " + quoteIdentifier(column.inverse) + " = ?1";
    // Members that own rows are removed one by one through removeRow, so their own members go too;
    // otherwise one DELETE removes them all.
    if (memberOwns) {
      std::vector<db_oid> members;
      objstore_detail::loadMembers(dbLazySource{this, &column, oid}, members);
      for (db_oid m : members) {
        if (!removeRow(member, m)) return false;
      }
    } else {
      // Their side rows go first, while the subquery can still find the member rows.
      if (hasBytes(member) && !removeBytes(member, "oid IN (SELECT oid FROM " + quoteIdentifier(member.name()) + where + ")", oid)) {
        return false;
      }
      dbStatement* statement = prepare("DELETE FROM " + quoteIdentifier(member.name()) + where);
      if (!statement) return false;
      statement->bindInteger(1, oid);
      if (!runToEnd(statement)) {
        fail("cannot remove from " + member.name());
        return false;
      }
    }
  }
  // The row's own side rows go before the row itself.
  if (hasBytes(table) && !removeBytes(table, "oid = ?1", oid)) return false;
  dbStatement* statement = prepare("DELETE FROM " + quoteIdentifier(table.name()) + " WHERE oid = ?1");
  if (!statement) return false;
  statement->bindInteger(1, oid);
  if (!runToEnd(statement)) {
    fail("cannot remove from " + table.name());
    return false;
  }
  // The member tables count as changed too, since their rows may have been removed.
  changedTables_.insert(table.name());
  for (const dbColumn& column : table.columns()) {
    if (column.kind == dbFieldKind::Members) changedTables_.insert(column.target().name());
  }
  return true;
}

bool dbDatabase::loadRow(const dbTableDescriptor& table, db_oid oid, void* record) {
  if (!bindTable(table) || !beginAccess()) return false;
  // Unlike a cursor select, this reads every eager column regardless of columnsRead_.
  const std::string columns = objstore_detail::eagerColumnList(table, "t0");
  dbStatement* statement = prepare("SELECT " + rowKeyColumns("t0") + (columns.empty() ? std::string() : ", " + columns) +
                                   " FROM " + quoteIdentifier(table.name()) + " AS t0 WHERE t0.oid = ?1");
  if (!statement) return false;
  statement->bindInteger(1, oid);
  const dbStatement::Step step = statement->step();
  if (step == dbStatement::Step::Row) {
    objstore_detail::readRow(this, table, *statement, rowColumnsStart(), oid, record);
    statement->reset();
    return true;
  }
  // A missing row returns false without calling fail; only an engine error rolls back.
  if (step != dbStatement::Step::Done) fail("cannot read " + table.name());
  statement->reset();
  return false;
}

// One byte array of one row: a side row when it holds bytes, none when it
// is empty (a new row has none to remove).
bool dbDatabase::writeBytes(const dbTableDescriptor& table, db_oid oid, const dbColumn& column, const void* record,
                            bool inserted) {
  // The column's field in the record is read as a byte array.
  const auto* value = static_cast<const dbArray<signed char>*>(column.address(const_cast<void*>(record)));
  const std::string side = quoteIdentifier(bytesTableName(table.name()));
  // An empty array of a new row needs nothing; an empty array of an existing row deletes its side
  // row.
  if (value->empty() && inserted) return true;
  // A non-empty array inserts the side row or replaces the bytes of the one already there.
  dbStatement* statement =
      value->empty()
          ? prepare("DELETE FROM " + side + " WHERE oid = ?1 AND field = ?2")
          : prepare("INSERT INTO " + side + " (oid, field, bytes) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (oid, field) DO UPDATE SET bytes = excluded.bytes");
  if (!statement) return false;
  statement->bindInteger(1, oid);
  statement->bindText(2, column.name);
  if (!value->empty()) statement->bindBytes(3, value->get(), value->length());
  if (!runToEnd(statement)) {
    fail("cannot write " + table.name() + "." + column.name);
    return false;
  }
  return true;
}

// The side rows of the rows `where` names (with `key` bound to ?1).
bool dbDatabase::removeBytes(const dbTableDescriptor& table, const std::string& where, db_oid key) {
  // where must use ?1 for key, as "oid = ?1" or the member subquery of removeRow do.
  dbStatement* statement = prepare("DELETE FROM " + quoteIdentifier(bytesTableName(table.name())) + " WHERE " + where);
  if (!statement) return false;
  statement->bindInteger(1, key);
  if (!runToEnd(statement)) {
    fail("cannot remove from " + bytesTableName(table.name()));
    return false;
  }
  return true;
}

bool dbDatabase::loadBytes(const dbTableDescriptor& table, const dbColumn& column, db_oid oid,
                           std::vector<signed char>& bytes) {
  // A missing or empty value leaves bytes empty and returns true.
  bytes.clear();
  if (!bindTable(table) || !beginAccess()) return false;
  // Two passes only while the column is still inline: the side row first, then the value in the
  // row.
  const bool inlined = bytesInline(column);
  for (int pass = 0; pass < (inlined ? 2 : 1); ++pass) {
    // First the side row; then, while the column is still in the row, the
    // value there (a row the upgrade has not reached).
    dbStatement* statement =
        pass == 0 ? prepare("SELECT bytes FROM " + quoteIdentifier(bytesTableName(table.name())) +
                            " WHERE oid = ?1 AND field = ?2")
                  : prepare("SELECT " + quoteIdentifier(column.name) + " FROM " + quoteIdentifier(table.name()) +
                            " WHERE oid = ?1");
    if (!statement) return false;
    statement->bindInteger(1, oid);
    if (pass == 0) statement->bindText(2, column.name);
    const dbStatement::Step step = statement->step();
    if (step == dbStatement::Step::Row) {
      const std::string_view data = statement->columnBytes(0);
      const auto* first = reinterpret_cast<const signed char*>(data.data());
      if (!data.empty()) bytes.assign(first, first + data.size());
      statement->reset();
      // An empty value, whether a side row or a null column, moves on to the next pass.
      if (!bytes.empty()) return true;
      continue;
    }
    statement->reset();
    if (step != dbStatement::Step::Done) {
      fail("cannot read " + column.name);
      return false;
    }
  }
  return true;
}

// In one pass per column: every non-empty inline value becomes a side row
// (a side row written since stays), then the column is dropped, so the
// table has the shape of one made new.
bool dbDatabase::moveByteArraysApart() {
  // The move runs inside the current transaction and is not committed here.
  if (!beginAccess()) return false;
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    if (!bindTable(*table)) return false;
    for (const dbColumn& column : table->columns()) {
      if (!bytesInline(column)) continue;
      const std::string name = quoteIdentifier(column.name);
      // Only inline values with a byte length above 0 are copied; DO NOTHING keeps side rows
      // written since.
      dbStatement* move = prepare("INSERT INTO " + quoteIdentifier(bytesTableName(table->name())) +
                                  " (oid, field, bytes) SELECT oid, " +
                                  engine_->parameter(1, dbEngine::ValueKind::Text) + ", " + name + " FROM " +
                                  quoteIdentifier(table->name()) + " WHERE " + engine_->byteLength(name) +
                                  " > 0 ON CONFLICT (oid, field) DO NOTHING");
      if (!move) return false;
      move->bindText(1, column.name);
      if (!runToEnd(move)) {
        fail("cannot move " + table->name() + "." + column.name);
        return false;
      }
      // Dropping the column gives the table the shape of a new one.
      if (!execute("ALTER TABLE " + quoteIdentifier(table->name()) + " DROP COLUMN " + name)) return false;
      // Removing the column from inlineBytes_ makes later updates and reads use the side table
      // only.
      inlineBytes_.erase(&column);
      changedTables_.insert(table->name());
    }
  }
  return true;
}
