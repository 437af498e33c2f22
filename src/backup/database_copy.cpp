/*
 * Thin wrappers over the object store's file helpers; only a failed replace reports its error
 * text, on stderr.
 */
#include "backup/database_copy.h"

#include <cstdio>

#include "objstore/database_file.h"

namespace backup {

// Passes on dbCopyToFile's result and reports no error text.
bool copyDatabase(dbDatabase& source, const std::string& copyPath) { return dbCopyToFile(source, copyPath); }

bool replaceDatabase(dbDatabase& database, const std::string& path) {
  std::string error;
  if (dbReplaceFromFile(database, path, error)) return true;
  std::fprintf(stderr, "brisko: %s\n", error.c_str());
  return false;
}

bool isBriskoDatabase(const std::string& path) {
  // Tables every Brisko database holds from its first start.
  return dbIsSoundFile(path, {"AboutConfig", "Customer", "BackupRecord"});
}

}  // namespace backup
