// The check entry that ends every archive: one changed byte anywhere is
// refused by a restore, by the backup's read-back and by the listing, and
// the file a restore would replace stays byte for byte; archives from before
// the check still restore.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <filesystem>

#include "archive_helpers.h"
#include "backup/archive_listing.h"
#include "backup/archive_verifier.h"
#include "backup/backup_file.h"

namespace {

const std::string marker("EC2\0", 4);

std::string sha256(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

struct SmallArchive {
  std::string source;  // the packed file
  std::string bytes;   // the archive
};

// One file of a stored block (random bytes) and a deflated one (text).
SmallArchive makeSmallArchive(const MemoryFolder& folder) {
  SmallArchive archive;
  archive.source = folder.file("src/Brisko.vtl");
  writeBytes(archive.source, randomBytes(16384, 5) + recordText(3000));
  TBackupFile packer;
  packer.setBackupTitle("Backup Vortl");
  EXPECT_TRUE(packer.Backup({archive.source}, folder.file("small.vbf")));
  archive.bytes = readBytes(folder.file("small.vbf"));
  return archive;
}

struct Verdicts {
  bool restored;
  int restoreError;
  bool verified;
  int listed;
};

Verdicts judge(const MemoryFolder& folder, const SmallArchive& archive, const std::string& bytes,
               const std::string& dest) {
  writeBytes(folder.file("changed.vbf"), bytes);
  TBackupFile restorer;
  restorer.OnError = [](TBackupFile&, int, const std::string&) {};
  Verdicts verdicts{};
  verdicts.restored = restorer.Restore(folder.file("changed.vbf"), dest);
  verdicts.restoreError = restorer.LastError();
  verdicts.verified = backup::verifyArchive({folder.file("changed.vbf")},
                                            {{archive.source, archive.source}}, nullptr);
  backup::ArchiveListing listing;
  verdicts.listed = backup::listArchive(folder.file("changed.vbf"), nullptr, listing);
  return verdicts;
}

}  // namespace

// The check entry read from outside: a reader of the format sees one more
// entry whose file holds the SHA-256 of the archive's bytes up to its data
// and of each file.
TEST(ArchiveCheck, TheCheckEntryHoldsTheSumsOfTheArchiveAndItsFiles) {
  MemoryFolder folder;
  SmallArchive archive = makeSmallArchive(folder);
  ParsedVolume volume;
  std::string why;
  ASSERT_TRUE(parseVolume(archive.bytes, true, volume, why)) << why;
  ASSERT_EQ(volume.entries.size(), 2u);
  EXPECT_EQ(volume.fileCount, 1);  // the check is not one of the files
  const ParsedEntry& check = volume.entries.back();
  EXPECT_EQ(check.name, "FILE:SHA256");
  std::string text;
  for (const ParsedBlock& block : check.blocks) text += blockBytes(block);
  ArchiveSpots spots;
  ASSERT_TRUE(findSpots(archive.bytes, spots));
  const size_t checkData = spots.markers.back();  // after the check entry's name and time
  EXPECT_EQ(text, "archive " + sha256(archive.bytes.substr(0, checkData)) + "\r\n" +
                      sha256(readBytes(archive.source)) + "  " + archive.source + "\r\n");
  // The header's total counts the check's bytes as it counts the file's.
  EXPECT_EQ(volume.totalSize, int32_t(readBytes(archive.source).size() + text.size()));
  // Stored, so that no byte of it can change without changing the text.
  for (const ParsedBlock& block : check.blocks) EXPECT_LT(block.length, 0);
  ASSERT_FALSE(spots.storedBlocks.empty());
  ASSERT_FALSE(spots.compressedBlocks.empty());
}

// Every byte of a small archive changed in turn: header, names, file times,
// markers, a stored block, a deflated block, the check entry, the end mark.
TEST(ArchiveCheck, EveryChangedByteIsRefused) {
  MemoryFolder folder;
  SmallArchive archive = makeSmallArchive(folder);
  const std::string dest = folder.file("dest");
  writeBytes(dest + "/Brisko.vtl", "the database before");
  Verdicts whole = judge(folder, archive, archive.bytes, folder.file("control"));
  ASSERT_TRUE(whole.restored && whole.verified && whole.listed == 0);
  EXPECT_EQ(readBytes(folder.file("control/Brisko.vtl")), readBytes(archive.source));

  for (size_t position = 0; position < archive.bytes.size(); ++position) {
    std::string changed = archive.bytes;
    changed[position] = char(changed[position] ^ (1 << (position % 8)));
    Verdicts verdicts = judge(folder, archive, changed, dest);
    ASSERT_FALSE(verdicts.restored) << position;
    ASSERT_TRUE(verdicts.restoreError >= 1 && verdicts.restoreError <= 8) << position;
    ASSERT_FALSE(verdicts.verified) << position;
    ASSERT_NE(verdicts.listed, 0) << position;
    ASSERT_EQ(readBytes(dest + "/Brisko.vtl"), "the database before") << position;
    ASSERT_EQ(filesBelow(dest), (std::vector<std::string>{"Brisko.vtl"})) << position;
  }
  // A byte added after the end mark, or the last one taken away.
  for (const std::string& changed : {archive.bytes + std::string(1, '\0'),
                                     archive.bytes.substr(0, archive.bytes.size() - 1)}) {
    Verdicts verdicts = judge(folder, archive, changed, dest);
    EXPECT_FALSE(verdicts.restored) << changed.size();
    EXPECT_FALSE(verdicts.verified) << changed.size();
    EXPECT_NE(verdicts.listed, 0) << changed.size();
    EXPECT_EQ(readBytes(dest + "/Brisko.vtl"), "the database before");
  }
}

// A changed stored block is the case zlib cannot see: it says so with its
// own error, and a changed name of the check entry cannot pass the archive
// off as one from before checks.
TEST(ArchiveCheck, DamageTheFormatCannotSeeGetsItsOwnError) {
  MemoryFolder folder;
  SmallArchive archive = makeSmallArchive(folder);
  ArchiveSpots spots;
  ASSERT_TRUE(findSpots(archive.bytes, spots));
  std::string stored = archive.bytes;
  stored[spots.storedBlocks.front() + 100] ^= 0x20;
  Verdicts verdicts = judge(folder, archive, stored, folder.file("dest"));
  EXPECT_EQ(verdicts.restoreError, beArchiveDamaged);
  EXPECT_EQ(verdicts.listed, beArchiveDamaged);
  EXPECT_EQ(TBackupFile::errorText(beArchiveDamaged), "Archive damaged: its check does not match");

  std::string renamed = archive.bytes;
  renamed[spots.checkEntry + 4 + 5] = 'X';  // FILE:XHA256, an ordinary file to old readers
  verdicts = judge(folder, archive, renamed, folder.file("dest"));
  EXPECT_FALSE(verdicts.restored);
  EXPECT_EQ(verdicts.restoreError, beInvalidArchive);
  EXPECT_TRUE(filesBelow(folder.file("dest")).empty());
}

// Archives written before the check entry existed restore as they always
// did; only more files than their header counts, or bytes after the end
// mark, are refused.
TEST(ArchiveCheck, ArchivesFromBeforeTheCheckStillRestore) {
  MemoryFolder folder;
  auto entry = [](const std::string& name, const std::string& content) {
    return le32(int32_t(name.size())) + name + le32(0x21 << 16) + marker +
           le32(-int32_t(content.size())) + content + le32(0);
  };
  const std::string header = le32(12) + "Backup Vortl" + le32(9);
  struct Case {
    const char* what;
    std::string bytes;
    bool restores;
  } cases[] = {
      {"one file", header + le32(1) + entry("C:\\BRISKO\\Brisko.vtl", "old bytes") + le32(0), true},
      {"a file gone at backup time", header + le32(2) + entry("/a/Brisko.vtl", "old bytes") + le32(0),
       true},
      {"more files than counted",
       header + le32(1) + entry("/a/Brisko.vtl", "old bytes") + entry("/a/x", "") + le32(0), false},
      {"bytes after the end mark",
       header + le32(1) + entry("/a/Brisko.vtl", "old bytes") + le32(0) + "x", false},
  };
  for (const Case& c : cases) {
    const std::string dest = folder.file("dest");
    writeBytes(dest + "/Brisko.vtl", "current");
    writeBytes(folder.file("old.vbf"), c.bytes);
    TBackupFile restorer;
    restorer.OnError = [](TBackupFile&, int, const std::string&) {};
    EXPECT_EQ(restorer.Restore(folder.file("old.vbf"), dest), c.restores) << c.what;
    EXPECT_EQ(readBytes(dest + "/Brisko.vtl"), c.restores ? "old bytes" : "current") << c.what;
    backup::ArchiveListing listing;
    EXPECT_EQ(backup::listArchive(folder.file("old.vbf"), nullptr, listing) == 0, c.restores)
        << c.what;
    EXPECT_FALSE(listing.checked) << c.what;
    std::filesystem::remove_all(dest);
  }
}
