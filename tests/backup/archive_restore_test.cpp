// Round trips, the restore modes, full paths, streams and titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

#include "archive_helpers.h"
#include "backup/backup_file.h"
#include "support/temp_folder.h"

namespace {

// Sets both the access and modification time to the given second with zero nanoseconds. ASSERT_EQ
// inside a void helper returns only from this helper, so a failure marks the test failed while the
// caller goes on.
void setTime(const std::string& path, std::time_t time) {
  struct timespec times[2] = {{time, 0}, {time, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The result of stat is not checked: for a path that cannot be read, the zero-initialised struct
// makes this return 0.
std::time_t modified(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mtime;
}

// Parses the whole file as a first volume (the true argument) and returns the entry names in
// stored order, bookkeeping entries such as FILE:SHA256 included. On a parse failure the reason is
// recorded and whatever entries were parsed are returned.
std::vector<std::string> storedNames(const std::string& archivePath) {
  ParsedVolume volume;
  std::string why;
  EXPECT_TRUE(parseVolume(readBytes(archivePath), true, volume, why)) << why;
  std::vector<std::string> names;
  for (const ParsedEntry& entry : volume.entries) names.push_back(entry.name);
  return names;
}

// A small tree: two text files at different depths, a random file, an
// empty one, and a file no pattern takes.
struct Tree {
  // c.txt holds 16385 bytes, one more than 16384, so its text needs a second block. skip.log
  // matches none of the patterns. The fixed time on a.txt lets a restore be checked for carrying
  // the stored time.
  explicit Tree(const TempFolder& folder) : root(folder.file("root")) {
    writeBytes(root + "/a.txt", recordText(20000));
    writeBytes(root + "/empty.dat", "");
    writeBytes(root + "/sub/b.bin", randomBytes(40000, 11));
    writeBytes(root + "/sub/deeper/c.txt", recordText(16385));
    writeBytes(root + "/sub/skip.log", "not taken");
    setTime(root + "/a.txt", 1600000000);
  }
  std::vector<std::string> patterns() const {
    return {root + "/*.txt /s", root + "/sub/*.bin", root + "/empty.dat"};
  }
  std::string root;
};

}  // namespace

TEST(ArchiveRestore, WildcardsAndSubfoldersRoundTrip) {
  TempFolder folder;
  Tree tree(folder);
  TBackupFile archive;
  archive.setBackupTitle("tree");
  ASSERT_TRUE(archive.Backup(tree.patterns(), folder.file("t.vbf")));
  // Subfolders first, then the folder's own files, each in name order.
  EXPECT_EQ(storedNames(folder.file("t.vbf")),
            (std::vector<std::string>{tree.root + "/sub/deeper/c.txt", tree.root + "/a.txt",
                                      tree.root + "/sub/b.bin", tree.root + "/empty.dat",
                                      "FILE:SHA256"}));
  // Both counts are four: the four taken files, not the FILE:SHA256 entry that storedNames lists.
  EXPECT_EQ(archive.FileCount(), 4);
  EXPECT_EQ(archive.FilesProcessed(), 4);

  // Full paths come back below the destination.
  std::string full = folder.file("full");
  std::filesystem::create_directory(full);
  archive.setRestoreFullPath(true);
  ASSERT_TRUE(archive.Restore(folder.file("t.vbf"), full));
  // Each stored path is appended to the destination as it stands, so a source root of R restores
  // to full + R.
  std::string below = full + tree.root;
  for (const char* name : {"/a.txt", "/empty.dat", "/sub/b.bin", "/sub/deeper/c.txt"})
    EXPECT_EQ(readBytes(below + name), readBytes(tree.root + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(below + "/sub/skip.log"));
  // The restored file gets the modification time stored in the archive, not the time of the
  // restore.
  EXPECT_EQ(modified(below + "/a.txt"), 1600000000);
  // Exactly four files arrive, so skip.log and the checksum entry never become files.
  EXPECT_EQ(filesBelow(full).size(), 4u);

  // Without full paths every file lands in the destination itself. A new
  // file is its owner's only; a replaced one keeps its permissions.
  namespace fs = std::filesystem;
  // A target already exists with mode 0644 before the flat restore, which tests the replace case.
  writeBytes(folder.file("flat/a.txt"), "old");
  fs::permissions(folder.file("flat/a.txt"), fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
  archive.setRestoreFullPath(false);
  ASSERT_TRUE(archive.Restore(folder.file("t.vbf"), folder.file("flat")));
  // The names come back flat and sorted; c.txt from sub/deeper lands next to the rest.
  EXPECT_EQ(filesBelow(folder.file("flat")),
            (std::vector<std::string>{"a.txt", "b.bin", "c.txt", "empty.dat"}));
  EXPECT_EQ(readBytes(folder.file("flat/a.txt")), readBytes(tree.root + "/a.txt"));
  // The replaced a.txt keeps the 0644 given to it before the restore.
  EXPECT_EQ(fs::status(folder.file("flat/a.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  // b.bin had no target, so it is created as 0600.
  EXPECT_EQ(fs::status(folder.file("flat/b.bin")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ArchiveRestore, StreamsCarryTheSameBytesAsFiles) {
  TempFolder folder;
  Tree tree(folder);
  TBackupFile archive;
  archive.setBackupTitle("stream");
  ASSERT_TRUE(archive.Backup(tree.patterns(), folder.file("t.vbf")));
  std::stringstream stream;
  // The same patterns written to a stream must give byte-for-byte the bytes of the file archive.
  ASSERT_TRUE(archive.BackupToStream(tree.patterns(), stream));
  EXPECT_EQ(stream.str(), readBytes(folder.file("t.vbf")));

  std::string title;
  // Reading the title moves the read position, so the stream is rewound before the title read and
  // again before the restore.
  stream.seekg(0);
  ASSERT_TRUE(archive.GetArchiveTitleFromStream(stream, nullptr, title));
  EXPECT_EQ(title, "stream");
  stream.seekg(0);
  ASSERT_TRUE(archive.RestoreFromStream(stream, folder.file("out")));
  // Without full paths the restore is flat, so b.bin from sub arrives directly in out.
  EXPECT_EQ(readBytes(folder.file("out/b.bin")), readBytes(tree.root + "/sub/b.bin"));
}

TEST(ArchiveRestore, ModesDecideByTheTargetsTime) {
  TempFolder folder;
  const std::time_t stored = 1577872800;  // 2020-01-01 around noon
  // x.bin mixes random and text bytes, so it is long and needs more than one block.
  writeBytes(folder.file("src/x.bin"), randomBytes(40000, 8) + recordText(30000));
  writeBytes(folder.file("src/y.txt"), "after x");
  setTime(folder.file("src/x.bin"), stored);
  TBackupFile packer;
  ASSERT_TRUE(packer.Backup({folder.file("src/x.bin"), folder.file("src/y.txt")},
                            folder.file("m.vbf")));

  // The state of dest/x.bin before the restore: absent, or one day older or newer than the stored
  // time.
  enum Target { missing, older, newer };
  struct Case {
    TRestoreMode mode;
    Target target;
    bool written;
  } cases[] = {
      {rmAll, missing, true},           {rmAll, older, true},           {rmAll, newer, true},
      {rmNoOverwrite, missing, true},   {rmNoOverwrite, older, false},  {rmNoOverwrite, newer, false},
      {rmNewer, missing, true},         {rmNewer, older, true},         {rmNewer, newer, false},
      {rmExisting, missing, false},     {rmExisting, older, true},      {rmExisting, newer, true},
      {rmExistingNewer, missing, false}, {rmExistingNewer, older, true}, {rmExistingNewer, newer, false},
  };
  // number is incremented while the destination name is built, so the messages show the case index
  // plus one.
  int number = 0;
  for (const Case& c : cases) {
    std::string dest = folder.file("dest" + std::to_string(number++));
    std::filesystem::create_directory(dest);
    if (c.target != missing) {
      writeBytes(dest + "/x.bin", "old target");
      // 86400 seconds is one day on either side of the stored time.
      setTime(dest + "/x.bin", c.target == older ? stored - 86400 : stored + 86400);
    }
    // A fresh archive for each case keeps one mode from affecting the next restore.
    TBackupFile archive;
    archive.setRestoreMode(c.mode);
    ASSERT_TRUE(archive.Restore(folder.file("m.vbf"), dest)) << number;
    std::string now = readBytes(dest + "/x.bin");
    if (c.written) {
      EXPECT_EQ(now, readBytes(folder.file("src/x.bin"))) << number;
      EXPECT_EQ(modified(dest + "/x.bin"), stored) << number;
    } else {
      // In the missing case the comparison is with an empty string, the value readBytes is
      // expected to give for an absent file.
      EXPECT_EQ(now, c.target == missing ? "" : "old target") << number;
    }
    // y.txt follows x.bin in the archive; its target is always missing, so
    // the modes that restore missing files reach it past a skipped x.bin.
    bool takesMissing = c.mode == rmAll || c.mode == rmNoOverwrite || c.mode == rmNewer;
    EXPECT_EQ(std::filesystem::exists(dest + "/y.txt"), takesMissing) << number;
    // One file for x.bin if it existed before or was written, plus one for y.txt. For example,
    // rmExisting with a missing target gives 0 + 0, and rmNewer with a newer target gives 1 + 1.
    EXPECT_EQ(filesBelow(dest).size(), size_t(c.target != missing || c.written) + takesMissing);
  }
}

TEST(ArchiveRestore, RestoreFileEventRenamesAndDecides) {
  TempFolder folder;
  writeBytes(folder.file("a.txt"), "first");
  writeBytes(folder.file("b.txt"), "second");
  TBackupFile archive;
  archive.setSaveFileID(true);
  ASSERT_TRUE(archive.Backup({folder.file("a.txt"), folder.file("b.txt")}, folder.file("e.vbf")));
  std::vector<std::string> asked;
  // The handler gets the full target path and may change it or set doRestore to false. Here a.txt
  // is renamed by appending a suffix and b.txt is declined.
  archive.OnRestoreFile = [&](TBackupFile&, std::string& filename, int32_t, bool& doRestore) {
    // rfind('/') + 1 gives the bare name; a name with no slash would give npos + 1, which is 0, so
    // the whole string.
    asked.push_back(filename.substr(filename.rfind('/') + 1));
    if (asked.back() == "a.txt") filename += ".renamed";
    else doRestore = false;
  };
  std::vector<std::string> restored;
  archive.OnFileRestored = [&](TBackupFile&, std::string& filename, std::FILE* stream) {
    restored.push_back(filename);
    // When the event fires the target is still open with its 5 bytes ("first") written.
    EXPECT_EQ(std::ftell(stream), 5);
  };
  ASSERT_TRUE(archive.Restore(folder.file("e.vbf"), folder.file("out")));
  EXPECT_EQ(asked, (std::vector<std::string>{"a.txt", "b.txt"}));  // never FILE:LIST
  // Only a.txt arrives, under its changed name; the declined b.txt raises no restored event.
  EXPECT_EQ(restored, (std::vector<std::string>{folder.file("out/a.txt.renamed")}));
  EXPECT_EQ(filesBelow(folder.file("out")), (std::vector<std::string>{"a.txt.renamed"}));
}

TEST(ArchiveRestore, MissingArchivesAndUnreadableTitles) {
  TempFolder folder;
  std::vector<int> errors;
  TBackupFile archive;
  archive.OnError = [&](TBackupFile&, int error, const std::string&) { errors.push_back(error); };
  // Restore gives up on a missing archive without a word.
  EXPECT_FALSE(archive.Restore(folder.file("none.vbf"), folder.file("out")));
  EXPECT_TRUE(errors.empty());
  std::string title;
  // Unlike Restore, GetArchiveTitle on a missing file does report through OnError, with code 3.
  EXPECT_FALSE(archive.GetArchiveTitle(folder.file("none.vbf"), nullptr, title));
  // A 32-bit little-endian length of 50 is followed by only three bytes, so the title cannot be
  // read.
  writeBytes(folder.file("short.vbf"), le32(50) + "abc");
  EXPECT_FALSE(archive.GetArchiveTitle(folder.file("short.vbf"), nullptr, title));
  // The codes arrive in call order: 3 for the missing file and 5 for the short one.
  EXPECT_EQ(errors, (std::vector<int>{3, 5}));

  // Without OnError the owner's default report gets the text.
  TBackupFile plain;
  std::string reported;
  // With no OnError handler set, defaultErrorReport receives the message text.
  plain.defaultErrorReport = [&](const std::string& text) { reported = text; };
  plain.GetArchiveTitle(folder.file("short.vbf"), nullptr, title);
  EXPECT_EQ(reported, "Invalid archive type");
}

TEST(ArchiveRestore, ProgressRisesToAHundredWhileBusy) {
  TempFolder folder;
  writeBytes(folder.file("src/a.txt"), recordText(100000));
  writeBytes(folder.file("src/b.bin"), randomBytes(50000, 4));
  TBackupFile archive;
  std::vector<int> percents;
  std::vector<std::string> names;
  bool nestedRefused = true;
  // The bool& is left unused here.
  archive.OnProgress = [&](TBackupFile& sender, const std::string& name, int percent, bool&) {
    percents.push_back(percent);
    names.push_back(name);
    // A second operation while one runs is refused.
    nestedRefused = nestedRefused && sender.Busy() &&
                    !sender.Restore(folder.file("p.vbf"), folder.file("nested"));
  };
  ASSERT_TRUE(archive.Backup({folder.file("src/*")}, folder.file("p.vbf")));
  // Pass 0 checks the progress of the backup. It then clears the lists and restores, so pass 1
  // checks the restore's progress.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_GT(percents.size(), 4u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    // The final report carries an empty name and comes after the last file's own report.
    EXPECT_EQ(names.back(), "");
    EXPECT_EQ(percents[percents.size() - 2], 100);  // the last block
    // The backup names its source paths and the restore names its target paths.
    std::string named = folder.file(pass == 0 ? "src/b.bin" : "out/b.bin");
    EXPECT_NE(std::find(names.begin(), names.end(), named), names.end()) << pass;
    percents.clear();
    names.clear();
    if (pass == 0) ASSERT_TRUE(archive.Restore(folder.file("p.vbf"), folder.file("out")));
  }
  EXPECT_TRUE(nestedRefused);
  EXPECT_FALSE(archive.Busy());
  // The refused nested restore never created its destination.
  EXPECT_FALSE(std::filesystem::exists(folder.file("nested")));
}
