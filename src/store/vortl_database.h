// The program's database object and its position-aware cursors.
//
//   switch (openBriskoDatabase()) {        // start-up, once
//     case BriskoOpenStatus::Ok: break;
//     case BriskoOpenStatus::OpenError: ...    // "资料库开启错误."
//     case BriskoOpenStatus::AlreadyOpen: ...  // "资料库不能同时开启."
//   }
//   vortlCursor<Category> categories;
//   categories.select("order by name");
//   Category* c = categories.atPosition(3);
//   categories.seek(ref);  categories.getPosition();
//   briskoDatabase().commit();
#pragma once

#include <cstddef>
#include <string>

#include "objstore/objstore.h"
#include "store/records.h"

// The engine parameters the program asks for. SQLite sizes its own memory
// and file growth and has no use for the sizes; they are kept as named.
constexpr std::size_t kInitialDatabaseSize = 1048576;    // 1 MiB
constexpr std::size_t kDatabaseExtensionQuantum = 4194304;  // 4 MiB
constexpr std::size_t kInitialIndexSize = 65536;         // object handles
constexpr int kQueryThreads = 1;
constexpr const char* kDatabaseName = "Brisko";
constexpr const char* kDatabaseExtension = ".vtl";

class vortlDatabase : public dbDatabase {
 public:
  vortlDatabase();
  ~vortlDatabase() override;

  // Opens or creates the database `name` (file: `fileName`, or name + ".vtl"
  // in the working directory). The first open fills the root path with the
  // absolute working directory; a working directory on a network file system
  // or a read-only optical disc fails the open before any file is touched.
  bool open(const std::string& name, const std::string& fileName = std::string(),
            int lockWait = -1, unsigned commitDelay = 0) override;

  // The folder that holds the database file (no length limit), empty until
  // the first open; later opens keep it.
  const std::string& rootPath() const { return rootPath_; }
  // The name given to the last open ("Brisko").
  const std::string& databaseName() const { return databaseName_; }
  // rootPath + "/" + databaseName + ".vtl"
  std::string databaseFilePath() const;

 private:
  std::string rootPath_;
  std::string databaseName_;
};

// The one database object of the process.
vortlDatabase& briskoDatabase();

enum class BriskoOpenStatus {
  Ok,           // open, this process alone
  OpenError,    // the file system was refused or the file could not be opened
  AlreadyOpen,  // another process has it open; nothing was changed
};

// Opens briskoDatabase() as "Brisko" in the working directory (or the shared
// database of briskoDatabaseLocation(), store/database_setting.h) and checks
// the count of attached processes. On AlreadyOpen the database is closed
// again.
BriskoOpenStatus openBriskoDatabase();

// A cursor whose current row has a 0-based position in the selection.
class vortlAnyCursor : public dbAnyCursor {
 protected:
  using dbAnyCursor::dbAnyCursor;
};

template <class T>
class vortlCursor : public dbTypedCursor<T, vortlAnyCursor> {
 public:
  using Base = dbTypedCursor<T, vortlAnyCursor>;
  explicit vortlCursor(dbCursorType type = dbCursorViewOnly, dbDatabase* database = nullptr)
      : Base(type, database) {}
  explicit vortlCursor(dbDatabase* database, dbCursorType type = dbCursorViewOnly) : Base(type, database) {}

  // The row at `position`, or null when the selection is shorter.
  T* atPosition(int position) { return this->gotoPosition(position) ? this->current() : nullptr; }

  // The selected row `ref`, or null when it is not in the selection;
  // afterwards getPosition() gives its position.
  T* seek(const dbReference<T>& ref) {
    return this->gotoOid(ref.getOid()) ? this->current() : nullptr;
  }
};
