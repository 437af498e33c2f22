// The SQLite engine: one file, this process alone (the database holds an
// flock on it), rollback journal with full sync, the like and structure
// methods registered as C functions on the connection.
#include <sqlite3.h>

#include <cstring>

#include "objstore/engine.h"
#include "objstore/sql_functions.h"

namespace {

// Wraps one prepared statement. It keeps the engine's connection and a reference to the engine's
// error text, so it must be destroyed before the engine that prepared it. A failed step shows up
// in the engine's lastError.
class SqliteStatement : public dbStatement {
 public:
  SqliteStatement(sqlite3* connection, sqlite3_stmt* statement, std::string& error)
      : connection_(connection), statement_(statement), error_(error) {}
  // Until every statement is finalized, sqlite3_close_v2 in the engine's destructor leaves the
  // connection open.
  ~SqliteStatement() override { sqlite3_finalize(statement_); }

  bool bindNull(int index) override { return sqlite3_bind_null(statement_, index) == SQLITE_OK; }
  bool bindInteger(int index, std::int64_t value) override {
    return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
  }
  bool bindReal(int index, double value) override { return sqlite3_bind_double(statement_, index, value) == SQLITE_OK; }
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view's storage may go away once the call
  // returns. Parameter indexes start at 1.
  bool bindText(int index, std::string_view value) override {
    return sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }
  // A null pointer would bind SQL NULL, so an empty value passes "" with size 0 and binds an empty
  // blob, which fits a BLOB NOT NULL column.
  bool bindBytes(int index, const void* data, std::size_t size) override {
    return sqlite3_bind_blob(statement_, index, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }
  // Only a finished step records the change count, taken from the connection's latest INSERT,
  // UPDATE or DELETE. After a row or an error, changes() keeps its earlier value.
  Step step() override {
    switch (sqlite3_step(statement_)) {
      case SQLITE_ROW: return Step::Row;
      case SQLITE_DONE: changes_ = sqlite3_changes64(connection_); return Step::Done;
      default: error_ = sqlite3_errmsg(connection_); return Step::Error;
    }
  }
  // Clearing the bindings makes any parameter not bound again before the next step run as NULL
  // instead of keeping the previous value.
  void reset() override {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  bool columnIsNull(int column) override { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::int64_t columnInteger(int column) override { return sqlite3_column_int64(statement_, column); }
  double columnReal(int column) override { return sqlite3_column_double(statement_, column); }
  std::string_view columnBytes(int column) override {
    // Read as a blob: the bytes as stored, with no conversion.
    const void* data = sqlite3_column_blob(statement_, column);
    // The size is read after the blob pointer, the order SQLite needs for the two to agree. An
    // empty blob comes back as a null pointer and gives an empty view. The view holds only until
    // the next step or reset.
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string_view();
  }
  std::int64_t changes() override { return changes_; }

 private:
  sqlite3* connection_;
  sqlite3_stmt* statement_;
  std::string& error_;  // the engine's last error
  std::int64_t changes_ = 0;
};

class SqliteEngine : public dbEngine {
 public:
  explicit SqliteEngine(sqlite3* connection) : connection_(connection) {}
  // Rolls back any open transaction before closing.
  ~SqliteEngine() override {
    if (!sqlite3_get_autocommit(connection_)) sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(connection_);
  }

  const char* name() const override { return "sqlite"; }
  void* nativeHandle() override { return connection_; }

  // The persistent flag tells SQLite the statement will be kept and reused. On failure the result
  // is null, and lastError holds the SQL with SQLite's message.
  std::unique_ptr<dbStatement> prepare(const std::string& sql) override {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(connection_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      remember("cannot prepare " + sql);
      return nullptr;
    }
    return std::make_unique<SqliteStatement>(connection_, statement, error_);
  }

  bool execute(const std::string& sql) override {
    char* message = nullptr;
    const int rc = sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    // SQLite's own message, allocated by it and freed below, is preferred over the generic text
    // for the return code.
    error_ = sql + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }

  // A plain BEGIN is deferred: the database lock is taken at the first read or write inside the
  // transaction.
  bool begin() override { return execute("BEGIN"); }
  bool commit() override {
    // With no transaction open, commit reports success without doing anything; rollback below does
    // the same.
    if (sqlite3_get_autocommit(connection_)) return true;
    if (execute("COMMIT")) return true;
    // A COMMIT that failed may leave the transaction open: undo it.
    if (!sqlite3_get_autocommit(connection_)) sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  bool rollback() override { return sqlite3_get_autocommit(connection_) || execute("ROLLBACK"); }
  bool inTransaction() override { return !sqlite3_get_autocommit(connection_); }
  std::string lastError() const override { return error_; }

  bool columnsOf(const std::string& table, std::vector<std::string>& columns) override {
    columns.clear();
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(connection_, "SELECT name FROM pragma_table_info(?1)", -1, &info, nullptr) != SQLITE_OK) {
      remember("cannot read the columns of " + table);
      return false;
    }
    sqlite3_bind_text(info, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
      columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)));
    }
    sqlite3_finalize(info);
    if (rc == SQLITE_DONE) return true;
    remember("cannot read the columns of " + table);
    return false;
  }

  // Scalar columns are NOT NULL with a zero or empty default, so an insert that leaves one out
  // stores 0 or ''. Only Reference may hold NULL. Members gets no column, shown by the empty text.
  std::string columnDeclaration(dbFieldKind kind) override {
    switch (kind) {
      case dbFieldKind::Bool:
      case dbFieldKind::Int1:
      case dbFieldKind::Int2:
      case dbFieldKind::Int4:
      case dbFieldKind::Int8: return "INTEGER NOT NULL DEFAULT 0";
      case dbFieldKind::Reference: return "INTEGER";
      case dbFieldKind::Real8: return "REAL NOT NULL DEFAULT 0";
      case dbFieldKind::String: return "TEXT NOT NULL DEFAULT ''";
      case dbFieldKind::Bytes: return "BLOB NOT NULL DEFAULT x''";
      case dbFieldKind::Members: break;
    }
    return "";
  }
  // AUTOINCREMENT keeps SQLite from giving out the identifier of a deleted row again.
  std::string rowIdDeclaration() override { return "oid INTEGER PRIMARY KEY AUTOINCREMENT"; }
  std::string parameter(int index, ValueKind) override { return "?" + std::to_string(index); }
  // The cast makes length count bytes rather than characters, and coalesce turns NULL into 0. For
  // example, 'ab' gives 2.
  std::string byteLength(const std::string& expression) override {
    return "coalesce(length(CAST(" + expression + " AS BLOB)), 0)";
  }
  std::string functionName(const std::string& name) override { return name; }
  // SQLite sorts nulls first when ascending and last when descending.
  std::string orderSuffix(bool descending) override { return descending ? " DESC" : ""; }
  // Far below SQLite's limit of parameters.
  std::size_t identifiersPerStatement() override { return 500; }
  // For count 3 this gives "col IN (?1, ?2, ?3)", numbered to match bindIdentifierList, which
  // binds the first identifier at ?1.
  std::string identifierListCondition(const std::string& column, std::size_t count) override {
    std::string sql = column + " IN (";
    for (std::size_t i = 1; i <= count; ++i) sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return sql + ")";
  }
  bool bindIdentifierList(dbStatement& statement, const std::int64_t* identifiers, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      if (!statement.bindInteger(static_cast<int>(i + 1), identifiers[i])) return false;
    }
    return true;
  }

  // An empty name means the tables carry no row-version column.
  std::string rowVersionColumn() override { return std::string(); }
  // No one else writes the file.
  bool announce(const std::string&) override { return true; }
  // -1 means there is no socket to watch, since announce sends nothing.
  int notificationSocket() override { return -1; }
  void takeAnnounced(std::vector<std::string>& tables) override { tables.clear(); }

  bool defineMethods(const dbStructDescriptor& structure) override {
    if (objstore_detail::registerStructMethods(connection_, structure) == SQLITE_OK) return true;
    remember("cannot register the methods of " + structure.typeName);
    return false;
  }

  // One process has the file (the flock): there is no one to wait for.
  bool lockName(const std::string&) override { return true; }
  bool holdKey(const std::string&, bool& held) override {
    held = true;
    return true;
  }

 private:
  // SQLite's message is added only when the connection's last call left an error code.
  void remember(const std::string& what) {
    error_ = what;
    if (sqlite3_errcode(connection_) != SQLITE_OK) error_ += std::string(": ") + sqlite3_errmsg(connection_);
  }

  sqlite3* connection_;
  std::string error_;
};

}  // namespace

// Without SQLITE_OPEN_CREATE, a missing file fails to open. NOMUTEX drops SQLite's locking around
// the connection, so one thread at a time must use the engine.
std::unique_ptr<dbEngine> dbConnectSqlite(const std::string& path, bool readOnly, std::string& error) {
  sqlite3* connection = nullptr;
  const int flags = SQLITE_OPEN_NOMUTEX | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  if (sqlite3_open_v2(path.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 may return a connection even on failure. It carries the message and must
    // still be closed; closing a null one does nothing.
    error = "cannot open " + path + (connection ? std::string(": ") + sqlite3_errmsg(connection) : std::string());
    sqlite3_close_v2(connection);
    return nullptr;
  }
  auto engine = std::make_unique<SqliteEngine>(connection);
  // The journal makes every commit atomic; full sync makes it durable once
  // commit returns. The file at rest is always one complete file.
  if (!engine->execute("PRAGMA journal_mode=DELETE") || !engine->execute("PRAGMA synchronous=FULL") ||
      !engine->execute("PRAGMA foreign_keys=OFF")) {
    error = engine->lastError();
    return nullptr;
  }
  if (objstore_detail::registerLike(connection) != SQLITE_OK) {
    error = "cannot register functions";
    return nullptr;
  }
  return engine;
}
