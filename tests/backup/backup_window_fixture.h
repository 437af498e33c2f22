// The backup window on the program's database in a temporary folder: its
// dialogs answered through the program's hooks, customers with pictures,
// a small file system of its own, and the database read out of an archive
// by the tests' own parser and checked by SQLite.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"
#include "support/test_engine.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

// A tmpfs of a given size mounted on a folder for the life of the object;
// mounted() is false where mounting is not allowed.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, int megabytes);
  ~SmallDisk();
  bool mounted() const { return mounted_; }
  bool makeReadOnly();

 private:
  std::string folder_;
  bool mounted_ = false;
};

// What an archive holds for the database.
struct ArchivedDatabase {
  bool parsed = false;     // the tests' parser read every volume
  std::string name;        // the stored name
  bool sound = false;      // integrity_check said ok
  int customers = -1;
};

// Reads archive `path` (with its further volumes) with the tests' parser,
// writes its one file out and opens it with SQLite.
ArchivedDatabase readArchivedDatabase(const std::string& path, const std::string& scratch);

class BackupWindowTest : public ::testing::Test {
 protected:
  BackupWindowTest();
  ~BackupWindowTest() override;

  // Adds customers, each with a picture of `pictureBytes` random bytes.
  void addCustomers(int count, int pictureBytes = 0);
  int customerCount();
  // Opens the database again after a restore closed it.
  bool reopen() {
    registerBriskoTables();  // as the program's start does
    return database.open(kDatabaseName, testDatabase(databaseFile()));
  }
  std::string databaseFile() const { return folder.file("Brisko.vtl"); }
  // `names` and the database file where the run keeps it in the folder
  // (on a server there is none), sorted as filesBelow lists them.
  std::vector<std::string> withDatabaseFile(std::vector<std::string> names) const;
  // Every byte the database holds: the file's, or on a server those of a
  // SQLite copy of every stored row (made outside the folder).
  std::string storedBytes();

  TempFolder folder;
  WorkingDirectory here{folder.path()};
  TempFolder copies;
  // The program's database object, of this test's folder.
  vortlDatabase database;
  // Every standard dialog's text, in order.
  QStringList shown;
  // A message containing one of these is answered no (or 取消).
  QStringList refuse;
  // Runs for each disk question before it is answered.
  std::function<void(int disk)> onDiskQuestion;
  // What the file dialogs answer; empty = cancel.
  QString chosenFile;
  QList<platform::FileDialogRequest> fileRequests;

 private:
  void answer(QDialog& dialog);
  platform::ModalHookScope modal_{[this](QDialog& dialog) { answer(dialog); }};
  platform::FileDialogHookScope files_{[this](const platform::FileDialogRequest& request) {
    fileRequests << request;
    return chosenFile;
  }};
  int nextId_ = 1;
};
