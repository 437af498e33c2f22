// The database file as the backups take it and the restore checks it.
#pragma once

#include <string>

class dbDatabase;

namespace backup {

// Copies the open database into a new SQLite file `copyPath` (readable by
// its owner only) as one committed state of the database, whatever happens
// to it meanwhile and whichever engine it runs on.
bool copyDatabase(dbDatabase& source, const std::string& copyPath);

// Replaces every row of the open shared database by those of the restored
// file `path`, in one transaction; false (the database as it was) on
// failure.
bool replaceDatabase(dbDatabase& database, const std::string& path);

// True when `path` is a sound database file (its integrity check says
// "ok") that holds the program's tables.
bool isBriskoDatabase(const std::string& path);

}  // namespace backup
