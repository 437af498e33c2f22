// Archives split over volumes by MaxSize, and the same bytes whatever the
// number of threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "archive_helpers.h"
#include "backup/backup_file.h"
#include "support/temp_folder.h"

namespace {

std::vector<ParsedVolume> parseVolumes(const TempFolder& folder, const std::string& stem,
                                       int count) {
  std::vector<ParsedVolume> volumes(count);
  for (int i = 0; i < count; ++i) {
    char extension[16];
    std::snprintf(extension, sizeof extension, ".%03d", i + 1);
    std::string path = folder.file(stem + (i == 0 ? std::string(".vbf") : extension));
    std::string bytes = readBytes(path);
    EXPECT_LE(bytes.size(), 50000u) << path;
    std::string why;
    EXPECT_TRUE(parseVolume(bytes, i == 0, volumes[i], why)) << path << ": " << why;
  }
  return volumes;
}

}  // namespace

TEST(ArchiveVolumes, MaxSizeSplitsAFileAcrossVolumes) {
  TempFolder folder;
  std::string content = randomBytes(100000, 9);
  writeBytes(folder.file("big.bin"), content);
  TBackupFile archive;
  archive.setMaxSize(50000);
  std::vector<int> disks;
  archive.OnNeedDisk = [&](TBackupFile&, uint16_t disk, bool&) { disks.push_back(disk); };
  ASSERT_TRUE(archive.Backup({folder.file("big.bin")}, folder.file("X.vbf")));
  EXPECT_EQ(disks, (std::vector<int>{2, 3}));
  EXPECT_FALSE(std::filesystem::exists(folder.file("X.004")));
  // Every volume is readable by its owner only.
  for (const char* name : {"X.vbf", "X.002", "X.003"})
    EXPECT_EQ(std::filesystem::status(folder.file(name)).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // No block starts once 50000 - 16484 = 33516 bytes are in a volume: three
  // stored blocks per volume, the rest in the third.
  std::vector<ParsedVolume> volumes = parseVolumes(folder, "X", 3);
  EXPECT_EQ(volumes[0].entries[0].blocks.size(), 3u);
  EXPECT_EQ(volumes[0].spanning, "NEXT:DISK002");
  EXPECT_EQ(volumes[1].entries[0].blocks.size(), 3u);
  EXPECT_EQ(volumes[1].spanning, "NEXT:DISK003");
  ASSERT_EQ(volumes[2].entries[0].blocks.size(), 1u);
  // 1696 bytes fit into one block even as deflate's stored form.
  EXPECT_EQ(volumes[2].entries[0].blocks[0].length, 100000 - 6 * 16384 + 11);
  EXPECT_TRUE(volumes[2].endMark);
  std::string joined;
  for (const ParsedVolume& volume : volumes)
    for (const ParsedBlock& block : volume.entries[0].blocks) joined += blockBytes(block);
  EXPECT_EQ(joined, content);

  disks.clear();
  ASSERT_TRUE(archive.Restore(folder.file("X.vbf"), folder.file("out")));
  EXPECT_EQ(disks, (std::vector<int>{2, 3}));
  EXPECT_EQ(readBytes(folder.file("out/big.bin")), content);
}

TEST(ArchiveVolumes, FilesAfterASplitFileGoOnInTheNextVolume) {
  TempFolder folder;
  writeBytes(folder.file("src/a.bin"), randomBytes(70000, 1));
  writeBytes(folder.file("src/b.txt"), recordText(300000));
  writeBytes(folder.file("src/c.bin"), randomBytes(20000, 2));
  TBackupFile archive;
  archive.setMaxSize(50000);
  int asked = 0;
  archive.OnNeedDisk = [&](TBackupFile&, uint16_t, bool&) { ++asked; };
  ASSERT_TRUE(archive.Backup({folder.file("src/*")}, folder.file("V.vbf")));
  ASSERT_GE(asked, 2);
  parseVolumes(folder, "V", asked + 1);
  ASSERT_TRUE(archive.Restore(folder.file("V.vbf"), folder.file("out")));
  for (const char* name : {"a.bin", "b.txt", "c.bin"})
    EXPECT_EQ(readBytes(folder.file(std::string("out/") + name)),
              readBytes(folder.file(std::string("src/") + name)));
}

TEST(ArchiveVolumes, DiskQuestionsWithoutAHandlerGoToTheDefaultQuestion) {
  TempFolder folder;
  writeBytes(folder.file("big.bin"), randomBytes(60000, 5));
  TBackupFile archive;
  archive.setMaxSize(50000);
  std::vector<std::string> questions;
  archive.defaultQuestion = [&](const std::string& question) {
    questions.push_back(question);
    return false;  // Cancel
  };
  EXPECT_FALSE(archive.Backup({folder.file("big.bin")}, folder.file("X.vbf")));
  EXPECT_EQ(questions, (std::vector<std::string>{"Please insert disk 2 and click OK to continue."}));
  EXPECT_EQ(archive.LastError(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.file("X.002")));

  // With no question to ask at all, the answer is Cancel.
  TBackupFile silent;
  silent.setMaxSize(50000);
  EXPECT_FALSE(silent.Backup({folder.file("big.bin")}, folder.file("Y.vbf")));
}

TEST(ArchiveVolumes, AVolumeTooSmallForOneBlockIsAnError) {
  TempFolder folder;
  writeBytes(folder.file("a.bin"), randomBytes(40000, 6));
  TBackupFile archive;
  archive.setMaxSize(16484 + 4);  // a fresh volume is full after its marker
  archive.OnNeedDisk = [](TBackupFile&, uint16_t, bool&) {};
  int reported = 0;
  archive.OnError = [&](TBackupFile&, int error, const std::string& text) {
    reported = error;
    EXPECT_EQ(text, "Cannot write to archive");
  };
  EXPECT_FALSE(archive.Backup({folder.file("a.bin")}, folder.file("X.vbf")));
  EXPECT_EQ(reported, 4);
  EXPECT_FALSE(std::filesystem::exists(folder.file("X.003")));
}

TEST(ArchiveVolumes, AThousandthVolumeIsNeverWritten) {
  MemoryFolder folder;
  // One block of zeros per volume: 1000 blocks need 1001 volumes.
  writeBytes(folder.file("zeros"), std::string(16384 * 1000, '\0'));
  TBackupFile archive;
  archive.setMaxSize(16484 + 40);
  int lastDisk = 0;
  archive.OnNeedDisk = [&](TBackupFile&, uint16_t disk, bool&) { lastDisk = disk; };
  archive.OnError = [](TBackupFile&, int, const std::string&) {};
  EXPECT_FALSE(archive.Backup({folder.file("zeros")}, folder.file("X.vbf")));
  EXPECT_EQ(archive.LastError(), 4);
  EXPECT_EQ(lastDisk, 999);
  // A failed backup leaves no volume behind, finished or not.
  EXPECT_EQ(filesBelow(folder.path()), (std::vector<std::string>{"zeros"}));
}

namespace {

// The volumes of archive X in the folder, by name.
std::map<std::string, std::string> volumesOf(const TempFolder& folder) {
  std::map<std::string, std::string> volumes;
  for (const std::string& name : filesBelow(folder.path()))
    if (name.rfind("X.", 0) == 0) volumes[name] = readBytes(folder.file(name));
  return volumes;
}

}  // namespace

// A backup over an archive of three volumes that is stopped or fails at a
// later disk leaves all three as they were: the new volumes keep temporary
// names until the end mark is written.
TEST(ArchiveVolumes, AnUnfinishedBackupLeavesTheOldVolumesWhole) {
  TempFolder folder;
  std::string old = randomBytes(100000, 21);
  writeBytes(folder.file("src/data.bin"), old);
  TBackupFile archive;
  archive.setMaxSize(50000);
  archive.OnNeedDisk = [](TBackupFile&, uint16_t, bool&) {};
  ASSERT_TRUE(archive.Backup({folder.file("src/data.bin")}, folder.file("X.vbf")));
  std::map<std::string, std::string> before = volumesOf(folder);
  ASSERT_EQ(before.size(), 3u);

  writeBytes(folder.file("src/data.bin"), randomBytes(120000, 22));
  struct Case {
    const char* what;
    int stopAtDisk;   // the disk question answered Cancel
    int throwAtDisk;  // the disk question's handler fails
  } cases[] = {{"cancelled at disk 2", 2, 0}, {"cancelled at disk 3", 3, 0},
               {"failed at disk 3", 0, 3}};
  for (const Case& c : cases) {
    archive.OnNeedDisk = [&](TBackupFile&, uint16_t disk, bool& goOn) {
      if (disk == c.stopAtDisk) goOn = false;
      if (disk == c.throwAtDisk) throw std::runtime_error("no disk");
    };
    try {
      EXPECT_FALSE(archive.Backup({folder.file("src/data.bin")}, folder.file("X.vbf"))) << c.what;
    } catch (const std::runtime_error&) {
      EXPECT_EQ(c.throwAtDisk, 3);
    }
    EXPECT_TRUE(volumesOf(folder) == before) << c.what;
    EXPECT_EQ(filesBelow(folder.path()).size(), 4u) << c.what;  // no temporary file left
  }
  archive.OnNeedDisk = [](TBackupFile&, uint16_t, bool&) {};
  ASSERT_TRUE(archive.Restore(folder.file("X.vbf"), folder.file("out")));
  EXPECT_EQ(readBytes(folder.file("out/data.bin")), old);
}

// Volumes of two archives of one name, as an unfinished backup used to leave
// them (its first volume, the older archive's further volumes), are refused
// and the file they would make never replaces the existing one.
TEST(ArchiveVolumes, VolumesOfTwoArchivesAreNotRestoredAsOne) {
  TempFolder folder;
  writeBytes(folder.file("older/data.txt"), recordText(900000));
  writeBytes(folder.file("newer/data.txt"), recordText(1000000));
  TBackupFile archive;
  archive.setMaxSize(50000);
  archive.OnNeedDisk = [](TBackupFile&, uint16_t, bool&) {};
  ASSERT_TRUE(archive.Backup({folder.file("older/data.txt")}, folder.file("X.vbf")));
  ASSERT_TRUE(archive.Backup({folder.file("newer/data.txt")}, folder.file("new.vbf")));
  ASSERT_TRUE(std::filesystem::exists(folder.file("X.002")));
  std::filesystem::copy_file(folder.file("new.vbf"), folder.file("X.vbf"),
                             std::filesystem::copy_options::overwrite_existing);

  writeBytes(folder.file("out/data.txt"), "current");
  int error = 0;
  archive.OnError = [&](TBackupFile&, int code, const std::string&) { error = code; };
  EXPECT_FALSE(archive.Restore(folder.file("X.vbf"), folder.file("out")));
  EXPECT_EQ(error, 5);
  EXPECT_EQ(filesBelow(folder.file("out")), (std::vector<std::string>{"data.txt"}));
  EXPECT_EQ(readBytes(folder.file("out/data.txt")), "current");

  // The whole newer archive restores.
  error = 0;
  ASSERT_TRUE(archive.Restore(folder.file("new.vbf"), folder.file("out")));
  EXPECT_EQ(readBytes(folder.file("out/data.txt")), recordText(1000000));
}

TEST(ArchiveVolumes, ParallelAndSequentialRunsWriteTheSameBytes) {
  TempFolder folder;
  writeBytes(folder.file("src/a.txt"), recordText(400000));
  writeBytes(folder.file("src/b.bin"), randomBytes(90000, 3));
  writeBytes(folder.file("src/c.txt"), recordText(5000) + randomBytes(50000, 4) + recordText(70000));
  std::vector<std::string> runs[2];
  int threads[2] = {1, 4};
  for (int run = 0; run < 2; ++run) {
    TBackupFile archive;
    archive.setThreads(threads[run]);
    archive.setMaxSize(60000);
    int volumes = 1;
    archive.OnNeedDisk = [&](TBackupFile&, uint16_t, bool&) { ++volumes; };
    std::string stem = folder.file("run" + std::to_string(run));
    ASSERT_TRUE(archive.Backup({folder.file("src/*")}, stem + ".vbf"));
    for (int v = 1; v <= volumes; ++v) {
      char extension[16];
      std::snprintf(extension, sizeof extension, ".%03d", v);
      runs[run].push_back(readBytes(stem + (v == 1 ? std::string(".vbf") : extension)));
    }
  }
  ASSERT_GT(runs[0].size(), 2u);
  EXPECT_TRUE(runs[0] == runs[1]);
}

// With Verify the written volumes are read back against the files before
// they take their names: an archive that does not match what the files
// hold fails, and the archive it would have replaced stays.
TEST(ArchiveVolumes, AVerifiedBackupThatDoesNotMatchReplacesNothing) {
  TempFolder folder;
  writeBytes(folder.file("src/data.txt"), recordText(200000));
  writeBytes(folder.file("X.vbf"), "the previous backup");
  TBackupFile archive;
  archive.setVerify(true);
  archive.setMaxSize(50000);
  archive.OnNeedDisk = [](TBackupFile&, uint16_t, bool&) {};
  ASSERT_TRUE(archive.Backup({folder.file("src/data.txt")}, folder.file("Y.vbf")));
  ASSERT_TRUE(archive.Restore(folder.file("Y.vbf"), folder.file("out")));
  EXPECT_EQ(readBytes(folder.file("out/data.txt")), recordText(200000));

  // The file changes once it is packed, while the archive is read back.
  const int blocks = (200000 + 16383) / 16384;
  int calls = 0;
  archive.processMessages = [&] {
    if (++calls == blocks + 1) writeBytes(folder.file("src/data.txt"), recordText(199999) + "!");
  };
  int error = 0;
  archive.OnError = [&](TBackupFile&, int code, const std::string&) { error = code; };
  EXPECT_FALSE(archive.Backup({folder.file("src/data.txt")}, folder.file("X.vbf")));
  EXPECT_EQ(error, 4);
  EXPECT_EQ(readBytes(folder.file("X.vbf")), "the previous backup");
  EXPECT_FALSE(std::filesystem::exists(folder.file("X.002")));
}
