// The program's database object: where it puts the file, which folders it
// refuses, and the refusal of a second process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "fixture.h"
#include "store/filesystem_check.h"

// Six folders of 50 characters each, plus separators, add 306 characters, so the root path is over
// 300 long, as checked below.
TEST(VortlDatabase, OpensBriskoVtlInTheWorkingFolderWithALongRootPath) {
  TempFolder folder;
  // Deeper than any fixed-size path buffer of 80 characters.
  std::string deep = folder.path();
  for (int i = 0; i < 6; ++i) deep += "/" + std::string(50, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  WorkingDirectory cwd(deep);
  registerBriskoTables();
  vortlDatabase db;
  ASSERT_TRUE(db.open(kDatabaseName));
  // The root path is the working folder at the time of the first open.
  EXPECT_EQ(db.rootPath(), std::filesystem::current_path().string());
  EXPECT_GT(db.rootPath().size(), 300u);
  EXPECT_EQ(db.databaseName(), "Brisko");
  EXPECT_EQ(db.databaseFilePath(), db.rootPath() + "/Brisko.vtl");
  EXPECT_TRUE(std::filesystem::exists(deep + "/Brisko.vtl"));
  EXPECT_EQ(db.getNumberOfAttachedProcesses(), 1);

  // A later open keeps the root path of the first.
  db.close();
  WorkingDirectory elsewhere(folder.path());
  ASSERT_TRUE(db.open(kDatabaseName));
  // After close, opening again from the parent folder still uses the deep folder, compared as its
  // canonical path.
  EXPECT_EQ(db.rootPath(), std::filesystem::canonical(deep).string());
}

// classifyFileSystem judges by the file-system magic number and the read-only flag. The same UDF
// number is optical only when the mount is read-only.
TEST(VortlDatabase, NetworkAndOpticalFileSystemsAreRefused) {
  struct Case {
    long magic;
    bool readOnly;
    DatabaseFolderVerdict verdict;
  } cases[] = {
      {0xEF53, false, DatabaseFolderVerdict::Usable},       // ext4
      {0x01021994, false, DatabaseFolderVerdict::Usable},   // tmpfs
      {0x4d44, false, DatabaseFolderVerdict::Usable},       // FAT on a USB stick
      {0x6969, false, DatabaseFolderVerdict::Network},      // NFS
      {0xFF534D42, false, DatabaseFolderVerdict::Network},  // CIFS
      {0xFE534D42, false, DatabaseFolderVerdict::Network},  // SMB2
      {0x9660, true, DatabaseFolderVerdict::ReadOnlyOptical},
      {0x15013346, true, DatabaseFolderVerdict::ReadOnlyOptical},  // UDF disc
      {0x15013346, false, DatabaseFolderVerdict::Usable},          // UDF rewritable
  };
  for (const Case& c : cases) EXPECT_EQ(classifyFileSystem(c.magic, c.readOnly), c.verdict) << std::hex << c.magic;
  TempFolder folder;
  // A real temporary folder on the test machine must come out usable.
  EXPECT_EQ(checkDatabaseFolder(folder.path()), DatabaseFolderVerdict::Usable);
}

// The first handle keeps the file open with its rows committed. A forked child then tries the
// program's start-up open and exits 0 only when told AlreadyOpen.
TEST(VortlDatabase, SecondProcessIsToldTheDatabaseIsAlreadyOpen) {
  TempFolder folder;
  WorkingDirectory cwd(folder.path());
  registerBriskoTables();
  vortlDatabase first;
  ASSERT_TRUE(first.open(kDatabaseName));
  ASSERT_TRUE(first.commit());
  struct stat before {};
  stat("Brisko.vtl", &before);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    BriskoOpenStatus status = openBriskoDatabase();
    // _exit leaves the child without running atexit handlers or static destructors inherited from
    // the test process.
    _exit(status == BriskoOpenStatus::AlreadyOpen ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  struct stat after {};
  stat("Brisko.vtl", &after);
  // Size and modification time are unchanged, so the refused child wrote nothing to the file.
  EXPECT_EQ(before.st_size, after.st_size);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

// openBriskoDatabase opens the process-wide database that briskoDatabase() returns. The version
// record is committed before the upgrade, as start-up does.
TEST(VortlDatabase, StartUpOpensCreatesAndUpgrades) {
  TempFolder folder;
  WorkingDirectory cwd(folder.path());
  ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  vortlDatabase& db = briskoDatabase();
  ASSERT_TRUE(ensureSchemaVersionRecord(db));
  ASSERT_TRUE(db.commit());
  ASSERT_TRUE(upgradeSchema(db));
  ASSERT_TRUE(db.commit());
  vortlCursor<CustomerType> types;  // the cursors find the open database themselves
  EXPECT_EQ(types.select(), 1);
  EXPECT_EQ(storedSchemaVersion(db), kSchemaVersion);
  db.close();
  EXPECT_TRUE(std::filesystem::exists(folder.file("Brisko.vtl")));
}
