// The backup window's backup and restore by hand.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "backup/backup_form.h"
#include "backup/backup_form_running.h"
#include "backup/backup_settings.h"
#include "backup/database_copy.h"
#include "backup/temporary_files.h"
#include "backup/volume_limit.h"
#include "platform/file_dialogs.h"
#include "platform/replace_file.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

namespace {

const QString backupFilter = QStringLiteral("Vortl Backup File (*.vbf)");

std::string encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A new empty file beside `near`, hidden, for a copy of the database.
std::string temporaryBeside(const std::string& near) {
  const size_t slash = near.rfind('/');
  std::string name;
  const int descriptor =
      backup::createTemporary(near.substr(0, slash + 1) + "." + near.substr(slash + 1) + ".copy-", name);
  if (descriptor < 0) return std::string();
  ::close(descriptor);
  return name;
}

void removeCopy(const std::string& copy) {
  ::unlink(copy.c_str());
  backup::forgetTemporary(copy);
}

}  // namespace

void TBackupForm::backupButtonClick() {
  const QString root = QFile::decodeName(rootPath_.c_str());
  const QString chosen = platform::saveFileName(
      this, QStringLiteral("请输入备份档案"), backupFilter,
      root + QLatin1Char('/') + QFile::decodeName(database_.databaseName().c_str()),
      QStringLiteral("vbf"), platform::ReplaceQuestion::ByCaller);
  if (chosen.isEmpty()) return;
  // A yes deletes nothing: the old archive stays until the new one is whole.
  if (QFileInfo::exists(chosen) && !askYesNo(chosen + QStringLiteral("已存在, 取代它吗?"), this, StartOn::No))
    return;
  bool done;
  {
    Running running(*this, Operation::Backup);
    backupTarget_ = encoded(chosen);
    backupFile.setMaxSize(backup::volumeLimitFor(backupTarget_));
    done = backUpDatabase(backupTarget_);
  }
  showMessage(done ? QStringLiteral("备份完成.") : QStringLiteral("备份失败."), this);
}

// The database is copied with SQLite's online backup rather than read
// while a transaction is held: the copy is one committed state whatever
// the window does while the archive is written, and the archive is read
// back against the copy.
bool TBackupForm::backUpDatabase(const std::string& archive) {
  database_.commit();
  const std::string original = fileList.front();
  const std::string copy = temporaryBeside(original);
  if (copy.empty() || !backup::copyDatabase(database_, copy)) {
    if (!copy.empty()) removeCopy(copy);
    showMessage(QStringLiteral("无法复制资料库."), this);
    return false;
  }
  backupFile.clearStoredNames();
  backupFile.setStoredName(copy, original);  // archived under the database's own name
  const bool done = backupFile.Backup({copy}, archive);
  removeCopy(copy);
  return done;
}

void TBackupForm::restoreButtonClick() {
  QString folder = path->text().trimmed();
  if (folder.isEmpty()) folder = QFile::decodeName(rootPath_.c_str());
  const QString chosen = platform::openFileName(
      this, QStringLiteral("执行修复"), backupFilter,
      folder + QLatin1Char('/') + QFile::decodeName(database_.databaseName().c_str()) +
          QStringLiteral(".vbf"));
  if (chosen.isEmpty()) return;
  if (!QFileInfo::exists(chosen)) {
    showMessage(QStringLiteral("档案不存在."), this);
    return;
  }
  if (!askYesNo(QStringLiteral("修复会取代现有的资料库, 确定吗?"), this, StartOn::No)) return;
  bool restored;
  {
    Running running(*this, Operation::Restore);
    backup::removeStaleTemporaries(rootPath_);
    backupFile.setMaxSize(0);
    restored = restoreDatabase(encoded(chosen));
    restoreEnded_ = true;
  }
  showMessage(restored ? QStringLiteral("修复完成. 请从新执行程式.")
                       : QStringLiteral("修复失败. 请从新执行程式."),
              this);
  done(QDialog::Accepted);
}

// Only the archive's database entry is restored, into a file beside the
// database. The current database is replaced only by a file that passes
// SQLite's integrity check and holds the program's tables; it is kept as
// Brisko.vtl.bak (a shared database as a copy of its rows in the data
// folder). Any failure before that leaves it untouched.
bool TBackupForm::restoreDatabase(const std::string& archive) {
  const std::string current = fileList.front();
  platform::ReplacingFile replacement(current);
  restoreTarget_ = replacement.partialPath();
  databaseFound_ = false;
  backupFile.OnRestoreFile = [this](TBackupFile& sender, std::string& filename, int32_t fileTime,
                                    bool& doRestore) {
    backupFileRestoreFile(sender, filename, fileTime, doRestore);
  };
  const bool restored = backupFile.Restore(archive, rootPath_);
  backupFile.OnRestoreFile = nullptr;
  if (!restored || !databaseFound_ || !backup::isBriskoDatabase(restoreTarget_)) return false;
  const std::string kept = current + ".bak";
  std::error_code error;
  std::filesystem::remove(kept, error);
  // A shared database takes the archived rows in one transaction, all or
  // nothing, once its rows are kept; the extracted file is dropped with
  // `replacement`.
  if (database_.isShared())
    return backup::copyDatabase(database_, kept) && backup::replaceDatabase(database_, restoreTarget_);

  database_.close();
  if (::link(current.c_str(), kept.c_str()) != 0) {
    std::filesystem::copy_file(current, kept, error);
    if (error) return false;
  }
  // A journal left beside the file belongs to the old database: SQLite
  // would play it back into the restored one.
  std::filesystem::remove(current + "-journal", error);
  return replacement.commit();
}

// Of the archive's files only the database is restored, to the file
// beside it that replaces it once checked.
void TBackupForm::backupFileRestoreFile(TBackupFile&, std::string& filename, int32_t,
                                        bool& doRestore) {
  doRestore = filename == fileList.front();
  if (!doRestore) return;
  databaseFound_ = true;
  filename = restoreTarget_;
}
