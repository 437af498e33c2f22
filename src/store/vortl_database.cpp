/*
 * Opens the process's single database. The first open reads the working directory and refuses a
 * file system that checkDatabaseFolder judges unfit, then keeps that directory as the root path.
 * openBriskoDatabase registers the tables, opens with the configured connection and closes again
 * when another process is attached.
 */
#include "store/vortl_database.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "store/database_setting.h"
#include "store/filesystem_check.h"

vortlDatabase::vortlDatabase()
    : dbDatabase(dbAllAccess, kInitialDatabaseSize, kDatabaseExtensionQuantum, kInitialIndexSize,
                 kQueryThreads) {}

vortlDatabase::~vortlDatabase() = default;

bool vortlDatabase::open(const std::string& name, const std::string& fileName, int lockWait,
                         unsigned commitDelay) {
  if (rootPath_.empty()) {
    // getcwd with a null buffer allocates what the path needs: no length limit.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) {
      std::fprintf(stderr, "brisko: cannot read the working directory\n");
      return false;
    }
    std::string root = cwd;
    std::free(cwd);
    DatabaseFolderVerdict verdict = checkDatabaseFolder(root);
    // Only these three verdicts refuse the folder; any other verdict lets the open go on.
    if (verdict == DatabaseFolderVerdict::Network || verdict == DatabaseFolderVerdict::ReadOnlyOptical ||
        verdict == DatabaseFolderVerdict::Unknown) {
      std::fprintf(stderr, "brisko: the database folder %s is on a file system that cannot hold it\n",
                   root.c_str());
      return false;
    }
    // This is set only after the check passes, so a refused open leaves rootPath_ empty and the
    // next open checks again.
    rootPath_ = root;
  }
  databaseName_ = name;
  // An empty fileName falls back to name plus ".vtl", so "Brisko" gives "Brisko.vtl".
  std::string file = fileName.empty() ? name + kDatabaseExtension : fileName;
  return dbDatabase::open(name, file, lockWait, commitDelay);
}

std::string vortlDatabase::databaseFilePath() const {
  // The path is built from rootPath_ and databaseName_ alone, so a fileName passed to open plays
  // no part.
  return rootPath_ + "/" + databaseName_ + kDatabaseExtension;
}

vortlDatabase& briskoDatabase() {
  // This function-local static is constructed on the first call and shared by every later caller.
  static vortlDatabase database;
  return database;
}

BriskoOpenStatus openBriskoDatabase() {
  // The tables are registered before the open, so that the open can create them.
  registerBriskoTables();
  vortlDatabase& db = briskoDatabase();
  db.setConfirmDeleteColumns(true);
  if (!db.open(kDatabaseName, briskoDatabaseConnection(), -1, 0)) return BriskoOpenStatus::OpenError;
  // A count of two or more means another process has the file open.
  if (db.getNumberOfAttachedProcesses() >= 2) {
    db.close();
    return BriskoOpenStatus::AlreadyOpen;
  }
  return BriskoOpenStatus::Ok;
}
