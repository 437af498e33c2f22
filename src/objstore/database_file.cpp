/*
 * Copies the open database into a standalone SQLite file and checks such a file before it is used.
 * A SQLite database is copied page by page with SQLite's online backup; a database on a server
 * goes through objstore_detail::copyServerToFile. dbIsSoundFile opens a file read-only, runs the
 * integrity check, then looks up each required table in sqlite_master, stopping at the first
 * failure.
 */
#include "objstore/database_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "objstore/database.h"
#include "objstore/engine.h"

namespace {

// SQLite's online backup: the pages of one committed state.
bool copySqlite(sqlite3* source, const std::string& copyPath) {
  sqlite3* copy = nullptr;
  bool copied = false;
  // Opened without SQLITE_OPEN_CREATE, so the file must already exist; dbCopyToFile creates it
  // first so that it is owner-only.
  if (sqlite3_open_v2(copyPath.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // The copy is read once and deleted: no journal and no sync needed.
    sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (backup) {
      // A step of -1 copies every page at once; success needs SQLITE_DONE from the step and
      // SQLITE_OK from finish, which reports errors the step met.
      const int stepped = sqlite3_backup_step(backup, -1);
      copied = sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
    }
  }
  // Closing a null handle is harmless, and a failed open may still return a handle that needs
  // closing.
  return sqlite3_close(copy) == SQLITE_OK && copied;
}

}  // namespace

bool dbCopyToFile(dbDatabase& database, const std::string& copyPath) {
  // Created empty and owner-only before SQLite writes into it.
  const int descriptor = ::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  bool copied = false;
  if (sqlite3* connection = database.connection()) {
    copied = copySqlite(connection, copyPath);
  } else if (database.isOpen()) {
    copied = objstore_detail::copyServerToFile(database, copyPath);
  }
  if (!copied) ::unlink(copyPath.c_str());
  return copied;
}

bool dbIsSoundFile(const std::string& path, const std::vector<std::string>& tables) {
  sqlite3* database = nullptr;
  bool sound = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  sqlite3_stmt* statement = nullptr;
  if (sound && sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
    // One row "ok", or the problems found.
    const unsigned char* verdict = nullptr;
    // Only a first row whose text is exactly "ok" counts as sound; any reported problem, or no
    // row, fails the check.
    sound = sqlite3_step(statement) == SQLITE_ROW && (verdict = sqlite3_column_text(statement, 0)) != nullptr &&
            std::string(reinterpret_cast<const char*>(verdict)) == "ok";
  } else {
    sound = false;
  }
  sqlite3_finalize(statement);
  statement = nullptr;
  for (const std::string& table : tables) {
    if (!sound) break;
    // A missing table yields no row, so sound turns false and the loop stops.
    sound = sqlite3_prepare_v2(database, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  sqlite3_close(database);
  return sound;
}
