// "备份 F6" and the automatic backups of the start-up and exit sequences,
// through the real main window.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>

#include "backup/backup_form.h"
#include "main_window_fixture.h"
#include "platform/file_dialogs.h"
#include "ui/dialog_answers.h"

namespace {
QString path(const TempFolder& folder, const char* name) {
  return QString::fromStdString(folder.file(name));
}
}  // namespace

class BackupCommandTest : public MainWindowTest {};

TEST_F(BackupCommandTest, F6BacksUpAndTheStartAndExitWriteGenerations) {
  {
    TCustomerListForm window;
    start(window);
    // The first start's daily backup.
    EXPECT_TRUE(QFileInfo::exists(path(folder, "Brisko0.vbf")));
    addCustomer(1, "Kept");

    platform::FileDialogHookScope chosen(
        [&](const platform::FileDialogRequest&) { return path(folder, "manual.vbf"); });
    platform::ModalHookScope backupWindow([&](QDialog& dialog) {
      if (auto* form = qobject_cast<TBackupForm*>(&dialog)) {
        form->backupButtonClick();
        form->everytime->setChecked(true);
        form->reject();
        return;
      }
      dialogs.shown << describeDialog(dialog);
      answerDialog(dialog, true);
    });
    window.backupAction->trigger();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("信息: 备份完成.")});
    EXPECT_TRUE(QFileInfo::exists(path(folder, "manual.vbf")));
    EXPECT_TRUE(window.close());  // "关闭系统?" answered yes: the exit backup
  }
  EXPECT_TRUE(QFileInfo::exists(path(folder, "Brisko1.vbf")));
}
