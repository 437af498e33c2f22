// "备份": the backup window. Shown by the main window's "备份 F6" for a
// backup or a restore by hand; constructed without being shown for the
// daily backup at start-up and the backup at exit, which write rotating
// generation files Brisko0.vbf, Brisko1.vbf, ... in the backup folder.
//
// Every backup archives a copy of the database taken with SQLite's online
// backup, under the database's own name, and is read back and compared
// before it takes the name of the archive it replaces; until then the old
// archive stays. A restore checks the archived database before the
// current one (kept as Brisko.vtl.bak) is replaced, and then the process
// must end (restoreEnded()).
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "backup/backup_file.h"
#include "backup/backup_settings_row.h"

class QAction;
class QCheckBox;
class QDate;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class vortlDatabase;
struct BackupRecord;

class TBackupForm : public QDialog {
  Q_OBJECT
 public:
  // Reads the BackupRecord row into the controls, or creates it from them.
  explicit TBackupForm(vortlDatabase& database, QWidget* owner = nullptr);
  ~TBackupForm() override;

  // ---- controls ----
  QPushButton* backupButton;   // "执行备份"
  QPushButton* restoreButton;  // "执行修复 "
  QPushButton* closeButton;    // "关闭"
  QPushButton* helpButton;     // "说明"
  QAction* helpAction;         // F1
  QGroupBox* automaticGroup;   // "自动备份"
  QCheckBox* everyday;         // "每日"
  QCheckBox* everytime;        // "每次离开"
  QSpinBox* totalBackup;       // "保留数目:"
  QLineEdit* path;             // "备份位置:"
  QProgressBar* progressBar;   // shown while a backup or restore runs
  // The files to back up: always the database file.
  std::vector<std::string> fileList;
  TBackupFile backupFile;

  // Shows the window modally for the "备份 F6" command; closing it writes
  // the settings.
  int execute();
  // True once a restore ran, whether it succeeded or not: the database is
  // closed and the process must end now, without its exit sequence.
  bool restoreEnded() const { return restoreEnded_; }
  bool running() const { return running_; }

  // ---- handlers ----
  void backupButtonClick();
  void restoreButtonClick();
  void helpButtonClick();
  void backupFileProgress(TBackupFile& sender, const std::string& filename, int percent,
                          bool& goOn);
  void backupFileNeedDisk(TBackupFile& sender, uint16_t diskId, bool& goOn);
  void backupFileRestoreFile(TBackupFile& sender, std::string& filename, int32_t fileTime,
                             bool& doRestore);
  // Writes the settings into the BackupRecord row when they were changed
  // here. False when the save was refused over another workstation's
  // change: the window then shows the stored settings and stays open.
  bool FormClose();

  // ---- automatic backups (the window is not shown) ----
  // Once a day: `today` is the start-up date.
  void dailyBackup(const QDate& today);
  void exitBackup();

 protected:
  void done(int result) override;

 private:
  enum class Operation { None, Backup, Restore };
  class Running;

  void buildControls();
  // Shows the stored settings (creating the row when there is none) and
  // keeps the row's version.
  void loadSettings();
  backup::BackupSettings typedSettings() const;
  // A copy of the database archived into `archive`, verified. False after
  // a failure, which the component has reported.
  bool backUpDatabase(const std::string& archive);
  // Backs up into generation `generation` and, when that worked, moves the
  // counter on (and sets the daily date when `day` is given).
  void backUpGeneration(const BackupRecord& record, const QDate* day);
  bool restoreDatabase(const std::string& archive);

  vortlDatabase& database_;
  std::string rootPath_;  // the folder that holds the database file
  bool shownByCommand_ = false;
  bool running_ = false;
  bool restoreEnded_ = false;
  Operation operation_ = Operation::None;
  std::string backupTarget_;    // the archive a backup writes
  std::string restoreTarget_;   // where the archived database is restored to
  bool databaseFound_ = false;  // the archive held the database
  // The settings as stored when read, as the controls showed them then, and
  // the row's version then.
  backup::BackupSettings storedSettings_;
  backup::BackupSettings shownSettings_;
  std::int64_t settingsVersion_ = 0;
};
