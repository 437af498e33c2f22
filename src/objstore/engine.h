// The engine seam: everything the object store asks of a database engine,
// and nothing more. The object store speaks one SQL dialect (SQLite's, with
// numbered parameters ?1, ?2 and the few differences below asked of the
// engine); each engine runs it on its own connection.
//
// Two engines stand behind it: SQLite (a file, the default) and PostgreSQL
// over libpq (a server several workstations share). dbForwardingEngine
// passes every call to another engine; a test derives from it to make one
// call fail or stall.
//
// No call throws. A failing call returns false, null or Step::Error and
// leaves a one-line message in lastError(). The engine never ends the
// process and never rolls back by itself what the caller did not ask to
// roll back, except where the call says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objstore/descriptor.h"

// One prepared statement of one connection. It lives no longer than its
// engine. Not thread-safe: one thread uses a connection and its statements.
class dbStatement {
 public:
  enum class Step { Row, Done, Error };

  virtual ~dbStatement() = default;

  // Binds parameter ?`index` (1-based) for the next run. A value stays bound
  // until reset(). False when the engine refuses it (index out of range).
  virtual bool bindNull(int index) = 0;
  virtual bool bindInteger(int index, std::int64_t value) = 0;
  virtual bool bindReal(int index, double value) = 0;
  // Narrow text (GB18030 bytes, compared byte for byte); copied.
  virtual bool bindText(int index, std::string_view value) = 0;
  // A byte array; copied.
  virtual bool bindBytes(int index, const void* data, std::size_t size) = 0;

  // The first call runs the statement with the bound values and moves to
  // its first row; each further call moves to the next row. Row: a row is
  // current. Done: the statement ran to its end (an INSERT, UPDATE or
  // DELETE has made its change). Error: the statement failed; lastError()
  // of the engine says why, and a transaction the engine cannot continue
  // is reported as ended by inTransaction().
  virtual Step step() = 0;

  // Ends the current run (the rows not read are dropped) and clears every
  // bound value, so the statement can run again. Never fails.
  virtual void reset() = 0;

  // The columns of the current row, 0-based. Only valid after step()
  // returned Row. A null column reads as 0, 0.0 or empty. The bytes stay
  // valid until the next step() or reset().
  virtual bool columnIsNull(int column) = 0;
  virtual std::int64_t columnInteger(int column) = 0;
  virtual double columnReal(int column) = 0;
  virtual std::string_view columnBytes(int column) = 0;

  // The number of rows the last INSERT, UPDATE or DELETE run to Done
  // changed.
  virtual std::int64_t changes() = 0;
};

class dbEngine {
 public:
  virtual ~dbEngine() = default;

  // "sqlite" or "postgresql".
  virtual const char* name() const = 0;
  // The engine's own connection handle (sqlite3*, PGconn*), for tests and
  // for the engine's own helpers; never used by the object store itself.
  virtual void* nativeHandle() = 0;

  // Prepares one statement in the object store's dialect. Null on failure.
  virtual std::unique_ptr<dbStatement> prepare(const std::string& sql) = 0;
  // Runs statements that return no rows. False on failure.
  virtual bool execute(const std::string& sql) = 0;

  // Transactions. begin() starts one (none may be open); commit() makes it
  // durable and ends it; rollback() undoes and ends it (true when none was
  // open). After a failed commit the transaction is ended and undone.
  virtual bool begin() = 0;
  virtual bool commit() = 0;
  virtual bool rollback() = 0;
  // True while a transaction begun by begin() is open. False once the
  // engine ended it itself after an error (the caller then rolls back).
  virtual bool inTransaction() = 0;

  // The message of the last failing call.
  virtual std::string lastError() const = 0;

  // The stored columns of `table`, empty when there is no such table. False
  // on failure.
  virtual bool columnsOf(const std::string& table, std::vector<std::string>& columns) = 0;

  // ---- the dialect: what the SQL of the two engines says differently ----
  // The declaration of a stored column of this kind, with its type, NOT
  // NULL and default: "INTEGER NOT NULL DEFAULT 0".
  virtual std::string columnDeclaration(dbFieldKind kind) = 0;
  // The row identifier column of CREATE TABLE: an integer key, assigned in
  // increasing order, never reused.
  virtual std::string rowIdDeclaration() = 0;
  // Parameter ?`index` as it stands in a condition where its type is not
  // given by a column: with a cast where the engine needs one.
  enum class ValueKind { Integer, Real, Text, Null };
  virtual std::string parameter(int index, ValueKind kind) = 0;
  // The length in bytes of a narrow text or a byte array.
  virtual std::string byteLength(const std::string& expression) = 0;
  // How SQL calls an object-store function (objstore_like, the structure
  // methods) on this engine.
  virtual std::string functionName(const std::string& name) = 0;
  // What follows an ORDER BY key: null references sort first on both
  // engines, before every value (last when descending).
  virtual std::string orderSuffix(bool descending) = 0;
  // "`column` is one of `count` row identifiers", the identifiers bound
  // from parameter 1 by bindIdentifierList, at most
  // identifiersPerStatement() of them. SQLite names each (IN (?1, ?2, ...));
  // PostgreSQL binds the list as one array, so thousands of rows read by
  // identifier are one statement rather than one per few hundred.
  virtual std::size_t identifiersPerStatement() = 0;
  virtual std::string identifierListCondition(const std::string& column, std::size_t count) = 0;
  virtual bool bindIdentifierList(dbStatement& statement, const std::int64_t* identifiers, std::size_t count) = 0;

  // The name of the column that counts the changes of each row, where
  // several workstations write: an update or a delete names the count it
  // read and changes nothing when another workstation changed the row
  // since. Empty on an engine that one process has alone.
  virtual std::string rowVersionColumn() = 0;

  // Changes committed elsewhere. announce() tells the other connections
  // that this transaction changed `tables` (sent when it commits);
  // notificationSocket() is a descriptor that becomes readable when another
  // connection announced something (-1: never); takeAnnounced() gives the
  // tables announced by the others since the last call.
  virtual bool announce(const std::string& tables) = 0;
  virtual int notificationSocket() = 0;
  virtual void takeAnnounced(std::vector<std::string>& tables) = 0;

  // Makes the query methods of `structure` callable by functionName(name)
  // on this connection. False when the engine cannot (a method with no SQL
  // form on PostgreSQL).
  virtual bool defineMethods(const dbStructDescriptor& structure) = 0;

  // Waits on one name so that two connections never hold it at once; held
  // until the transaction ends. Taking a unique number inside a transaction
  // uses it. A single-process engine has nothing to wait for.
  virtual bool lockName(const std::string& name) = 0;
  // Holds `key` for the life of the connection without waiting; false when
  // another connection holds it. The second-copy rule uses it.
  virtual bool holdKey(const std::string& key, bool& held) = 0;
};

// Every call passed on to `target`. A test derives from it and overrides
// the call it wants to fail, slow down or count.
class dbForwardingStatement : public dbStatement {
 public:
  explicit dbForwardingStatement(std::unique_ptr<dbStatement> target) : target_(std::move(target)) {}
  bool bindNull(int index) override { return target_->bindNull(index); }
  bool bindInteger(int index, std::int64_t value) override { return target_->bindInteger(index, value); }
  bool bindReal(int index, double value) override { return target_->bindReal(index, value); }
  bool bindText(int index, std::string_view value) override { return target_->bindText(index, value); }
  bool bindBytes(int index, const void* data, std::size_t size) override {
    return target_->bindBytes(index, data, size);
  }
  Step step() override { return target_->step(); }
  void reset() override { target_->reset(); }
  bool columnIsNull(int column) override { return target_->columnIsNull(column); }
  std::int64_t columnInteger(int column) override { return target_->columnInteger(column); }
  double columnReal(int column) override { return target_->columnReal(column); }
  std::string_view columnBytes(int column) override { return target_->columnBytes(column); }
  std::int64_t changes() override { return target_->changes(); }

 private:
  std::unique_ptr<dbStatement> target_;
};

class dbForwardingEngine : public dbEngine {
 public:
  explicit dbForwardingEngine(std::unique_ptr<dbEngine> target) : target_(std::move(target)) {}
  dbEngine& target() { return *target_; }

  const char* name() const override { return target_->name(); }
  void* nativeHandle() override { return target_->nativeHandle(); }
  std::unique_ptr<dbStatement> prepare(const std::string& sql) override { return target_->prepare(sql); }
  bool execute(const std::string& sql) override { return target_->execute(sql); }
  bool begin() override { return target_->begin(); }
  bool commit() override { return target_->commit(); }
  bool rollback() override { return target_->rollback(); }
  bool inTransaction() override { return target_->inTransaction(); }
  std::string lastError() const override { return target_->lastError(); }
  bool columnsOf(const std::string& table, std::vector<std::string>& columns) override {
    return target_->columnsOf(table, columns);
  }
  std::string columnDeclaration(dbFieldKind kind) override { return target_->columnDeclaration(kind); }
  std::string rowIdDeclaration() override { return target_->rowIdDeclaration(); }
  std::string parameter(int index, ValueKind kind) override { return target_->parameter(index, kind); }
  std::string byteLength(const std::string& expression) override { return target_->byteLength(expression); }
  std::string functionName(const std::string& name) override { return target_->functionName(name); }
  std::string orderSuffix(bool descending) override { return target_->orderSuffix(descending); }
  std::size_t identifiersPerStatement() override { return target_->identifiersPerStatement(); }
  std::string identifierListCondition(const std::string& column, std::size_t count) override {
    return target_->identifierListCondition(column, count);
  }
  bool bindIdentifierList(dbStatement& statement, const std::int64_t* identifiers, std::size_t count) override {
    return target_->bindIdentifierList(statement, identifiers, count);
  }
  std::string rowVersionColumn() override { return target_->rowVersionColumn(); }
  bool announce(const std::string& tables) override { return target_->announce(tables); }
  int notificationSocket() override { return target_->notificationSocket(); }
  void takeAnnounced(std::vector<std::string>& tables) override { target_->takeAnnounced(tables); }
  bool defineMethods(const dbStructDescriptor& structure) override { return target_->defineMethods(structure); }
  bool lockName(const std::string& name) override { return target_->lockName(name); }
  bool holdKey(const std::string& key, bool& held) override { return target_->holdKey(key, held); }

 private:
  std::unique_ptr<dbEngine> target_;
};

// True when `location` names a PostgreSQL database rather than a file: a
// "postgresql://" or "postgres://" URI, or libpq's "key=value ..." form
// whose first key is one libpq knows (host, dbname, user, service, ...).
bool dbIsConnectionString(const std::string& location);

// Connects to the database at `location`: a file for SQLite (created when
// missing, readable by its owner only), or a connection string for
// PostgreSQL. Null on failure, with `error` saying why.
std::unique_ptr<dbEngine> dbConnectSqlite(const std::string& path, bool readOnly, std::string& error);
std::unique_ptr<dbEngine> dbConnectPostgres(const std::string& connection, std::string& error);

// Why a connection to a server failed, for a message that says which.
enum class dbConnectProblem {
  None,
  Unreachable,      // no server answers at that address (or the socket is missing)
  Password,         // the password is wrong or none was given
  NoDatabase,       // the server has no database of that name
  TooOld,           // the server's version is older than the engine needs
  Other,
};
// Sorts the error text of dbConnectPostgres.
dbConnectProblem dbClassifyConnectError(const std::string& error);

// Every engine the object store connects passes through this filter when
// one is set (tests wrap it in a dbForwardingEngine). Set it to nullptr to
// remove it.
using dbEngineFilter = std::function<std::unique_ptr<dbEngine>(std::unique_ptr<dbEngine>)>;
void dbSetEngineFilter(dbEngineFilter filter);
std::unique_ptr<dbEngine> dbFilterEngine(std::unique_ptr<dbEngine> engine);
