// The automatic backups into rotating generation files: once a day at
// start-up and at every exit, sharing one generation counter. The counter
// moves on only after the generation was written and verified, so a
// failed backup is tried again rather than leaving a generation out.
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include "backup/backup_form.h"
#include "backup/backup_settings.h"
#include "backup/volume_limit.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

namespace {

bool readRecord(vortlDatabase& database, BackupRecord& record) {
  dbCursor<BackupRecord> rows(dbCursorViewOnly, &database);
  const bool found = rows.select() > 0;
  if (found) record = *rows.get();
  database.commit();
  return found;
}

}  // namespace

void TBackupForm::dailyBackup(const QDate& today) {
  BackupRecord record;
  if (!readRecord(database_, record) || !record.everyday) return;
  if (record.lastBackupDate.stamp == backup::localMidnight(today)) return;
  backUpGeneration(record, &today);
}

void TBackupForm::exitBackup() {
  BackupRecord record;
  if (!readRecord(database_, record) || !record.everytime) return;
  backUpGeneration(record, nullptr);
}

void TBackupForm::backUpGeneration(const BackupRecord& record, const QDate* day) {
  const int generation = backup::nextGeneration(record);
  const QString folder = backup::generationFolder(record, rootPath_);
  if (!QFileInfo(folder).isDir()) {
    showMessage(QStringLiteral("备份失败. 备份位置不存在: ") + folder, this);
    return;
  }
  backupFile.setMaxSize(backup::largestVolume);
  const QString file = backup::generationFile(folder, database_.databaseName(), generation);
  if (!backUpDatabase(QFile::encodeName(file).toStdString())) {
    showMessage(QStringLiteral("备份失败."), this);
    return;
  }
  dbCursor<BackupRecord> rows(dbCursorForUpdate, &database_);
  if (rows.select() > 0) {
    BackupRecord& stored = *rows.get();
    stored.lastBackup = static_cast<int1>((generation + 1) % backup::generationsKept(record));
    if (day) stored.lastBackupDate = dbDateTime(backup::localMidnight(*day));
    rows.update();
  }
  database_.commit();
}
