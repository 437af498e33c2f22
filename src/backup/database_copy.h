// The database file as the backups take it and the restore checks it.
#pragma once

#include <string>

struct sqlite3;

namespace backup {

// Copies the open database into a new file `copyPath` (readable by its
// owner only) with SQLite's online backup, so the copy is one committed
// state of the database whatever happens to the file meanwhile.
bool copyDatabase(sqlite3* source, const std::string& copyPath);

// True when `path` is a sound SQLite file (integrity_check says "ok") that
// holds the program's tables.
bool isBriskoDatabase(const std::string& path);

}  // namespace backup
