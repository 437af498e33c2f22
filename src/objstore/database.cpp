#include "objstore/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "objstore/row_codec.h"
#include "objstore/sql_functions.h"

using objstore_detail::quoteIdentifier;

namespace {
dbDatabase* currentDatabase = nullptr;
constexpr std::size_t kStatementCacheSize = 256;
}

dbDatabase::dbDatabase(dbAccessType access, std::size_t, std::size_t, std::size_t, int) : access_(access) {}

dbDatabase::~dbDatabase() {
  close();
  if (currentDatabase == this) currentDatabase = nullptr;
}

dbDatabase* dbDatabase::current() { return currentDatabase; }

bool dbDatabase::open(const std::string& name, const std::string& fileName, int, unsigned) {
  close();
  name_ = name;
  fileName_ = fileName.empty() ? name + ".vtl" : fileName;
  lastError_.clear();
  failed_ = false;
  attachedProcesses_ = 0;
  if (!lockFile()) return false;
  if (attachedProcesses_ > 1) return true;  // another process has it: touch nothing

  int flags = SQLITE_OPEN_NOMUTEX | (access_ == dbReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  int rc = sqlite3_open_v2(fileName_.c_str(), &connection_, flags, nullptr);
  if (rc != SQLITE_OK) {
    fail("cannot open " + fileName_);
    close();
    return false;
  }
  currentDatabase = this;
  if (!configure()) {
    close();
    return false;
  }
  // Create what is missing of every table the program knows, in one
  // transaction of its own.
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    if (!bindTable(*table)) {
      close();
      return false;
    }
  }
  if (!commit()) {
    close();
    return false;
  }
  return true;
}

// The flock is taken before SQLite reads or writes anything: a process that
// finds it taken reports two attached processes and changes nothing. A new
// file is created readable by its owner only; SQLite gives its journal the
// same mode.
bool dbDatabase::lockFile() {
  int fd = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = "cannot open " + fileName_ + ": " + std::strerror(errno);
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      attachedProcesses_ = 2;
      return true;
    }
    lastError_ = "cannot lock " + fileName_ + ": " + std::strerror(error);
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  lockFd_ = fd;
  attachedProcesses_ = 1;
  return true;
}

bool dbDatabase::configure() {
  // The journal makes every commit atomic; full sync makes it durable once
  // commit returns. The file at rest is always one complete file.
  if (!execute("PRAGMA journal_mode=DELETE") || !execute("PRAGMA synchronous=FULL") ||
      !execute("PRAGMA foreign_keys=OFF")) {
    return false;
  }
  if (objstore_detail::registerLike(connection_) != SQLITE_OK) {
    fail("cannot register functions");
    return false;
  }
  return true;
}

void dbDatabase::close() {
  if (connection_) {
    if (inTransaction_) sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    finalizeStatements();
    sqlite3_close_v2(connection_);
    connection_ = nullptr;
  }
  boundTables_.clear();
  registeredFunctions_.clear();
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
  if (currentDatabase == this) currentDatabase = nullptr;
}

void dbDatabase::finalizeStatements() {
  for (auto& entry : statements_) sqlite3_finalize(entry.second);
  statements_.clear();
}

bool dbDatabase::execute(const std::string& sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string what = sql + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    fail(what);
    return false;
  }
  return true;
}

void dbDatabase::fail(const std::string& what) {
  lastError_ = what;
  if (connection_ && sqlite3_errcode(connection_) != SQLITE_OK &&
      what.find(sqlite3_errmsg(connection_)) == std::string::npos) {
    lastError_ += ": ";
    lastError_ += sqlite3_errmsg(connection_);
  }
  std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
  failed_ = true;
  if (connection_) {
    for (auto& entry : statements_) sqlite3_reset(entry.second);
    if (!sqlite3_get_autocommit(connection_)) sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  inTransaction_ = false;
}

bool dbDatabase::beginAccess() {
  if (!connection_) {
    lastError_ = attachedProcesses_ > 1 ? "the database is open in another process" : "the database is not open";
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  if (inTransaction_ && !sqlite3_get_autocommit(connection_)) return true;
  inTransaction_ = false;
  if (!execute("BEGIN")) return false;
  inTransaction_ = true;
  return true;
}

bool dbDatabase::commit() {
  if (!connection_) {
    if (attachedProcesses_ > 1) lastError_ = "the database is open in another process";
    return false;
  }
  if (failed_) {
    // A call of this transaction failed and was rolled back: what followed
    // it must not be committed as if the whole had succeeded.
    rollback();
    lastError_ = "commit after a failed call: " + lastError_;
    std::fprintf(stderr, "objstore: %s\n", lastError_.c_str());
    return false;
  }
  if (!inTransaction_) return true;
  for (auto& entry : statements_) sqlite3_reset(entry.second);
  if (sqlite3_get_autocommit(connection_)) {
    // SQLite already ended the transaction after an error.
    inTransaction_ = false;
    return true;
  }
  if (!execute("COMMIT")) return false;
  inTransaction_ = false;
  return true;
}

bool dbDatabase::rollback() {
  if (!connection_) return false;
  for (auto& entry : statements_) sqlite3_reset(entry.second);
  bool ok = true;
  if (!sqlite3_get_autocommit(connection_)) ok = execute("ROLLBACK");
  inTransaction_ = false;
  failed_ = false;
  return ok;
}

sqlite3_stmt* dbDatabase::prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) {
    sqlite3_reset(found->second);
    sqlite3_clear_bindings(found->second);
    return found->second;
  }
  // Conditions bind their literals, so the statements are few; a program
  // that builds many shapes still gets a bounded cache.
  if (statements_.size() >= kStatementCacheSize) finalizeStatements();
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v3(connection_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (rc != SQLITE_OK) {
    fail("cannot prepare " + sql);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

bool dbDatabase::bindTable(const dbTableDescriptor& table) {
  for (const dbTableDescriptor* bound : boundTables_) {
    if (bound == &table) return true;
  }
  if (!beginAccess()) return false;
  boundTables_.push_back(&table);
  if (!createTable(table) || !registerFunctions(table)) {
    boundTables_.pop_back();
    return false;
  }
  // The tables this one refers to or owns exist too.
  for (const dbColumn& column : table.columns()) {
    if (column.target && !bindTable(column.target())) return false;
    if (column.kind == dbFieldKind::Members) {
      const dbTableDescriptor& member = column.target();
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
  std::set<std::string> existing;
  {
    sqlite3_stmt* info = nullptr;
    std::string sql = "PRAGMA table_info(" + quoteIdentifier(table.name()) + ")";
    if (sqlite3_prepare_v2(connection_, sql.c_str(), -1, &info, nullptr) != SQLITE_OK) {
      fail("cannot read the columns of " + table.name());
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
      existing.insert(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) {
      fail("cannot read the columns of " + table.name());
      return false;
    }
  }
  std::string name = quoteIdentifier(table.name());
  if (existing.empty()) {
    // Byte arrays (pictures) go after every other column: SQLite reads a
    // row's columns in stored order, so a picture in the middle would make
    // every list read walk the picture's overflow pages to reach the fields
    // behind it. Rows are read by column name, so the order is free.
    std::string sql = "CREATE TABLE " + name + " (oid INTEGER PRIMARY KEY AUTOINCREMENT";
    for (bool bytes : {false, true}) {
      for (const dbColumn& column : table.columns()) {
        if (!column.isStored() || (column.kind == dbFieldKind::Bytes) != bytes) continue;
        sql += ", " + quoteIdentifier(column.name) + " " + objstore_detail::columnDeclaration(column);
      }
    }
    sql += ")";
    if (!execute(sql)) return false;
  } else {
    for (const dbColumn& column : table.columns()) {
      if (!column.isStored() || existing.count(column.name)) continue;
      if (!execute("ALTER TABLE " + name + " ADD COLUMN " + quoteIdentifier(column.name) + " " +
                   objstore_detail::columnDeclaration(column))) {
        return false;
      }
    }
  }
  for (const dbColumn& column : table.columns()) {
    if (!column.isStored() || column.indexFlags == dbNoIndex) continue;
    if (!execute("CREATE INDEX IF NOT EXISTS " + quoteIdentifier(table.name() + "_" + column.name) + " ON " +
                 name + "(" + quoteIdentifier(column.name) + ")")) {
      return false;
    }
  }
  return true;
}

bool dbDatabase::registerFunctions(const dbTableDescriptor& table) {
  for (const dbFieldInfo& field : table.fields()) {
    if (!field.structure || field.structure->methods.empty()) continue;
    const std::string& first = field.structure->methods.front().sqlFunction;
    bool known = false;
    for (const std::string& name : registeredFunctions_) known = known || name == first;
    if (known) continue;
    if (objstore_detail::registerStructMethods(connection_, *field.structure) != SQLITE_OK) {
      fail("cannot register the methods of " + field.name);
      return false;
    }
    registeredFunctions_.push_back(first);
  }
  return true;
}

db_oid dbDatabase::insertRow(const dbTableDescriptor& table, const void* record) {
  if (!bindTable(table) || !beginAccess()) return 0;
  auto columns = objstore_detail::writtenColumns(table, record, true);
  std::string names, values;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) {
      names += ", ";
      values += ", ";
    }
    names += quoteIdentifier(columns[i]->name);
    values += "?" + std::to_string(i + 1);
  }
  sqlite3_stmt* statement =
      prepare("INSERT INTO " + quoteIdentifier(table.name()) + " (" + names + ") VALUES (" + values + ")");
  if (!statement) return 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (objstore_detail::bindColumn(statement, static_cast<int>(i + 1), *columns[i], record) != SQLITE_OK) {
      fail("cannot bind " + columns[i]->name);
      return 0;
    }
  }
  if (sqlite3_step(statement) != SQLITE_DONE) {
    fail("cannot insert into " + table.name());
    return 0;
  }
  sqlite3_reset(statement);
  return sqlite3_last_insert_rowid(connection_);
}

bool dbDatabase::updateRow(const dbTableDescriptor& table, db_oid oid, const void* record) {
  if (!bindTable(table) || !beginAccess()) return false;
  auto columns = objstore_detail::writtenColumns(table, record, false, oid);
  std::string sql = "UPDATE " + quoteIdentifier(table.name()) + " SET ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdentifier(columns[i]->name) + " = ?" + std::to_string(i + 1);
  }
  sql += " WHERE oid = ?" + std::to_string(columns.size() + 1);
  sqlite3_stmt* statement = prepare(sql);
  if (!statement) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (objstore_detail::bindColumn(statement, static_cast<int>(i + 1), *columns[i], record) != SQLITE_OK) {
      fail("cannot bind " + columns[i]->name);
      return false;
    }
  }
  sqlite3_bind_int64(statement, static_cast<int>(columns.size() + 1), oid);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    fail("cannot update " + table.name());
    return false;
  }
  sqlite3_reset(statement);
  return true;
}

int dbDatabase::setColumnOfAll(const dbTableDescriptor& table, const std::string& name, long long value) {
  const dbColumn* column = table.findColumn(name);
  const bool whole = column && (column->kind == dbFieldKind::Bool || column->kind == dbFieldKind::Int1 ||
                                column->kind == dbFieldKind::Int2 || column->kind == dbFieldKind::Int4 ||
                                column->kind == dbFieldKind::Int8);
  if (!whole) {
    fail("cannot set " + table.name() + "." + name + " to a number");
    return -1;
  }
  if (!bindTable(table) || !beginAccess()) return -1;
  const std::string quoted = quoteIdentifier(column->name);
  sqlite3_stmt* statement =
      prepare("UPDATE " + quoteIdentifier(table.name()) + " SET " + quoted + " = ?1 WHERE " + quoted + " IS NOT ?1");
  if (!statement) return -1;
  sqlite3_bind_int64(statement, 1, value);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    fail("cannot update " + table.name());
    return -1;
  }
  sqlite3_reset(statement);
  return sqlite3_changes(connection_);
}

// Removing an owner removes the members it owns, and theirs in turn.
bool dbDatabase::removeRow(const dbTableDescriptor& table, db_oid oid) {
  if (!bindTable(table) || !beginAccess()) return false;
  for (const dbColumn& column : table.columns()) {
    if (column.kind != dbFieldKind::Members) continue;
    const dbTableDescriptor& member = column.target();
    bool memberOwns = false;
    for (const dbColumn& c : member.columns()) memberOwns = memberOwns || c.kind == dbFieldKind::Members;
    std::string where = " WHERE " + quoteIdentifier(column.inverse) + " = ?1";
    if (memberOwns) {
      std::vector<db_oid> members;
      objstore_detail::loadMembers(dbLazySource{this, &column, oid}, members);
      for (db_oid m : members) {
        if (!removeRow(member, m)) return false;
      }
    } else {
      sqlite3_stmt* statement = prepare("DELETE FROM " + quoteIdentifier(member.name()) + where);
      if (!statement) return false;
      sqlite3_bind_int64(statement, 1, oid);
      if (sqlite3_step(statement) != SQLITE_DONE) {
        fail("cannot remove from " + member.name());
        return false;
      }
      sqlite3_reset(statement);
    }
  }
  sqlite3_stmt* statement = prepare("DELETE FROM " + quoteIdentifier(table.name()) + " WHERE oid = ?1");
  if (!statement) return false;
  sqlite3_bind_int64(statement, 1, oid);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    fail("cannot remove from " + table.name());
    return false;
  }
  sqlite3_reset(statement);
  return true;
}

bool dbDatabase::loadRow(const dbTableDescriptor& table, db_oid oid, void* record) {
  if (!bindTable(table) || !beginAccess()) return false;
  sqlite3_stmt* statement = prepare("SELECT " + objstore_detail::eagerColumnList(table, "t0") + " FROM " +
                                    quoteIdentifier(table.name()) + " AS t0 WHERE t0.oid = ?1");
  if (!statement) return false;
  sqlite3_bind_int64(statement, 1, oid);
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    objstore_detail::readRow(this, table, statement, 0, oid, record);
    sqlite3_reset(statement);
    return true;
  }
  if (rc != SQLITE_DONE) fail("cannot read " + table.name());
  sqlite3_reset(statement);
  return false;
}
