// The daily backup at start-up and the backup at exit: rotating generation
// files sharing one counter, with the start-up date given to the window.
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <filesystem>

#include "archive_helpers.h"
#include "backup/backup_form.h"
#include "backup_window_fixture.h"

namespace {

const QDate firstDay(2026, 3, 1);

class AutomaticBackupTest : public BackupWindowTest {
 protected:
  // Changes the stored settings as the window's closing would.
  void store(bool everyday, bool everytime, int total, int counter, const std::string& path = "") {
    TBackupForm form(database);
    dbCursor<BackupRecord> rows(dbCursorForUpdate, &database);
    ASSERT_GT(rows.select(), 0);
    rows->everyday = everyday;
    rows->everytime = everytime;
    rows->totalBackup = int1(total);
    rows->lastBackup = int1(counter);
    rows->path = path;
    rows.update();
    ASSERT_TRUE(database.commit());
  }
  BackupRecord record() {
    dbCursor<BackupRecord> rows(dbCursorViewOnly, &database);
    EXPECT_GT(rows.select(), 0);
    BackupRecord stored = *rows.get();
    database.commit();
    return stored;
  }
  // The generation files in the folder, by number, with the customers each
  // holds.
  std::map<int, int> generations(const std::string& where = "") {
    std::map<int, int> found;
    const std::string dir = where.empty() ? folder.path() : where;
    for (int g = 0; g < 100; ++g) {
      const std::string file = dir + "/Brisko" + std::to_string(g) + ".vbf";
      if (!std::filesystem::exists(file)) continue;
      ArchivedDatabase archived = readArchivedDatabase(file, folder.file("scratch.vtl"));
      EXPECT_TRUE(archived.parsed && archived.sound) << file;
      EXPECT_EQ(archived.name, databaseFile()) << file;
      found[g] = archived.customers;
    }
    return found;
  }
  void startOn(const QDate& day) { TBackupForm(database).dailyBackup(day); }
  void exitNow() { TBackupForm(database).exitBackup(); }
};

}  // namespace

TEST_F(AutomaticBackupTest, AFirstWindowCreatesTheSettingsRowFromItsControls) {
  TBackupForm form(database);
  EXPECT_TRUE(form.everyday->isChecked());
  EXPECT_FALSE(form.everytime->isChecked());
  EXPECT_EQ(form.totalBackup->value(), 7);
  EXPECT_TRUE(form.path->text().isEmpty());
  const BackupRecord stored = record();
  EXPECT_TRUE(stored.everyday);
  EXPECT_FALSE(stored.everytime);
  EXPECT_EQ(stored.totalBackup, 7);
  EXPECT_EQ(stored.lastBackup, 0);
  EXPECT_EQ(stored.lastBackupDate.stamp, -1);
  EXPECT_EQ(form.fileList, std::vector<std::string>{databaseFile()});
}

// Seven generations over eight days: 0 to 6, then 0 again, each holding
// the customers of its day; a second start on a day writes nothing.
TEST_F(AutomaticBackupTest, EightDaysWriteSevenGenerationsAndStartAgain) {
  for (int day = 0; day < 8; ++day) {
    addCustomers(1);
    startOn(firstDay.addDays(day));
    addCustomers(1);
    startOn(firstDay.addDays(day));  // the same day: nothing
    EXPECT_EQ(record().lastBackup, (day + 1) % 7) << day;
  }
  std::map<int, int> expected;
  for (int g = 1; g < 7; ++g) expected[g] = 2 * g + 1;  // day g's first start
  expected[0] = 15;                                       // day 7 replaced day 0
  EXPECT_EQ(generations(), expected);
  EXPECT_EQ(record().lastBackupDate.stamp, QDateTime(firstDay.addDays(7), QTime(0, 0)).toSecsSinceEpoch());
  EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(AutomaticBackupTest, SettingsDecideWhichGenerationIsWritten) {
  struct Case {
    const char* what;
    bool everyday, everytime;
    int total, counter;
    std::map<int, int> written;  // generation -> customers
    int counterAfter;
  } cases[] = {
      {"a start and an exit write two generations", true, true, 7, 2, {{2, 1}, {3, 1}}, 4},
      {"seven reduced to three at 5 writes 5, then 0", true, false, 3, 5, {{5, 1}}, 0},
      {"a stored 0 counts as 1", true, false, 0, 0, {{0, 1}}, 0},
      {"neither box: nothing", false, false, 7, 4, {}, 4},
      {"exit only", false, true, 7, 6, {{6, 1}}, 0},
  };
  addCustomers(1);
  for (const Case& c : cases) {
    for (int g = 0; g < 10; ++g) std::filesystem::remove(folder.file("Brisko" + std::to_string(g) + ".vbf"));
    store(c.everyday, c.everytime, c.total, c.counter);
    startOn(firstDay);
    exitNow();
    EXPECT_EQ(generations(), c.written) << c.what;
    EXPECT_EQ(record().lastBackup, c.counterAfter) << c.what;
    dbCursor<BackupRecord> rows(dbCursorForUpdate, &database);
    ASSERT_GT(rows.select(), 0);
    rows->lastBackupDate = dbDateTime(-1);
    rows.update();
    database.commit();
  }
  // The window shows a stored 0 as 1.
  store(true, false, 0, 0);
  EXPECT_EQ(TBackupForm(database).totalBackup->value(), 1);
}

// A backup folder that does not exist: one message naming it; the counter
// and the date stay, so the next start tries again.
TEST_F(AutomaticBackupTest, AMissingFolderIsNamedAndRetriedNextStart) {
  addCustomers(2);
  const std::string missing = folder.file("backups");
  store(true, false, 7, 3, "  " + missing + " ");
  startOn(firstDay);
  EXPECT_EQ(shown, QStringList{QStringLiteral("备份失败. 备份位置不存在: ") + QString::fromStdString(missing)});
  EXPECT_EQ(record().lastBackup, 3);
  EXPECT_EQ(record().lastBackupDate.stamp, -1);
  std::filesystem::create_directory(missing);
  startOn(firstDay.addDays(1));
  EXPECT_EQ(generations(missing), (std::map<int, int>{{3, 2}}));
  EXPECT_EQ(record().lastBackup, 4);
}

// A generation that cannot be written replaces nothing: the old file of
// that generation stays byte for byte.
TEST_F(AutomaticBackupTest, AFailedGenerationLeavesTheOldOne) {
  SmallDisk disk(folder.file("disk"), 1);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  addCustomers(4);
  store(true, false, 7, 0, folder.file("disk"));
  startOn(firstDay);
  ASSERT_EQ(record().lastBackup, 1);
  const std::string old = readBytes(folder.file("disk/Brisko0.vbf"));
  addCustomers(20, 100000);  // more than the disk holds
  store(true, false, 7, 0, folder.file("disk"));
  startOn(firstDay.addDays(1));
  EXPECT_TRUE(shown.contains(QStringLiteral("备份失败."))) << shown.join('|').toStdString();
  EXPECT_TRUE(readBytes(folder.file("disk/Brisko0.vbf")) == old);
  EXPECT_EQ(filesBelow(folder.file("disk")), std::vector<std::string>{"Brisko0.vbf"});
  EXPECT_EQ(record().lastBackup, 0);
}
