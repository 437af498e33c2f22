// What a backup or restore killed with SIGKILL leaves behind (the volume
// being written, the file being restored, the copy of the database) is
// removed by the next backup or restore and when the backup window is made
// at start-up; the temporaries of a process still running are never touched.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <csignal>
#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "archive_helpers.h"
#include "backup/backup_form.h"
#include "backup/temporary_files.h"
#include "backup_window_fixture.h"
#include "support/temp_folder.h"

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// brisko-archive started with its terminal input held open, so that it
// waits at the question for the second disk.
class WaitingTool {
 public:
  explicit WaitingTool(const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(BRISKO_ARCHIVE_TOOL, arguments);
    EXPECT_TRUE(process_.waitForStarted(10000));
  }
  ~WaitingTool() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }
  bool waitForQuestion() {
    QByteArray said;
    while (!said.contains("Please insert disk 2")) {
      if (!process_.waitForReadyRead(60000)) return false;
      said += process_.readAll();
    }
    return true;
  }
  void killHard() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(10000);
    EXPECT_EQ(process_.exitStatus(), QProcess::CrashExit);
  }

 private:
  QProcess process_;
};

int runTool(const QStringList& arguments, const std::string& input) {
  QProcess process;
  process.start(BRISKO_ARCHIVE_TOOL, arguments);
  process.waitForStarted(10000);
  process.write(input.data(), qint64(input.size()));
  process.closeWriteChannel();
  process.waitForFinished(60000);
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

std::vector<std::string> hidden(const std::vector<std::string>& names, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& name : names)
    if (name.find(part) != std::string::npos) found.push_back(name);
  return found;
}

}  // namespace

TEST(ArchiveLeftovers, AKilledPackAndUnpackLeaveNothingForTheNextRun) {
  TempFolder folder;
  writeBytes(folder.file("src/big.bin"), randomBytes(100000, 9));
  const QStringList pack = {"pack", "--max-size", "50000", q(folder.file("out/A.vbf")),
                            q(folder.file("src/big.bin"))};
  std::filesystem::create_directories(folder.file("out"));
  {
    WaitingTool packing(pack);
    ASSERT_TRUE(packing.waitForQuestion());
    ASSERT_EQ(hidden(filesBelow(folder.file("out")), ".part-").size(), 1u);
    // While it runs, another run's clearing leaves its volume alone.
    EXPECT_EQ(backup::removeStaleTemporaries(folder.file("out")), 0);
    ASSERT_EQ(hidden(filesBelow(folder.file("out")), ".part-").size(), 1u);
    packing.killHard();
  }
  ASSERT_EQ(hidden(filesBelow(folder.file("out")), ".part-").size(), 1u);  // what the kill left
  ASSERT_EQ(runTool(pack, "\n\n\n\n"), 0);
  EXPECT_EQ(filesBelow(folder.file("out")),
            (std::vector<std::string>{"A.002", "A.003", "A.vbf"}));

  // Unpacking stops at the second volume's question with the file half
  // restored beside its target.
  std::filesystem::rename(folder.file("out/A.002"), folder.file("A.002"));
  writeBytes(folder.file("dest/big.bin"), "before");
  const QStringList unpack = {"unpack", q(folder.file("out/A.vbf")), q(folder.file("dest"))};
  {
    WaitingTool unpacking(unpack);
    ASSERT_TRUE(unpacking.waitForQuestion());
    ASSERT_EQ(hidden(filesBelow(folder.file("dest")), ".restore-").size(), 1u);
    unpacking.killHard();
  }
  EXPECT_EQ(hidden(filesBelow(folder.file("dest")), ".restore-").size(), 1u);
  EXPECT_EQ(readBytes(folder.file("dest/big.bin")), "before");
  std::filesystem::rename(folder.file("A.002"), folder.file("out/A.002"));
  ASSERT_EQ(runTool(unpack, "\n\n\n\n"), 0);
  EXPECT_EQ(filesBelow(folder.file("dest")), (std::vector<std::string>{"big.bin"}));
  EXPECT_EQ(readBytes(folder.file("dest/big.bin")), readBytes(folder.file("src/big.bin")));
}

// The window, made at every start for the daily backup, clears the
// database's folder and the backup folder: a killed process's copy of the
// database, earlier versions' unowned names; not a live process's, not
// another machine's, not the user's own files.
class Leftovers : public BackupWindowTest {};

TEST_F(Leftovers, TheWindowClearsWhatKilledRunsLeft) {
  // A child that makes a copy of the database as a backup does, then waits.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    std::string path;
    int descriptor = backup::createTemporary(folder.file(".Brisko.vtl.copy-"), path);
    if (descriptor >= 0) (void)::write(descriptor, "copy", 4);
    (void)::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  const std::vector<std::string> live = hidden(filesBelow(folder.path()), ".copy-");
  ASSERT_EQ(live.size(), 1u);
  { TBackupForm running(database); }
  EXPECT_EQ(hidden(filesBelow(folder.path()), ".copy-"), live);  // its owner still runs
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  const std::vector<std::string> kept = {
      ".Brisko.vtl.copy-otherhost.1-abc123",  // another machine's
      "notes.part-3", "holiday.partABCDEF", ".x.copy-",  // not ours at all
  };
  for (const std::string& name : kept) writeBytes(folder.file(name), "keep");
  for (const char* name : {".Brisko.vtl.copy-AbC123", "Brisko0.vbf.partXyZ789",
                           "..Brisko.partial.vtl.restore-Q1w2E3"})
    writeBytes(folder.file(name), "an earlier version's");
  writeBytes(folder.file("backups/Brisko3.vbf.partR2d2C3"), "an earlier version's");
  {
    TBackupForm settings(database);
    settings.path->setText(q(folder.file("backups")));
    settings.FormClose();
  }
  { TBackupForm atStart(database); }
  std::vector<std::string> left = filesBelow(folder.path());
  EXPECT_EQ(left, withDatabaseFile(kept));
}
