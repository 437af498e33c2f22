// The backup window: its controls, settings, help and the archive
// component's events. The backups and the restore are in
// backup_commands.cpp and automatic_backup.cpp.
#include "backup/backup_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "backup/archive_format.h"
#include "backup/backup_form_running.h"
#include "backup/backup_settings.h"
#include "backup/backup_settings_row.h"
#include "backup/temporary_files.h"
#include "backup/volume_limit.h"
#include "platform/modal.h"
#include "platform/shell_open.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/stored_text.h"
#include "ui/window_placement.h"
#include "ui/yes_no_form.h"

TBackupForm::TBackupForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  buildControls();
  backupFile.setBackupTitle("Backup Vortl");
  backupFile.setBackupMode(bmAll);
  backupFile.setCompressionLevel(clFastest);
  backupFile.setRestoreMode(rmAll);
  backupFile.setMaxSize(0);
  backupFile.setSetArchiveFlag(true);
  backupFile.setRestoreFullPath(false);
  backupFile.setSaveFileID(false);
  backupFile.setVerify(true);
  backupFile.OnProgress = [this](TBackupFile& sender, const std::string& filename, int percent,
                                 bool& goOn) { backupFileProgress(sender, filename, percent, goOn); };
  backupFile.OnNeedDisk = [this](TBackupFile& sender, uint16_t diskId, bool& goOn) {
    backupFileNeedDisk(sender, diskId, goOn);
  };
  backupFile.processMessages = [] { QCoreApplication::processEvents(); };
  backupFile.defaultErrorReport = [this](const std::string& message) {
    showMessage(QString::fromStdString(message), this);
  };
  loadSettings();
  // The folder of the file the database object has open: the root path,
  // also where a process opened databases in several folders in turn. A
  // database on a server has no file: its copies and temporaries go to the
  // data folder (the working folder), archived under the file's name.
  const std::filesystem::path file =
      database_.isShared()
          ? std::filesystem::current_path() / (database_.databaseName() + kDatabaseExtension)
          : std::filesystem::absolute(database_.fileName()).lexically_normal();
  rootPath_ = file.parent_path().string();
  fileList = {file.string()};
  // The window is made at every start (for the daily backup): the time to
  // clear what a killed backup or restore left in the database's folder
  // and the backup folder.
  backup::removeStaleTemporaries(rootPath_);
  const QString folder = path->text().trimmed();
  if (!folder.isEmpty()) backup::removeStaleTemporaries(QFile::encodeName(folder).toStdString());
  centreOnDesktop(*this);
}

TBackupForm::~TBackupForm() = default;

void TBackupForm::buildControls() {
  setObjectName(QStringLiteral("TBackupForm"));
  setWindowTitle(QStringLiteral("备份"));
  auto* layout = new QVBoxLayout(this);

  auto* buttons = new QHBoxLayout;
  auto addButton = [&](const QString& caption, const char* name) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  backupButton = addButton(QStringLiteral("执行备份"), "backupButton");
  restoreButton = addButton(QStringLiteral("执行修复 "), "restoreButton");
  closeButton = addButton(QStringLiteral("关闭"), "closeButton");
  helpButton = addButton(QStringLiteral("说明"), "helpButton");
  layout->addLayout(buttons);

  automaticGroup = new QGroupBox(QStringLiteral("自动备份"), this);
  automaticGroup->setObjectName(QStringLiteral("automaticGroup"));
  auto* grid = new QGridLayout(automaticGroup);
  everyday = new QCheckBox(QStringLiteral("每日"), automaticGroup);
  everyday->setObjectName(QStringLiteral("everyday"));
  everyday->setChecked(true);
  everytime = new QCheckBox(QStringLiteral("每次离开"), automaticGroup);
  everytime->setObjectName(QStringLiteral("everytime"));
  totalBackup = new QSpinBox(automaticGroup);
  totalBackup->setObjectName(QStringLiteral("totalBackup"));
  totalBackup->setRange(1, backup::maxGenerations);
  totalBackup->setValue(backup::defaultGenerations);
  // Changed with the arrows only.
  if (auto* edit = totalBackup->findChild<QLineEdit*>()) edit->setReadOnly(true);
  path = new QLineEdit(automaticGroup);
  path->setObjectName(QStringLiteral("path"));
  ui::keepWholeText(*path);
  path->setMinimumWidth(300);
  grid->addWidget(everyday, 0, 0);
  grid->addWidget(everytime, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("保留数目:"), automaticGroup), 1, 0);
  grid->addWidget(totalBackup, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("备份位置:"), automaticGroup), 2, 0);
  grid->addWidget(path, 2, 1, 1, 2);
  layout->addWidget(automaticGroup);

  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setRange(0, 100);
  progressBar->hide();
  layout->addStretch();
  layout->addWidget(progressBar);

  helpAction = new QAction(QStringLiteral("说明"), this);
  helpAction->setObjectName(QStringLiteral("helpAction"));
  helpAction->setShortcut(Qt::Key_F1);
  helpAction->setShortcutContext(Qt::WindowShortcut);
  addAction(helpAction);

  connect(backupButton, &QPushButton::clicked, this, &TBackupForm::backupButtonClick);
  connect(restoreButton, &QPushButton::clicked, this, &TBackupForm::restoreButtonClick);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpButton, &QPushButton::clicked, this, &TBackupForm::helpButtonClick);
  connect(helpAction, &QAction::triggered, this, &TBackupForm::helpButtonClick);
}

// The row's settings into the controls; a missing row is created from the
// controls' defaults. The row's version is kept for the save.
void TBackupForm::loadSettings() {
  backup::BackupSettings settings;
  if (!backup::readBackupSettings(database_, settings, settingsVersion_)) {
    backup::createBackupSettings(database_, typedSettings());
    if (!backup::readBackupSettings(database_, settings, settingsVersion_)) settings = typedSettings();
  }
  storedSettings_ = settings;
  everyday->setChecked(settings.everyday);
  everytime->setChecked(settings.everytime);
  totalBackup->setValue(settings.totalBackup);
  path->setText(platform::toUi(settings.path));
  shownSettings_ = typedSettings();
}

backup::BackupSettings TBackupForm::typedSettings() const {
  backup::BackupSettings settings;
  settings.everyday = everyday->isChecked();
  settings.everytime = everytime->isChecked();
  settings.totalBackup = totalBackup->value();
  settings.path = platform::fromUi(path->text().trimmed());
  return settings;
}

int TBackupForm::execute() {
  shownByCommand_ = true;
  return platform::showModal(*this);
}

void TBackupForm::done(int result) {
  if (running_) return;  // a backup or restore is never left half done
  // After a restore the database is closed and its file replaced. A save
  // refused over another workstation's change leaves the window open,
  // showing the stored settings.
  if (shownByCommand_ && !restoreEnded_ && !FormClose()) return;
  QDialog::done(result);
}

bool TBackupForm::FormClose() {
  const backup::BackupSettings typed = typedSettings();
  // Nothing changed here: nothing is written, so another workstation's
  // settings stored meanwhile stay.
  if (typed == shownSettings_) {
    database_.commit();
    return true;
  }
  switch (backup::saveBackupSettings(database_, storedSettings_, typed, settingsVersion_)) {
    case RowWrite::Written:
      storedSettings_ = typed;
      shownSettings_ = typed;
      return true;
    case RowWrite::ChangedElsewhere:
      showMessage(QStringLiteral("资料已被其他用户更改, 请重新读取."), this);
      loadSettings();
      return false;
    case RowWrite::Failed:
      break;
  }
  showMessage(QStringLiteral("资料储存失败."), this);
  return true;
}

// The window's page, then the installation and server pages when the data
// folder has them.
void TBackupForm::helpButtonClick() {
  ui::showHelp(rootPath_, QStringLiteral("BackupForm.htm"), this);
  const QString root = QFile::decodeName(rootPath_.c_str());
  for (const QString& page : {QStringLiteral("/help/install.htm"), QStringLiteral("/server_help/backup.htm")})
    if (QFileInfo::exists(root + page)) platform::openWithShell(root + page);
}

void TBackupForm::backupFileProgress(TBackupFile&, const std::string&, int percent, bool&) {
  progressBar->setValue(percent);
}

// "请输入磁碟片#n" with "确定" and "取消". Nothing is deleted for the next
// volume of a backup: every volume replaces an old one of its name only
// when the whole archive is written.
void TBackupForm::backupFileNeedDisk(TBackupFile& sender, uint16_t diskId, bool& goOn) {
  TYesNoForm question(this);
  question.setMessage(QStringLiteral("请输入磁碟片#") + QString::number(diskId));
  question.yesButton->setText(QStringLiteral("确定"));
  question.noButton->setText(QStringLiteral("取消"));
  if (platform::showModal(question) != QDialog::Accepted) {
    goOn = false;
    return;
  }
  if (operation_ == Operation::Backup)
    sender.setMaxSize(backup::volumeLimitFor(backup::volumeFileName(backupTarget_, diskId)));
}
