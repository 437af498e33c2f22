// Cursors: a selection of rows of one table, in a fixed order, with a current
// row.
//
//   dbCursor<Customer> cursor(dbCursorForUpdate);
//   if (cursor.select("name=" + dbQuoted(name) + " order by id") > 0) {
//     do {
//       cursor->remark = "...";
//       cursor.update();
//     } while (cursor.next());
//   }
//
// select() reads the matching rows (all but their byte arrays and owner
// arrays, which are read on first access) and returns how many there are.
// The order is the one the condition asks for, then the row identifier, so
// equal keys keep one order from select to select. Positions are 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "objstore/database.h"
#include "objstore/descriptor.h"
#include "objstore/query.h"
#include "objstore/reference.h"
#include "objstore/row_blocks.h"

enum dbCursorType { dbCursorViewOnly, dbCursorForUpdate };

class dbAnyCursor {
 public:
  virtual ~dbAnyCursor() = default;
  dbAnyCursor(const dbAnyCursor&) = delete;
  dbAnyCursor& operator=(const dbAnyCursor&) = delete;

  // Selects rows and makes the first one current. Returns the number of rows;
  // an invalid condition or a failing call selects nothing and returns 0.
  int select(const dbQuery& query);
  int select(const char* condition) { return select(dbQuery(condition)); }
  int select(const std::string& condition) { return select(dbQuery(condition)); }
  int select();  // every row, in insertion order

  // Only the row identifiers of a selection, in its order, into `oids`; no
  // row is read and the cursor's own selection is left as it was. False when
  // the condition is invalid or a call failed (`oids` is then empty). A list
  // counts its rows with this at once and reads them later by selectOids.
  bool selectIdentifiers(const dbQuery& query, std::vector<db_oid>& oids);
  // Selects the rows of these identifiers, in no particular order; an
  // identifier of no row is skipped. Returns the number of rows.
  int selectOids(const std::vector<db_oid>& oids);

  // Reads only these fields of each row from the next select on (a
  // structure field reads all its parts); the other fields keep the values
  // of a new record. Byte arrays and owner arrays are read on access as
  // always. A list that shows a few fields of many rows reads less. A
  // cursor that reads only some fields cannot write its rows back (update
  // refuses). An empty list reads every field again; false, and nothing
  // changes, when a name is no field of the table.
  bool setFieldsRead(const std::vector<std::string>& fields);

  // True when the last select failed (invalid condition or a failing call)
  // rather than found nothing.
  bool selectFailed() const { return selectFailed_; }

  int getNumberOfRecords() const { return static_cast<int>(oids_.size()); }
  bool isEmpty() const { return oids_.empty(); }
  bool isUpdateCursor() const { return type_ == dbCursorForUpdate; }
  dbDatabase* database() const { return database_; }

  // Moves; false (and nothing changes) when there is no such row.
  bool gotoFirst();
  bool gotoLast();
  bool gotoNext();
  bool gotoPrev();
  // The current row's 0-based position, -1 when there is none.
  int getPosition() const { return hasCurrent() ? static_cast<int>(current_) : -1; }
  // Makes the row at `position` current; false when the selection has fewer
  // than position + 1 rows.
  bool gotoPosition(int position);
  // Makes the row with `oid` current; false when it is not selected.
  bool gotoOid(db_oid oid);

  bool hasCurrent() const { return current_ < oids_.size(); }
  // The current row's identifier, 0 when there is none.
  db_oid currentOid() const { return hasCurrent() ? oids_[current_] : 0; }

  // Where several workstations share the database, each row carries a
  // change count: the count of the current row as this cursor read it (0 on
  // a file). An update or removal is refused (false, and
  // dbDatabase::changedElsewhere()) when another workstation changed or
  // removed the row since. A window that lets the user edit a row read by
  // an earlier cursor gives the count it read to the cursor that writes:
  //   version = cursor.currentVersion();     ... the user edits ...
  //   writer.at(ref); writer.setCurrentVersion(version); writer.update();
  std::int64_t currentVersion() const { return hasCurrent() ? versions_[current_] : 0; }
  void setCurrentVersion(std::int64_t version) {
    if (hasCurrent()) versions_[current_] = version;
  }

  // Writes the current row back (cursor for update). False on failure.
  bool update();
  // Removes the current row (and the members it owns); the next row, or else
  // the previous one, becomes current.
  bool remove();
  // Removes every selected row; the selection is then empty.
  bool removeAllSelected();
  // Forgets the selection.
  void reset();

 protected:
  dbAnyCursor(const dbTableDescriptor& table, dbCursorType type, dbDatabase* database);

  // Row storage of the typed cursor.
  virtual void clearRows() = 0;
  virtual void* appendRow() = 0;
  virtual void* rowAt(std::size_t index) = 0;
  virtual void eraseRow(std::size_t index) = 0;

  // Selects only the row `oid`; false when there is none.
  bool selectOid(db_oid oid);

  const dbTableDescriptor& table_;

 private:
  bool ready();
  int run(const std::string& sql, const std::vector<dbQuery::Part>& values);
  // Appends the rows of one statement to the selection; false on failure.
  bool readRows(const std::string& sql, const std::vector<dbQuery::Part>& values);
  bool readStatementRows(dbStatement& statement);
  bool bindValues(dbStatement& statement, const std::vector<dbQuery::Part>& values);
  bool removeAt(std::size_t index);

  dbCursorType type_;
  dbDatabase* database_;
  std::vector<db_oid> oids_;
  std::vector<std::int64_t> versions_;  // change counts, beside oids_
  std::vector<bool> columnsRead_;  // the columns a select reads, by index; empty: all
  std::size_t current_ = 0;
  bool selectFailed_ = false;
};

// The typed part shared by dbCursor<T> and the program's own cursors.
template <class T, class Base = dbAnyCursor>
class dbTypedCursor : public Base {
 public:
  explicit dbTypedCursor(dbCursorType type = dbCursorViewOnly, dbDatabase* database = nullptr)
      : Base(dbDescriptorOf<T>(), type, database) {}
  explicit dbTypedCursor(dbDatabase* database, dbCursorType type = dbCursorViewOnly)
      : Base(dbDescriptorOf<T>(), type, database) {}

  // The current row. Without one this reports an error and gives an empty
  // scratch row rather than crash.
  T* get() {
    if (this->hasCurrent()) return &rows_[this->getPosition()];
    std::fprintf(stderr, "objstore: %s: no current row\n", this->table_.name().c_str());
    scratch_ = T();
    return &scratch_;
  }
  T* operator->() { return get(); }
  T& operator*() { return *get(); }
  // The current row, or null when there is none.
  T* current() { return this->hasCurrent() ? &rows_[this->getPosition()] : nullptr; }
  dbReference<T> currentId() const { return dbReference<T>(this->currentOid()); }

  // Moves and returns the row, or null at the end (the current row stays).
  T* first() { return this->gotoFirst() ? current() : nullptr; }
  T* last() { return this->gotoLast() ? current() : nullptr; }
  T* next() { return this->gotoNext() ? current() : nullptr; }
  T* prev() { return this->gotoPrev() ? current() : nullptr; }

  // Selects the one row `ref` and returns it, or null when there is none.
  T* at(const dbReference<T>& ref) { return this->selectOid(ref.getOid()) ? current() : nullptr; }

 protected:
  void clearRows() override { rows_.clear(); }
  void* appendRow() override {
    return &rows_.emplace_back();
  }
  void* rowAt(std::size_t index) override { return &rows_[index]; }
  void eraseRow(std::size_t index) override {
    rows_.erase(index);
  }

 private:
  // Rows never move while a selection is read, and a row pointer stays
  // valid until the selection changes.
  dbRowBlocks<T> rows_;
  T scratch_;
};

template <class T>
class dbCursor : public dbTypedCursor<T, dbAnyCursor> {
 public:
  using dbTypedCursor<T, dbAnyCursor>::dbTypedCursor;
};
