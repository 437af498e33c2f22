// dbDatabase: one database holding one table per registered record class:
// a SQLite file (the default), or a PostgreSQL database that several
// workstations share, reached through the engine seam (objstore/engine.h).
//
// Transactions are lazy: the first access after open, commit or rollback
// begins one; commit() and rollback() end it. The file is kept in
// rollback-journal mode with full sync, so a commit that returned true is on
// disk and the file at rest is one complete file.
//
// A failing SQLite call (disk full, read-only file, I/O error) rolls the
// transaction back, prints one line on standard error and comes back to the
// caller as false / a null reference / an empty selection, with the message
// in lastError(). Nothing ends the process.
//
// While open, the process holds an exclusive flock on the file. When another
// process holds it already, open() returns true but changes nothing, every
// later call fails, and getNumberOfAttachedProcesses() is 2: the caller
// checks the count right after the open and closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "objstore/descriptor.h"
#include "objstore/reference.h"

struct sqlite3;
class dbEngine;
class dbStatement;
class dbChangeWatch;

class dbDatabase {
 public:
  enum dbAccessType { dbReadOnly, dbAllAccess };

  // The sizes are kept for what the program asks of its engine; SQLite
  // manages its own memory and file growth and does not use them.
  explicit dbDatabase(dbAccessType access = dbAllAccess, std::size_t initialSize = 0,
                      std::size_t extensionQuantum = 0, std::size_t initialIndexSize = 0,
                      int threads = 1);
  virtual ~dbDatabase();
  dbDatabase(const dbDatabase&) = delete;
  dbDatabase& operator=(const dbDatabase&) = delete;

  // Opens or creates `fileName` (default: name + ".vtl"), creates missing
  // tables, columns and indexes of every registered table. A new file and its
  // journal are readable by their owner only. `lockWait` and `commitDelay`
  // are accepted for compatibility and not used.
  //
  // `fileName` may instead be a libpq connection string ("postgresql://..."
  // or "host=... dbname=..."): the database is then that PostgreSQL
  // database, shared with other workstations. There the count of attached
  // processes is 2 only when this workstation (see setWorkstation) has the
  // database open already in another process.
  virtual bool open(const std::string& name, const std::string& fileName = std::string(),
                    int lockWait = -1, unsigned commitDelay = 0);
  // Rolls back what is not committed and closes the file.
  virtual void close();
  bool isOpen() const { return engine_ != nullptr; }

  // False when the commit fails, or when a call since the last commit or
  // rollback failed: that transaction was rolled back and nothing after it
  // is committed either.
  bool commit();
  bool rollback();

  // Accepted and recorded. A stored column that no record class lists is
  // always kept (dropping it would destroy what a newer version wrote).
  void setConfirmDeleteColumns(bool confirm) { confirmDeleteColumns_ = confirm; }
  bool confirmDeleteColumns() const { return confirmDeleteColumns_; }

  // 1 when this process alone has the file; 2 when another process had it
  // already at open.
  int getNumberOfAttachedProcesses() const { return attachedProcesses_; }

  // Who this workstation is, for the second-copy rule on a shared
  // database: the user and the machine ("user@host") unless set before
  // open (tests play two workstations in one process).
  void setWorkstation(const std::string& workstation) { workstation_ = workstation; }
  // True when the database is a server shared by workstations.
  bool isShared() const;
  // Changes that other workstations committed. A window that lists rows
  // watches changeSocket() (a descriptor that becomes readable when one
  // arrives; -1 on a file, where no one else writes) and then asks
  // takeChangedTables() which tables changed since the last call (each
  // named once). Every commit that changed rows tells the others. A reader
  // that must not miss what another reader took (the main list and the
  // event list, open at once) keeps a dbChangeWatch of its own instead.
  int changeSocket() const;
  std::vector<std::string> takeChangedTables();

  // Waits until no other workstation holds `name`, then holds it until the
  // transaction ends: numbers that must be unique (the next customer
  // number, a layout's next cheque number) are read and used under it.
  // Nothing to wait for on a file, which one process has at a time.
  bool lockName(const std::string& name);

  // Inserts a copy of `record`; returns its reference, null on failure.
  template <class T>
  dbReference<T> insert(const T& record) {
    return dbReference<T>(insertRow(dbDescriptorOf<T>(), &record));
  }

  // Sets one whole-number or true/false field of every row of T to `value`
  // in one statement; rows that hold it already are not written. Returns
  // the number of rows changed, -1 on failure.
  template <class T>
  int setFieldOfAll(const std::string& field, long long value) {
    return setColumnOfAll(dbDescriptorOf<T>(), field, value);
  }
  int setColumnOfAll(const dbTableDescriptor& table, const std::string& column, long long value);

  // Moves the byte arrays that a file made before they were kept apart
  // still holds inside its rows into the side tables, and drops those
  // columns; in the caller's transaction (the schema upgrade's). True when
  // there was nothing to move.
  bool moveByteArraysApart();

  const std::string& lastError() const { return lastError_; }
  // True when the last failure was an update or removal of a row that
  // another workstation changed or removed since it was read: nothing was
  // written, and the transaction was rolled back. The windows then say
  // "资料已被其他用户更改, 请重新读取." and show the row as it is now.
  bool changedElsewhere() const { return changedElsewhere_; }
  const std::string& fileName() const { return fileName_; }
  const std::string& name() const { return name_; }

  // The database cursors use when none is given: the one opened last
  // (for the program, briskoDatabase()).
  static dbDatabase* current();

  // ---- for cursors and the object store's own code ----
  // The engine of the open database, null when none is open.
  dbEngine* engine() const { return engine_.get(); }
  // The SQLite connection when the engine is SQLite (tests read the file
  // through it), null otherwise.
  sqlite3* connection() const;
  // Begins the lazy transaction when none is open. False on failure.
  bool beginAccess();
  // Makes sure the table exists in the file (tables registered after open).
  bool bindTable(const dbTableDescriptor& table);
  // A prepared statement kept for the life of the connection, reset and
  // with no value bound. Null on failure (reported through fail()).
  dbStatement* prepare(const std::string& sql);
  // Reports a failing call: one line on stderr, lastError, rollback.
  void fail(const std::string& what);
  db_oid insertRow(const dbTableDescriptor& table, const void* record);
  // `version`: the row's change count as read (see
  // dbEngine::rowVersionColumn), raised when the update is written; null
  // to write whatever the row holds now.
  bool updateRow(const dbTableDescriptor& table, db_oid oid, const void* record,
                 std::int64_t* version = nullptr);
  bool removeRow(const dbTableDescriptor& table, db_oid oid, const std::int64_t* version = nullptr);
  // The SQL that reads the row identifier and, where rows carry one, the
  // change count of `alias` ("t0.oid" or "t0.oid, t0.objstore_version");
  // the record's columns follow at rowColumnsStart().
  std::string rowKeyColumns(const std::string& alias);
  int rowColumnsStart();
  // Fills `record` from the stored row; false when there is none.
  bool loadRow(const dbTableDescriptor& table, db_oid oid, void* record);
  // Reads byte array `column` of row `oid` of `table`: its side row, or
  // while the table still has the column inline (a file not yet upgraded)
  // the inline value. Empty when there is neither.
  bool loadBytes(const dbTableDescriptor& table, const dbColumn& column, db_oid oid,
                 std::vector<signed char>& bytes);
  // True while `column` (a byte array) is still a column of its row.
  bool bytesInline(const dbColumn& column) const { return inlineBytes_.count(&column) > 0; }

 private:
  bool lockFile();
  bool connectServer();
  void refuseChangedRow(const dbTableDescriptor& table, db_oid oid);
  bool createTable(const dbTableDescriptor& table);
  bool registerFunctions(const dbTableDescriptor& table);
  bool writeBytes(const dbTableDescriptor& table, db_oid oid, const dbColumn& column, const void* record,
                  bool inserted);
  bool removeBytes(const dbTableDescriptor& table, const std::string& where, db_oid key);
  bool execute(const std::string& sql);
  void finalizeStatements();
  void resetStatements();

  dbAccessType access_;
  std::string name_;
  std::string fileName_;
  std::string lastError_;
  std::unique_ptr<dbEngine> engine_;
  int lockFd_ = -1;
  std::string workstation_;
  int attachedProcesses_ = 0;
  bool confirmDeleteColumns_ = false;
  bool inTransaction_ = false;
  bool failed_ = false;  // a call failed since the last commit or rollback
  bool changedElsewhere_ = false;
  std::set<std::string> changedTables_;  // by this transaction, told at commit
  // Tables changed elsewhere: not yet taken by takeChangedTables(), and
  // the watches, each with its own account.
  std::set<std::string> changedElsewhereTables_;
  std::vector<dbChangeWatch*> watches_;
  friend class dbChangeWatch;
  // Moves what the engine heard into every reader's account.
  void gatherChanges();
  std::map<std::string, std::unique_ptr<dbStatement>> statements_;
  std::vector<const dbTableDescriptor*> boundTables_;
  std::vector<std::string> registeredFunctions_;
  std::set<const dbColumn*> inlineBytes_;  // byte arrays still inside their rows
};

// One reader's own account of the tables other workstations changed: the
// main list and the event list each keep one, so neither takes the other's
// news (takeChangedTables() and every watch see each change). A watch sees
// what arrives after it was made; it may outlive its database.
class dbChangeWatch {
 public:
  explicit dbChangeWatch(dbDatabase& database);
  ~dbChangeWatch();
  dbChangeWatch(const dbChangeWatch&) = delete;
  dbChangeWatch& operator=(const dbChangeWatch&) = delete;

  // The tables changed since the last call, each named once ("*": every
  // table may have changed, after a restore). Empty on a file.
  std::vector<std::string> take();

 private:
  friend class dbDatabase;
  dbDatabase* database_;
  std::set<std::string> tables_;
};
