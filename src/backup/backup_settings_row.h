// The backup window's settings in the BackupRecord row, on a database that
// several workstations may share. The window keeps the row's version as it
// read it; its save names that version, so a save over another
// workstation's change of the settings is refused with nothing written.
//
// The same row carries the automatic backups' generation counter and daily
// date, which every workstation's start and exit move on. A save whose
// version is stale only because the counter moved (the settings stored are
// still those the window showed) writes the settings and keeps the counter.
#pragma once

#include <cstdint>
#include <string>

#include "store/row_write.h"

class vortlDatabase;

namespace backup {

// What the window shows and its save writes.
struct BackupSettings {
  bool everyday = true;
  bool everytime = false;
  int totalBackup = 7;
  std::string path;  // narrow text, trimmed
  bool operator==(const BackupSettings& other) const {
    return everyday == other.everyday && everytime == other.everytime &&
           totalBackup == other.totalBackup && path == other.path;
  }
  bool operator!=(const BackupSettings& other) const { return !(*this == other); }
};

// The stored settings and the row's version, and commits; false when there
// is no row. The number kept is read as 1 to 100 (generationsKept).
bool readBackupSettings(vortlDatabase& database, BackupSettings& settings, std::int64_t& version);

// Creates the row from `settings` (the counter at 0, no daily backup yet)
// and commits; false (rolled back) when it could not be stored.
bool createBackupSettings(vortlDatabase& database, const BackupSettings& settings);

// Writes `typed` over the row the window read at `version` showing `shown`,
// and commits; `version` becomes the written row's. Refused
// (ChangedElsewhere, nothing written) when another workstation changed the
// settings since; Failed when the database refused. A row that is gone is
// stored anew.
// Anything but Written is rolled back.
RowWrite saveBackupSettings(vortlDatabase& database, const BackupSettings& shown,
                            const BackupSettings& typed, std::int64_t& version);

}  // namespace backup
