/*
 * Gives the fixture its working parts: a tmpfs mounted for one test, an archive reader that
 * rebuilds the database file from its volumes and has SQLite check it, and the test base that
 * opens the database, answers each standard dialog and adds customers. Dialog texts are kept in
 * shown in the order they appear. The refuse list and onDiskQuestion decide how each dialog is
 * answered.
 */
#include "backup_window_fixture.h"

#include <QDialog>
#include <QLabel>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <sys/mount.h>

#include "archive_helpers.h"
#include "backup/archive_format.h"
#include "support/database_sql.h"
#include "ui/yes_no_form.h"

SmallDisk::SmallDisk(const std::string& folder, int megabytes) : folder_(folder) {
  std::filesystem::create_directories(folder);
  const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
  // Mounting needs privilege; when it fails, mounted_ stays false and the tests skip instead of
  // failing.
  mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH unmounts even while files under the folder are still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallDisk::makeReadOnly() {
  return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

ArchivedDatabase readArchivedDatabase(const std::string& path, const std::string& scratch) {
  ArchivedDatabase result;
  std::string bytes;
  std::string volumePath = path;
  bool inCheck = false;
  for (int volume = 1;; ++volume) {
    std::error_code error;
    // A missing volume, first or later, returns with parsed still false.
    if (!std::filesystem::exists(volumePath, error)) return result;
    ParsedVolume parsed;
    std::string why;
    if (!parseVolume(readBytes(volumePath), volume == 1, parsed, why)) {
      ADD_FAILURE() << volumePath << ": " << why;
      return result;
    }
    for (const ParsedEntry& entry : parsed.entries) {
      // The archive's check entry, last, is not one of its files.
      if (!entry.name.empty()) inCheck = entry.name == "FILE:SHA256";
      if (inCheck) continue;
      if (!entry.name.empty()) {
        // A second named file returns with parsed false.
        if (!result.name.empty()) return result;  // a second file
        result.name = entry.name;
      }
      for (const ParsedBlock& block : entry.blocks) bytes += blockBytes(block);
    }
    if (parsed.endMark) break;
    // Later volumes are named from the first, as X.002 and X.003 beside X.vbf.
    volumePath = backup::volumeFileName(path, volume + 1);
  }
  result.parsed = true;
  writeBytes(scratch, bytes);
  sqlite3* database = nullptr;
  // If SQLite cannot open the file, sound stays false and customers stays -1.
  if (sqlite3_open_v2(scratch.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      result.sound = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(database, "SELECT count(*) FROM Customer", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      result.customers = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(database);
  // The scratch file is removed so folder listings never show it.
  std::filesystem::remove(scratch);
  return result;
}

BackupWindowTest::BackupWindowTest() { EXPECT_TRUE(reopen()); }

std::vector<std::string> BackupWindowTest::withDatabaseFile(std::vector<std::string> names) const {
  if (!testsOnPostgres()) names.push_back("Brisko.vtl");
  std::sort(names.begin(), names.end());
  return names;
}

std::string BackupWindowTest::storedBytes() {
  return readBytes(sqliteCopyOf(testDatabase(databaseFile()), copies.file("copy.vtl")));
}

BackupWindowTest::~BackupWindowTest() {
  if (database.isOpen()) database.close();
}

void BackupWindowTest::answer(QDialog& dialog) {
  auto* form = qobject_cast<TYesNoForm*>(&dialog);
  ASSERT_NE(form, nullptr) << "only the standard dialogs are expected";
  const QString text = form->message->text();
  shown << text;
  // mid(7) skips the seven-character prefix, so "请输入磁碟片#2" passes 2.
  if (text.startsWith(QStringLiteral("请输入磁碟片#")) && onDiskQuestion)
    onDiskQuestion(text.mid(7).toInt());
  bool yes = true;
  // Any refuse part found in the text makes the answer no.
  for (const QString& part : refuse) yes = yes && !text.contains(part);
  (yes ? form->yesAction : form->noAction)->trigger();
}

void BackupWindowTest::addCustomers(int count, int pictureBytes) {
  for (int i = 0; i < count; ++i) {
    Customer customer;
    customer.id = nextId_++;
    customer.name = "Customer " + std::to_string(customer.id);
    if (pictureBytes > 0) {
      // The picture is seeded by the id, so each customer's bytes differ.
      const std::string picture = randomBytes(static_cast<size_t>(pictureBytes), unsigned(customer.id));
      customer.card.assign(reinterpret_cast<const signed char*>(picture.data()), picture.size());
    }
    database.insert(customer);
  }
  // A whole batch is committed at once.
  ASSERT_TRUE(database.commit());
}

int BackupWindowTest::customerCount() {
  dbCursor<Customer> rows(dbCursorViewOnly, &database);
  const int count = rows.select();
  database.commit();
  return count;
}
