// The backup window's settings on a database two workstations share: a save
// over the other workstation's change of the settings is refused and the
// stored settings shown; a change of the automatic backups' counter alone
// refuses nothing; a window closed unchanged writes nothing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

#include "backup/backup_form.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/shared_database.h"
#include "ui/yes_no_form.h"

namespace {

const QString kChangedElsewhere = QStringLiteral("资料已被其他用户更改, 请重新读取.");

class SharedBackupSettings : public SharedDatabase {
 protected:
  // The other workstation changes the row.
  void changeElsewhere(const std::function<void(BackupRecord&)>& change) {
    dbCursor<BackupRecord> rows(dbCursorForUpdate, &other);
    ASSERT_GT(rows.select(), 0);
    change(*rows.get());
    ASSERT_TRUE(rows.update());
    ASSERT_TRUE(other.commit()) << other.lastError();
  }

  BackupRecord stored() {
    dbCursor<BackupRecord> rows(&other);
    BackupRecord record;
    EXPECT_EQ(rows.select(), 1);
    if (rows.get()) record = *rows.get();
    other.commit();
    return record;
  }

  // Shows the window through the "备份 F6" path; each showing of it takes
  // the next step. Messages are recorded and closed.
  void showWindow(std::vector<std::function<void(TBackupForm&)>> steps) {
    platform::ModalHookScope hooks([&](QDialog& dialog) {
      if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
        messages.push_back(form->message->text());
        form->yesButton->click();
      } else if (auto* window = dynamic_cast<TBackupForm*>(&dialog)) {
        for (auto& step : steps) step(*window);
      }
    });
    TBackupForm window(briskoDatabase());
    window.execute();
  }

  std::vector<QString> messages;
};

TEST_F(SharedBackupSettings, ASaveOverTheOthersChangeIsRefusedAndShowsTheStoredSettings) {
  { TBackupForm created(briskoDatabase()); }  // the row, as every start makes it
  int closed = 0;
  showWindow({[&](TBackupForm& window) {
    QObject::connect(&window, &QDialog::finished, [&] { ++closed; });
    // While the window is open the other workstation changes the settings.
    changeElsewhere([](BackupRecord& record) {
      record.path = "/srv/backups";
      record.totalBackup = 12;
    });
    window.everytime->setChecked(true);
    window.path->setText(QStringLiteral("/home/backups"));
    window.closeButton->click();
    EXPECT_EQ(messages, std::vector<QString>{kChangedElsewhere});
    EXPECT_EQ(closed, 0) << "the window stays";
    EXPECT_EQ(window.path->text(), QStringLiteral("/srv/backups")) << "the stored settings shown";
    EXPECT_EQ(window.totalBackup->value(), 12);
    EXPECT_FALSE(window.everytime->isChecked());
    // Typed again over what is stored now, the save goes through.
    window.everytime->setChecked(true);
    window.closeButton->click();
    EXPECT_EQ(closed, 1);
  }});
  EXPECT_EQ(messages.size(), 1u);
  const BackupRecord record = stored();
  EXPECT_EQ(record.path, "/srv/backups");
  EXPECT_EQ(record.totalBackup, 12);
  EXPECT_TRUE(record.everytime);
}

TEST_F(SharedBackupSettings, TheOthersAutomaticBackupRefusesNothing) {
  { TBackupForm created(briskoDatabase()); }
  showWindow({[&](TBackupForm& window) {
    // Another workstation's daily backup moves the counter and the date on.
    changeElsewhere([](BackupRecord& record) {
      record.lastBackup = 4;
      record.lastBackupDate = dbDateTime(1700000000);
    });
    window.path->setText(QStringLiteral("/home/backups"));
    window.closeButton->click();
  }});
  EXPECT_EQ(messages, std::vector<QString>{});
  const BackupRecord record = stored();
  EXPECT_EQ(record.path, "/home/backups");
  EXPECT_EQ(record.lastBackup, 4) << "the counter is kept";
  EXPECT_EQ(record.lastBackupDate.stamp, 1700000000);
}

TEST_F(SharedBackupSettings, AWindowClosedUnchangedWritesNothing) {
  { TBackupForm created(briskoDatabase()); }
  showWindow({[&](TBackupForm& window) {
    changeElsewhere([](BackupRecord& record) {
      record.everyday = false;
      record.path = "/srv/backups";
    });
    window.closeButton->click();
  }});
  EXPECT_EQ(messages, std::vector<QString>{});
  const BackupRecord record = stored();
  EXPECT_FALSE(record.everyday);
  EXPECT_EQ(record.path, "/srv/backups");
}

}  // namespace
