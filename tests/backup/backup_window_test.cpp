// "执行备份" and "执行修复 " through the window's handlers, with the file
// dialogs and questions answered through the program's hooks, on a real
// database; archives read by the tests' own parser and checked by SQLite.
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "archive_helpers.h"
#include "backup/backup_file.h"
#include "backup/backup_form.h"
#include "backup_window_fixture.h"
#include "platform/shell_open.h"
#include "support/postgres_server.h"
#include "ui/help.h"
#include <QTextBrowser>
#include <QUrl>

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

class BackupWindow : public BackupWindowTest {
 protected:
  // Presses "执行备份" answering the save dialog with `file`.
  void backUpTo(const std::string& file) {
    chosenFile = q(file);
    TBackupForm form(database);
    form.backupButtonClick();
    EXPECT_FALSE(form.running());
    EXPECT_TRUE(form.backupButton->isEnabled());
    EXPECT_TRUE(form.progressBar->isHidden());
  }
  // Presses "执行修复 "; true when the window says the process must end.
  bool restoreFrom(const std::string& file) {
    chosenFile = q(file);
    TBackupForm form(database);
    form.restoreButtonClick();
    return form.restoreEnded();
  }
  ArchivedDatabase archived(const std::string& file) {
    return readArchivedDatabase(file, folder.file("scratch.vtl"));
  }
  // The database's bytes (storedBytes), read with the database closed.
  std::string databaseBytes() {
    database.close();
    const std::string bytes = storedBytes();
    EXPECT_TRUE(reopen());
    return bytes;
  }
};

}  // namespace

TEST_F(BackupWindow, ABackupHoldsTheDatabaseUnderItsOwnName) {
  addCustomers(30, 2000);
  backUpTo(folder.file("manual.vbf"));
  EXPECT_EQ(shown, QStringList{QStringLiteral("备份完成.")});
  ASSERT_EQ(fileRequests.size(), 1);
  EXPECT_EQ(fileRequests[0].kind, platform::FileDialogRequest::Save);
  EXPECT_EQ(fileRequests[0].caption, QStringLiteral("请输入备份档案"));
  EXPECT_EQ(fileRequests[0].folder, q(folder.file("Brisko")));
  EXPECT_EQ(fileRequests[0].filters, QStringLiteral("Vortl Backup File (*.vbf)"));
  ArchivedDatabase backup = archived(folder.file("manual.vbf"));
  EXPECT_TRUE(backup.parsed && backup.sound);
  EXPECT_EQ(backup.name, databaseFile());
  EXPECT_EQ(backup.customers, 30);
  EXPECT_EQ(std::filesystem::status(folder.file("manual.vbf")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // No copy of the database is left behind.
  EXPECT_EQ(filesBelow(folder.path()), withDatabaseFile({"manual.vbf"}));
}

// Over an existing file: asked first; no keeps it, yes replaces it, and a
// backup that fails or is cancelled at the disk question leaves it whole.
TEST_F(BackupWindow, AnExistingArchiveIsReplacedOnlyByAWholeNewOne) {
  addCustomers(10);
  writeBytes(folder.file("old.vbf"), "the previous backup");
  const QString question = q(folder.file("old.vbf")) + QStringLiteral("已存在, 取代它吗?");

  refuse = QStringList{QStringLiteral("取代")};
  backUpTo(folder.file("old.vbf"));
  EXPECT_EQ(shown, QStringList{question});
  EXPECT_EQ(readBytes(folder.file("old.vbf")), "the previous backup");

  refuse.clear();
  shown.clear();
  backUpTo(folder.file("old.vbf"));
  EXPECT_EQ(shown, (QStringList{question, QStringLiteral("备份完成.")}));
  EXPECT_EQ(archived(folder.file("old.vbf")).customers, 10);

  // A disk too small for the archive, then the same disk read-only.
  SmallDisk disk(folder.file("disk"), 1);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  addCustomers(8, 200000);
  writeBytes(folder.file("disk/X.vbf"), "kept");
  struct Case {
    const char* what;
    bool readOnly;
    QStringList expected;
  } cases[] = {
      {"disk question cancelled", false,
       {q(folder.file("disk/X.vbf")) + QStringLiteral("已存在, 取代它吗?"),
        QStringLiteral("请输入磁碟片#2"), QStringLiteral("备份失败.")}},
      {"read-only folder", true,
       {q(folder.file("disk/X.vbf")) + QStringLiteral("已存在, 取代它吗?"),
        QStringLiteral("Cannot write to archive"), QStringLiteral("备份失败.")}},
  };
  refuse = QStringList{QStringLiteral("磁碟片")};
  for (const Case& c : cases) {
    if (c.readOnly) ASSERT_TRUE(disk.makeReadOnly());
    shown.clear();
    backUpTo(folder.file("disk/X.vbf"));
    EXPECT_EQ(shown, c.expected) << c.what;
    EXPECT_EQ(readBytes(folder.file("disk/X.vbf")), "kept") << c.what;
    EXPECT_EQ(filesBelow(folder.file("disk")), std::vector<std::string>{"X.vbf"}) << c.what;
  }
}

// A backup three times the free space of its disk: the disk question, each
// time after room was made for the next volume, then a restore through it.
TEST_F(BackupWindow, AThreeVolumeBackupAndItsRestore) {
  SmallDisk disk(folder.file("disk"), 4);
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  addCustomers(30, 100000);  // about 3 MB of pictures that do not compress
  const int before = customerCount();
  // Room for about a third of the archive, and more once a filler goes.
  writeBytes(folder.file("disk/filler1"), std::string(1300000, 'x'));
  writeBytes(folder.file("disk/filler2"), std::string(1300000, 'x'));
  onDiskQuestion = [&](int number) {
    std::filesystem::remove(folder.file("disk/filler" + std::to_string(number - 1)));
  };
  backUpTo(folder.file("disk/X.vbf"));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("请输入磁碟片#2"), QStringLiteral("请输入磁碟片#3"),
                                QStringLiteral("备份完成.")}));
  EXPECT_EQ(filesBelow(folder.file("disk")), (std::vector<std::string>{"X.002", "X.003", "X.vbf"}));
  ArchivedDatabase backup = archived(folder.file("disk/X.vbf"));
  EXPECT_TRUE(backup.parsed && backup.sound);
  EXPECT_EQ(backup.customers, before);

  addCustomers(5);
  shown.clear();
  onDiskQuestion = nullptr;
  EXPECT_TRUE(restoreFrom(folder.file("disk/X.vbf")));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("修复会取代现有的资料库, 确定吗?"),
                                QStringLiteral("请输入磁碟片#2"), QStringLiteral("请输入磁碟片#3"),
                                QStringLiteral("修复完成. 请从新执行程式.")}));
  // The file was closed to be replaced; a shared database took the rows
  // in a transaction of its own.
  EXPECT_EQ(database.isOpen(), testsOnPostgres());
  if (!database.isOpen()) ASSERT_TRUE(reopen());
  EXPECT_EQ(customerCount(), before);
}

TEST_F(BackupWindow, ARestoreReplacesTheDatabaseAndKeepsTheOldOne) {
  addCustomers(12, 1000);
  backUpTo(folder.file("good.vbf"));
  addCustomers(3);
  const std::string current = databaseBytes();
  shown.clear();
  EXPECT_TRUE(restoreFrom(folder.file("good.vbf")));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("修复会取代现有的资料库, 确定吗?"),
                                QStringLiteral("修复完成. 请从新执行程式.")}));
  EXPECT_EQ(fileRequests.last().kind, platform::FileDialogRequest::Open);
  EXPECT_EQ(fileRequests.last().folder, q(folder.file("Brisko.vbf")));
  // The old database is kept as Brisko.vtl.bak: the file itself, or a
  // database file of every row a shared database held.
  EXPECT_EQ(readBytes(folder.file("Brisko.vtl.bak")), current);
  EXPECT_EQ(filesBelow(folder.path()), withDatabaseFile({"Brisko.vtl.bak", "good.vbf"}));
  if (!database.isOpen()) ASSERT_TRUE(reopen());
  EXPECT_EQ(customerCount(), 12);
}

// An archive holds a Brisko.vtl whichever engine it was made on: a single
// desk's archive restores into a shared database, and the shared
// database's archive into a single desk's file, pictures and all.
TEST_F(BackupWindow, AnArchiveOfEitherEngineRestoresIntoTheOther) {
  PostgresServer* server = PostgresServer::shared();
  ASSERT_NE(server, nullptr) << PostgresServer::why();
  const std::string shared = server->freshDatabase();
  const std::string file = databaseFile();
  auto openOn = [&](const std::string& location) {
    database.close();
    registerBriskoTables();
    ASSERT_TRUE(database.open(kDatabaseName, location)) << location;
  };
  auto pictureOfFirst = [&]() {
    dbCursor<Customer> first(dbCursorViewOnly, &database);
    const std::string bytes = first.select("id = 1") == 1 ? dbBytesToString(first->card) : std::string();
    database.commit();
    return bytes;
  };
  const QString restored = QStringLiteral("修复完成. 请从新执行程式.");

  openOn(file);
  addCustomers(5, 300);
  const std::string picture = pictureOfFirst();
  ASSERT_EQ(picture.size(), 300u);
  backUpTo(folder.file("desk.vbf"));

  openOn(shared);
  ASSERT_TRUE(database.isShared());
  addCustomers(1);
  EXPECT_TRUE(restoreFrom(folder.file("desk.vbf")));
  EXPECT_EQ(shown.last(), restored);
  if (!database.isOpen()) openOn(shared);
  EXPECT_EQ(customerCount(), 5);
  EXPECT_EQ(pictureOfFirst(), picture);
  addCustomers(2);
  backUpTo(folder.file("shared.vbf"));

  openOn(file);
  EXPECT_TRUE(restoreFrom(folder.file("shared.vbf")));
  EXPECT_EQ(shown.last(), restored);
  openOn(file);
  EXPECT_FALSE(database.isShared());
  EXPECT_EQ(customerCount(), 7);
  EXPECT_EQ(pictureOfFirst(), picture);
}

// Archives that do not hold a sound database leave the current one byte for
// byte as it was.
TEST_F(BackupWindow, ABadArchiveLeavesTheDatabaseAlone) {
  addCustomers(12, 1000);
  backUpTo(folder.file("good.vbf"));
  const std::string good = readBytes(folder.file("good.vbf"));
  writeBytes(folder.file("truncated.vbf"), good.substr(0, good.size() / 2));
  writeBytes(folder.file("other/notes.txt"), recordText(5000));
  writeBytes(folder.file("other/Brisko.vtl"), recordText(5000));
  TBackupFile packer;
  ASSERT_TRUE(packer.Backup({folder.file("other/notes.txt")}, folder.file("nodatabase.vbf")));
  ASSERT_TRUE(packer.Backup({folder.file("other/Brisko.vtl")}, folder.file("notadatabase.vbf")));
  addCustomers(2);
  const std::string current = databaseBytes();
  for (const char* name : {"truncated.vbf", "nodatabase.vbf", "notadatabase.vbf"}) {
    shown.clear();
    EXPECT_TRUE(restoreFrom(folder.file(name))) << name;
    EXPECT_EQ(shown.last(), QStringLiteral("修复失败. 请从新执行程式.")) << name;
    if (database.isOpen()) database.close();
    EXPECT_EQ(storedBytes(), current) << name;
    EXPECT_FALSE(std::filesystem::exists(folder.file("Brisko.vtl.bak"))) << name;
    ASSERT_TRUE(reopen());
  }
  EXPECT_EQ(customerCount(), 14);
  // A missing file and a refused question do nothing.
  shown.clear();
  EXPECT_FALSE(restoreFrom(folder.file("none.vbf")));
  refuse = QStringList{QStringLiteral("修复会取代")};
  EXPECT_FALSE(restoreFrom(folder.file("good.vbf")));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("档案不存在."),
                                QStringLiteral("修复会取代现有的资料库, 确定吗?")}));
  EXPECT_TRUE(database.isOpen());
}

// A backup of customers with pictures (stored blocks, which zlib does not
// check) with one byte changed in each kind of place: every restore fails
// and the database stays byte for byte.
TEST_F(BackupWindow, OneChangedByteAnywhereLeavesTheDatabaseAlone) {
  addCustomers(12, 20000);
  backUpTo(folder.file("good.vbf"));
  const std::string good = readBytes(folder.file("good.vbf"));
  ArchiveSpots spots;
  ASSERT_TRUE(findSpots(good, spots));
  ASSERT_FALSE(spots.storedBlocks.empty());
  ASSERT_FALSE(spots.compressedBlocks.empty());
  addCustomers(1);
  const std::string current = databaseBytes();
  struct Case {
    const char* what;
    size_t position;
  } cases[] = {
      {"header", spots.title + 1},
      {"name", spots.names.front() + 1},
      {"stored block", spots.storedBlocks.back() + 777},
      {"compressed block", spots.compressedBlocks.front() + 30},
      {"end mark", spots.endMark + 3},
  };
  for (const Case& c : cases) {
    std::string changed = good;
    changed[c.position] ^= 0x10;
    writeBytes(folder.file("changed.vbf"), changed);
    shown.clear();
    EXPECT_TRUE(restoreFrom(folder.file("changed.vbf"))) << c.what;
    EXPECT_EQ(shown.last(), QStringLiteral("修复失败. 请从新执行程式.")) << c.what;
    if (database.isOpen()) database.close();
    EXPECT_EQ(storedBytes(), current) << c.what;
    EXPECT_EQ(filesBelow(folder.path()), withDatabaseFile({"changed.vbf", "good.vbf"})) << c.what;
    ASSERT_TRUE(reopen());
  }
}

// A byte that changes on the disk after it was written (the volume is read
// back before it takes its name): the backup fails and the old archive
// stays.
TEST_F(BackupWindow, TheReadBackCatchesAByteChangedOnTheDisk) {
  addCustomers(5, 20000);
  writeBytes(folder.file("manual.vbf"), "the old archive");
  chosenFile = q(folder.file("manual.vbf"));
  TBackupForm form(database);
  std::string lastFile;
  form.backupFile.OnProgress = [&](TBackupFile&, const std::string& name, int, bool&) {
    lastFile = name;
  };
  bool changed = false;
  // Once the check entry is written the volume is complete and being read.
  form.backupFile.processMessages = [&] {
    if (changed || lastFile != "FILE:SHA256") return;
    for (const std::string& name : filesBelow(folder.path())) {
      if (name.find("manual.vbf.part-") == std::string::npos) continue;
      std::string bytes = readBytes(folder.file(name));
      bytes[bytes.size() - 20] ^= 0x01;
      writeBytes(folder.file(name), bytes);
      changed = true;
    }
  };
  form.backupButtonClick();
  EXPECT_TRUE(changed);
  EXPECT_EQ(shown.last(), QStringLiteral("备份失败."));
  EXPECT_EQ(readBytes(folder.file("manual.vbf")), "the old archive");
  EXPECT_EQ(filesBelow(folder.path()), withDatabaseFile({"manual.vbf"}));
}

// Closing writes the controls into the row; the backup folder is trimmed.
TEST_F(BackupWindow, ClosingStoresTheSettings) {
  {
    TBackupForm form(database);
    platform::ModalHookScope close([&](QDialog&) {
      form.everyday->setChecked(false);
      form.everytime->setChecked(true);
      form.totalBackup->stepBy(-4);
      form.path->setText(QStringLiteral("  /backups  "));
      form.closeButton->click();
    });
    EXPECT_EQ(form.execute(), QDialog::Rejected);
  }
  TBackupForm again(database);
  EXPECT_FALSE(again.everyday->isChecked());
  EXPECT_TRUE(again.everytime->isChecked());
  EXPECT_EQ(again.totalBackup->value(), 3);
  EXPECT_EQ(again.path->text(), QStringLiteral("/backups"));
}

TEST_F(BackupWindow, HelpShowsTheWindowsPageAndTheInstallationPages) {
  std::vector<QString> opened;
  platform::ShellOpenHookScope shell([&](const QUrl& url) {
    opened.push_back(url.toLocalFile());
    return true;
  });
  QString helpText;
  platform::ModalHookScope help([&](QDialog& dialog) {
    if (auto* page = qobject_cast<THelpForm*>(&dialog)) helpText = page->browser->toPlainText();
  });
  TBackupForm form(database);
  form.helpAction->trigger();
  EXPECT_TRUE(helpText.contains(QStringLiteral("执行备份"))) << helpText.toStdString();
  EXPECT_TRUE(opened.empty());
  writeBytes(folder.file("help/BackupForm.htm"), "<p>own</p>");
  writeBytes(folder.file("server_help/backup.htm"), "<p>server</p>");
  form.helpButton->click();
  EXPECT_EQ(opened, (std::vector<QString>{q(folder.file("help/BackupForm.htm")),
                                          q(folder.file("server_help/backup.htm"))}));
}
