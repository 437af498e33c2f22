#include "backup/database_copy.h"

#include "objstore/database_file.h"

namespace backup {

bool copyDatabase(dbDatabase& source, const std::string& copyPath) { return dbCopyToFile(source, copyPath); }

bool isBriskoDatabase(const std::string& path) {
  // Tables every Brisko database holds from its first start.
  return dbIsSoundFile(path, {"AboutConfig", "Customer", "BackupRecord"});
}

}  // namespace backup
