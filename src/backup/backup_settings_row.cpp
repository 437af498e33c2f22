#include "backup/backup_settings_row.h"

#include "backup/backup_settings.h"
#include "store/vortl_database.h"

namespace backup {

namespace {

BackupSettings settingsOf(const BackupRecord& record) {
  BackupSettings settings;
  settings.everyday = record.everyday;
  settings.everytime = record.everytime;
  settings.totalBackup = generationsKept(record);
  settings.path = record.path;
  return settings;
}

void putSettings(const BackupSettings& settings, BackupRecord& record) {
  record.everyday = settings.everyday;
  record.everytime = settings.everytime;
  record.totalBackup = static_cast<int1>(settings.totalBackup);
  record.path = settings.path;
}

// A new row: the counter at 0, no daily backup yet.
BackupRecord newRecord(const BackupSettings& settings) {
  BackupRecord record;
  record.lastBackupDate = dbDateTime(-1);
  record.lastBackup = 0;
  putSettings(settings, record);
  return record;
}

RowWrite writeRow(vortlDatabase& database, const BackupSettings& shown, const BackupSettings& typed,
                  std::int64_t& version) {
  dbCursor<BackupRecord> rows(dbCursorForUpdate, &database);
  if (rows.select() <= 0) {
    // Gone (a restore of an archive without it): stored anew.
    if (database.insert(newRecord(typed)).isNull()) return RowWrite::Failed;
    version = 0;
    return RowWrite::Written;
  }
  BackupRecord& record = *rows.get();
  // A changed version whose settings are still those the window showed was
  // changed by an automatic backup's counter only: the settings are written
  // over the row as read now, the counter kept. The update names the
  // version just read, so a change made meanwhile is still refused.
  if (rows.currentVersion() != version && settingsOf(record) != shown) return RowWrite::ChangedElsewhere;
  putSettings(typed, record);
  if (!rows.update()) return database.changedElsewhere() ? RowWrite::ChangedElsewhere : RowWrite::Failed;
  version = rows.currentVersion();
  return RowWrite::Written;
}

}  // namespace

bool readBackupSettings(vortlDatabase& database, BackupSettings& settings, std::int64_t& version) {
  dbCursor<BackupRecord> rows(dbCursorViewOnly, &database);
  const bool found = rows.select() > 0;
  if (found) {
    settings = settingsOf(*rows.get());
    version = rows.currentVersion();
  }
  database.commit();
  return found;
}

bool createBackupSettings(vortlDatabase& database, const BackupSettings& settings) {
  if (database.insert(newRecord(settings)).isNull() || !database.commit()) {
    database.rollback();
    return false;
  }
  return true;
}

RowWrite saveBackupSettings(vortlDatabase& database, const BackupSettings& shown, const BackupSettings& typed,
                            std::int64_t& version) {
  return writeRowAndCommit(database, version,
                           [&](std::int64_t& written) { return writeRow(database, shown, typed, written); });
}

}  // namespace backup
