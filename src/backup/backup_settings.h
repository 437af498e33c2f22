// The backup settings and the generation counter, kept in the one
// BackupRecord row, and the names of the generation files.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>

#include "store/records.h"

namespace backup {

constexpr int defaultGenerations = 7;
constexpr int maxGenerations = 100;

// The number of generations kept, 1 to 100 whatever the row holds: a
// stored 0 would divide by zero in the rotation.
int generationsKept(const BackupRecord& record);

// The generation the next automatic backup writes; a negative stored
// value counts as 0.
int nextGeneration(const BackupRecord& record);

// Local midnight of the day, in seconds since 1970: the daily backup's date.
int64_t localMidnight(const QDate& day);

// The folder of the automatic backups: the row's folder, trimmed, or the
// root path when it is empty.
QString generationFolder(const BackupRecord& record, const std::string& rootPath);

// <folder>/<database name><generation>.vbf, for example Brisko0.vbf.
QString generationFile(const QString& folder, const std::string& databaseName, int generation);

}  // namespace backup
