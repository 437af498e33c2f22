// Damaged, cut and hostile archives end with an error code, never with a
// crash, a half-written file over a good one, or a file outside the
// destination; a stopped run leaves things as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <zlib.h>

#include "archive_helpers.h"
#include "backup/backup_file.h"
#include "support/temp_folder.h"

namespace {

// The four bytes that open every data section. The missing-marker case keeps the rest of the bytes
// and changes only the first one, giving "XC2".
const std::string marker("EC2\0", 4);

// Builds a header: a title length of 1, the title "T", then the byte total and the file count,
// each as a little-endian 32-bit value. header(3, 1) is 13 bytes.
std::string header(int32_t total, int32_t count) { return le32(1) + "T" + le32(total) + le32(count); }

// Builds an entry from the name's length, the name and a fixed 32-bit field. The section goes in
// as given, so cases can hand in a malformed one.
std::string entry(const std::string& name, const std::string& section) {
  return le32(int32_t(name.size())) + name + le32(0x21 << 16) + section;
}

// The length is written negative, the form the check test expects of every stored block. The zero
// length after the bytes closes the entry's blocks. For "new" the length is -3.
std::string storedSection(const std::string& bytes) {
  return marker + le32(-int32_t(bytes.size())) + bytes + le32(0);
}

struct Outcome {
  bool result;
  int error;
};

// Uses a fresh TBackupFile on each call, so no setting or error carries over between cases. The
// silent OnError keeps a failure down to the result and LastError.
Outcome restore(const std::string& archivePath, const std::string& dest,
                TRestoreMode mode = rmAll, bool fullPath = false) {
  TBackupFile archive;
  archive.setRestoreMode(mode);
  archive.setRestoreFullPath(fullPath);
  archive.OnError = [](TBackupFile&, int, const std::string&) {};
  bool result = archive.Restore(archivePath, dest);
  return {result, archive.LastError()};
}

}  // namespace

TEST(ArchiveDamage, MissingMarkerFailsTheFileOrTheSkip) {
  TempFolder folder;
  std::string dest = folder.file("dest");
  writeBytes(dest + "/a.txt", "keep me");
  // This section differs from storedSection("new") only in its first marker byte.
  std::string bad = "XC2" + std::string(1, '\0') + le32(-3) + "new" + le32(0);
  writeBytes(folder.file("bad.vbf"), header(3, 1) + entry("/x/a.txt", bad) + le32(0));
  // Restored: counts as a failure to write the file; the old file stays.
  Outcome written = restore(folder.file("bad.vbf"), dest);
  EXPECT_FALSE(written.result);
  EXPECT_EQ(written.error, 1);
  // Passed over: the archive's own error.
  Outcome skipped = restore(folder.file("bad.vbf"), dest, rmNoOverwrite);
  EXPECT_FALSE(skipped.result);
  EXPECT_EQ(skipped.error, 5);
  // Neither mode wrote over the old file or left any other file in the destination.
  EXPECT_EQ(readBytes(dest + "/a.txt"), "keep me");
  EXPECT_EQ(filesBelow(dest), (std::vector<std::string>{"a.txt"}));
}

TEST(ArchiveDamage, CutArchivesNeverReplaceTheExistingFile) {
  MemoryFolder folder;
  writeBytes(folder.file("src/db.vtl"), recordText(50000) + randomBytes(30000, 1));
  TBackupFile packer;
  ASSERT_TRUE(packer.Backup({folder.file("src/db.vtl")}, folder.file("a.vbf")));
  std::string whole = readBytes(folder.file("a.vbf"));
  std::string dest = folder.file("dest");
  writeBytes(dest + "/db.vtl", "the database before");
  // The title length field, an empty title (the packer is given none), then the total and count
  // fields.
  size_t headerEnd = 4 + 0 + 8;
  // Adds the name length field, the name and the 4-byte field, so the section's marker begins
  // here. A name of 20 bytes gives 12 + 4 + 20 + 4 = 40.
  size_t dataStart = headerEnd + 4 + folder.file("src/db.vtl").size() + 4;
  // Cut in the check entry, after the file's data: the archive's error.
  size_t checkStart = whole.rfind(le32(11) + "FILE:SHA256");
  // Steps one byte at a time through the header and the first 8 section bytes (marker and block
  // length), then by 997 to keep the run short.
  for (size_t cut = 0; cut < whole.size(); cut += cut < dataStart + 8 ? 1 : 997) {
    writeBytes(folder.file("cut.vbf"), whole.substr(0, cut));
    Outcome outcome = restore(folder.file("cut.vbf"), dest);
    ASSERT_FALSE(outcome.result) << cut;
    // A cut at dataStart - 1 expects 3, and a cut at dataStart expects 1. Error 1 holds from
    // dataStart up to the end of the check entry's name-length field. Any longer cut expects 3
    // again.
    EXPECT_EQ(outcome.error, cut < dataStart || cut > checkStart + 3 ? 3 : 1) << cut;
    ASSERT_EQ(readBytes(dest + "/db.vtl"), "the database before") << cut;
    // The old file is checked after every cut, not only at the end.
    ASSERT_EQ(filesBelow(dest).size(), 1u) << cut;  // no temporary file left
  }
}

TEST(ArchiveDamage, HostileNamesAndLengthsAreRefused) {
  TempFolder folder;
  // Twenty thousand zero bytes shrink to a short stream, so the block's stated length is small
  // while inflating it yields more than one block holds.
  std::string zeros(20000, '\0');
  std::string bomb(compressBound(zeros.size()), '\0');
  uLongf bombSize = bomb.size();
  // compressBound sizes the buffer for the worst case. The resize then keeps only the bytes
  // compress reports.
  compress(reinterpret_cast<Bytef*>(bomb.data()), &bombSize,
           reinterpret_cast<const Bytef*>(zeros.data()), zeros.size());
  bomb.resize(bombSize);
  // A single stored byte, matching the total of 1 that header(1, 1) declares.
  std::string good = storedSection("x");
  struct Case {
    const char* what;
    std::string body;
    bool fullPath;
    int error;
  } cases[] = {
      {"parent folder, full path", entry("/../../escaped.txt", good), true, 5},
      {"parent folder inside", entry("/a/../../escaped.txt", good), true, 5},
      {"parent folder as file name", entry("/a/..", good), false, 5},
      {"Windows parent folders", entry("C:\\..\\..\\escaped.txt", good), true, 5},
      {"Windows parent folder as file name", entry("a\\..", good), false, 5},
      {"Windows name ends in a separator", entry("C:\\a\\", good), false, 5},
      {"name ends in a slash", entry("/a/", good), false, 5},
      {"zero byte in the name", entry(std::string("/a\0b", 4), good), true, 5},
      {"huge name length", le32(0x7FFFFFFF) + "abc", false, 5},
      {"negative name length", le32(-5) + "abc", false, 5},
      {"huge block", entry("/a", marker + le32(100000) + "abc"), false, 1},
      {"most negative block", entry("/a", marker + le32(INT32_MIN) + "abc"), false, 1},
      {"block inflating beyond one block",
       entry("/a", marker + le32(int32_t(bomb.size())) + bomb + le32(0)), false, 6},
      {"damaged stream", entry("/a", marker + le32(6) + "\x78\x01garb" + le32(0)), false, 6},
      {"spanning entry with nothing to carry on", le32(12) + "NEXT:DISK002", false, 5},
      {"spanning to a volume out of order", entry("/a", good) + le32(12) + "NEXT:DISK007", false, 1},
  };
  for (const Case& c : cases) {
    std::string dest = folder.file("dest");
    std::filesystem::create_directories(dest);
    // Only the entry varies. Header and end mark stay well formed, so each case fails on its own
    // bytes.
    writeBytes(folder.file("h.vbf"), header(1, 1) + c.body + le32(0));
    Outcome outcome = restore(folder.file("h.vbf"), dest, rmAll, c.fullPath);
    EXPECT_FALSE(outcome.result) << c.what;
    EXPECT_EQ(outcome.error, c.error) << c.what;
    EXPECT_TRUE(filesBelow(dest).empty()) << c.what;
    // Nothing may appear above the destination either, such as an escaped.txt reached through
    // "..".
    EXPECT_EQ(filesBelow(folder.path()), (std::vector<std::string>{"h.vbf"})) << c.what;
    std::filesystem::remove_all(dest);
  }
  // A huge title length is refused before anything is allocated.
  writeBytes(folder.file("t.vbf"), le32(0x7FFFFFF0) + "abc");
  // It fails with the same code as an archive cut inside its header.
  EXPECT_EQ(restore(folder.file("t.vbf"), folder.path()).error, 3);
}

// Archives made on Windows store names such as C:\BRISKO\Brisko.vtl. A "\"
// is a separator unless it is the second byte of a GB18030 character (乗 is
// 0x81 0x5C), and the drive is dropped.
TEST(ArchiveDamage, WindowsNamesRestoreBelowTheDestination) {
  TempFolder folder;
  const std::string joint = "\x81\x5C";  // 乗
  struct Case {
    std::string stored;
    bool fullPath;
    std::string restored;  // below the destination
  } cases[] = {
      {"C:\\BRISKO\\Brisko.vtl", false, "Brisko.vtl"},
      {"C:\\BRISKO\\Brisko.vtl", true, "BRISKO/Brisko.vtl"},
      {"d:/data/sub\\x.txt", true, "data/sub/x.txt"},
      {"E:drive-relative.txt", false, "drive-relative.txt"},
      {"\\\\server\\share\\y.txt", true, "server/share/y.txt"},
      {"C:\\" + joint + "\\" + joint + ".txt", true, joint + "/" + joint + ".txt"},
      {"C:\\a\\b" + joint + ".txt", false, "b" + joint + ".txt"},
  };
  for (const Case& c : cases) {
    std::string dest = folder.file("dest");
    std::filesystem::create_directories(dest);
    // The total of 5 is the length of "saved", the only restored content.
    writeBytes(folder.file("w.vbf"), header(5, 1) + entry(c.stored, storedSection("saved")) + le32(0));
    Outcome outcome = restore(folder.file("w.vbf"), dest, rmAll, c.fullPath);
    EXPECT_TRUE(outcome.result) << c.stored;
    // Exactly one file, at the expected path below the destination.
    EXPECT_EQ(filesBelow(dest), (std::vector<std::string>{c.restored})) << c.stored;
    std::filesystem::remove_all(dest);
  }
}

TEST(ArchiveDamage, StoppedRunsLeaveTheOldFilesAlone) {
  TempFolder folder;
  writeBytes(folder.file("src/big.txt"), recordText(400000));
  writeBytes(folder.file("old.vbf"), "previous archive");
  TBackupFile archive;
  int blocks = 0;
  // Stops the backup on the third call of processMessages.
  archive.processMessages = [&] {
    if (++blocks == 3) archive.Stop();
  };
  EXPECT_FALSE(archive.Backup({folder.file("src/big.txt")}, folder.file("old.vbf")));
  // A stop is not an error: LastError stays 0 and the component is no longer busy.
  EXPECT_EQ(archive.LastError(), 0);
  EXPECT_FALSE(archive.Busy());
  EXPECT_EQ(readBytes(folder.file("old.vbf")), "previous archive");
  // Neither the previous archive nor any temporary file was touched or left behind.
  EXPECT_EQ(filesBelow(folder.path()), (std::vector<std::string>{"old.vbf", "src/big.txt"}));

  // The second backup must run to its end to give a whole archive to restore.
  archive.processMessages = nullptr;
  ASSERT_TRUE(archive.Backup({folder.file("src/big.txt")}, folder.file("new.vbf")));
  writeBytes(folder.file("dest/big.txt"), "before the restore");
  // Calls with an empty name go on. The restore stops once a named file reaches 10 percent.
  archive.OnProgress = [](TBackupFile&, const std::string& file, int percent, bool& goOn) {
    if (!file.empty() && percent >= 10) goOn = false;
  };
  EXPECT_FALSE(archive.Restore(folder.file("new.vbf"), folder.file("dest")));
  EXPECT_EQ(readBytes(folder.file("dest/big.txt")), "before the restore");
  // The stopped restore wrote no temporary file beside big.txt.
  EXPECT_EQ(filesBelow(folder.file("dest")), (std::vector<std::string>{"big.txt"}));
}

// Thousands of mutated and cut archives: each restore ends, true or with
// an error code, and writes nowhere but the destination.
TEST(ArchiveDamage, MutatedArchivesEndCleanly) {
  MemoryFolder folder;
  writeBytes(folder.file("src/a.txt"), recordText(30000));
  writeBytes(folder.file("src/b.bin"), randomBytes(20000, 2));
  writeBytes(folder.file("src/c"), "");
  TBackupFile packer;
  // Saves the file-ID list into the archive, so GetArchiveTitle below has IDs to read from the
  // mutated bytes.
  packer.setSaveFileID(true);
  ASSERT_TRUE(packer.Backup({folder.file("src/*")}, folder.file("base.vbf")));
  std::string base = readBytes(folder.file("base.vbf"));
  // With the sources gone, the folder holds only base.vbf, m.vbf and whatever the restore wrote,
  // hence the "2 +" check below.
  std::filesystem::remove_all(folder.file("src"));

  // A fixed seed gives the same 3000 mutations on every run, so a failing round can be repeated.
  std::mt19937 random(12345);
  std::string dest = folder.file("dest");
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = base;
    switch (round % 3) {
      case 0:  // a few bytes changed
        for (int n = 1 + random() % 4; n > 0; --n) bytes[random() % bytes.size()] = char(random());
        break;
      case 1:  // cut short
        // The remainder is always less than the size, so a cut is never the whole archive and may
        // be empty.
        bytes.resize(random() % bytes.size());
        break;
      default: {  // a 32-bit field overwritten with an extreme value
        static const int32_t extremes[] = {0, -1, 1, 16384, 16385, -16385, INT32_MIN, INT32_MAX, 12};
        std::string value = le32(extremes[random() % 9]);
        // Subtracting 4 keeps the replaced 4-byte window inside the archive.
        bytes.replace(random() % (bytes.size() - 4), 4, value);
      }
    }
    writeBytes(folder.file("m.vbf"), bytes);
    std::filesystem::create_directories(dest);
    TBackupFile archive;
    // Rounds alternate between restoring full paths and bare names, so both name paths see damaged
    // input.
    archive.setRestoreFullPath(round % 2 == 0);
    archive.OnError = [](TBackupFile&, int, const std::string&) {};
    bool result = archive.Restore(folder.file("m.vbf"), dest);
    if (!result) {
      int error = archive.LastError();
      // Any failure must be one of these codes, never another value.
      ASSERT_TRUE(error == 1 || error == 3 || error == 5 || error == 6 || error == 8)
          << round << " " << error;
    }
    std::string title;
    std::vector<std::string> ids;
    // Reading the title and IDs from the same damaged bytes must also end.
    archive.GetArchiveTitle(folder.file("m.vbf"), &ids, title);
    ASSERT_EQ(filesBelow(folder.path()).size(), 2 + filesBelow(dest).size()) << round;
    std::filesystem::remove_all(dest);
  }
}

TEST(ArchiveDamage, BackupErrorsAreReportedOnce) {
  TempFolder folder;
  writeBytes(folder.file("a.txt"), recordText(40000));
  std::vector<std::pair<int, std::string>> reports;
  TBackupFile archive;
  // Each report must arrive after the component has left its busy state.
  archive.OnError = [&](TBackupFile& sender, int error, const std::string& text) {
    EXPECT_FALSE(sender.Busy());
    reports.push_back({error, text});
  };
  // A backup folder that does not exist.
  EXPECT_FALSE(archive.Backup({folder.file("a.txt")}, folder.file("none/x.vbf")));
  // No temporary folder for the file-ID list.
  archive.setSaveFileID(true);
  // TMPDIR is saved and pointed at a missing folder so the file-ID list cannot be created. It is
  // then restored.
  std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", folder.file("missing").c_str(), 1);
  EXPECT_FALSE(archive.Backup({folder.file("a.txt")}, folder.file("y.vbf")));
  if (saved.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", saved.c_str(), 1);
  // Each failed backup reported exactly once, in order, with its own code and text.
  EXPECT_EQ(reports, (std::vector<std::pair<int, std::string>>{
                         {4, "Cannot write to archive"},
                         {7, "Cannot create temporary file to save the file IDs"}}));
  // Neither failed backup left an archive or temporary file behind.
  EXPECT_EQ(filesBelow(folder.path()), (std::vector<std::string>{"a.txt"}));

  // A handler that throws leaves the component ready for the next run.
  archive.setSaveFileID(false);
  // An exception from the handler passes out of Backup unchanged.
  archive.OnProgress = [](TBackupFile&, const std::string& name, int, bool&) {
    if (!name.empty()) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(archive.Backup({folder.file("a.txt")}, folder.file("z.vbf")), std::runtime_error);
  EXPECT_FALSE(archive.Busy());
  // The run that threw left no z.vbf and no temporary file.
  EXPECT_EQ(filesBelow(folder.path()), (std::vector<std::string>{"a.txt"}));
}
