// The database as one SQLite file: the form a backup archives and a
// restore checks, whichever engine the database runs on.
#pragma once

#include <string>
#include <vector>

class dbDatabase;

// Writes one committed state of the open database into a new SQLite file
// `copyPath` (created readable by its owner only), whatever the database
// does meanwhile. False, with no file left behind, on failure.
bool dbCopyToFile(dbDatabase& database, const std::string& copyPath);

// True when `path` is a sound SQLite file (its integrity check says "ok")
// that holds every table of `tables`.
bool dbIsSoundFile(const std::string& path, const std::vector<std::string>& tables);

// The rows of one table, as a copy counted them.
struct dbTableCount {
  std::string table;
  long long rows = 0;
};

// Copies every table of the database at `source` into the database at
// `target` (each a file or a connection string), keeping every row
// identifier, so references stay true, and every stored column, those no
// record class lists included. The target must be empty or absent; the
// copy is one transaction on each side: on failure nothing is left in the
// target (a file made for it is removed). `counts` gets the rows per table.
bool dbCopyDatabase(const std::string& source, const std::string& target, std::vector<dbTableCount>& counts,
                    std::string& error);

// Replaces every row of the open database by the rows of the SQLite file
// `file` (a restored backup), in one transaction: all or nothing.
bool dbReplaceFromFile(dbDatabase& database, const std::string& file, std::string& error);

namespace objstore_detail {
// dbCopyToFile of a database on a server: every table read in one
// repeatable-read transaction and written into the new file.
bool copyServerToFile(dbDatabase& database, const std::string& copyPath);
}  // namespace objstore_detail
