/*
 * Turns the stored BackupRecord values into usable ones (a clamped generation count, a
 * non-negative counter, a fallback folder) and builds generation file paths.
 */
#include "backup/backup_settings.h"

#include <QDateTime>
#include <QFile>
#include <QTime>

#include "platform/text.h"

namespace backup {

int generationsKept(const BackupRecord& record) {
  int total = record.totalBackup;
  // Clamped on both sides: a stored 0 or -5 gives 1, a stored 250 gives 100.
  return total < 1 ? 1 : total > maxGenerations ? maxGenerations : total;
}

int nextGeneration(const BackupRecord& record) {
  return record.lastBackup < 0 ? 0 : record.lastBackup;
}

int64_t localMidnight(const QDate& day) {
  return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
}

QString generationFolder(const BackupRecord& record, const std::string& rootPath) {
  const QString folder = platform::toUi(record.path).trimmed();
  return folder.isEmpty() ? QFile::decodeName(rootPath.c_str()) : folder;
}

QString generationFile(const QString& folder, const std::string& databaseName, int generation) {
  // For example folder "/srv/b", name "Shop", generation 12 gives "/srv/b/Shop12.vbf".
  return folder + QLatin1Char('/') + QFile::decodeName(databaseName.c_str()) +
         QString::number(generation) + QStringLiteral(".vbf");
}

}  // namespace backup
