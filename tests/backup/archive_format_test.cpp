// The bytes of an archive, checked against the format rather than against
// our own reader.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include "archive_helpers.h"
#include "backup/backup_file.h"
#include "support/temp_folder.h"

namespace {

// Hex digest in lower case, as QByteArray::toHex writes it, which is the form the check entry's
// lines are compared against below.
std::string sha256(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// Turns each pair of hex digits into one byte; a trailing odd digit is dropped, because the loop
// runs only while two digits remain.
std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Sets a file's modification time to a local date and time.
void setLocalTime(const std::string& path, int year, int month, int day, int hour, int minute,
                  int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // With tm_isdst at -1, mktime works out from the date itself whether summer time applies, so the
  // file reads back as the given wall-clock time.
  local.tm_isdst = -1;
  struct timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Backs one file up at the given level and returns its parsed volume with only the file's own
// entries. Each call overwrites data.bin and out.vbf, so cases can share one folder. Failures are
// EXPECTs because gtest's fatal assertions only work in functions returning void.
ParsedVolume backUpOne(const TempFolder& folder, const std::string& content,
                       TCompressionLevel level = clFastest) {
  writeBytes(folder.file("data.bin"), content);
  TBackupFile archive;
  archive.setCompressionLevel(level);
  EXPECT_TRUE(archive.Backup({folder.file("data.bin")}, folder.file("out.vbf")));
  ParsedVolume volume;
  std::string why;
  EXPECT_TRUE(parseVolume(readBytes(folder.file("out.vbf")), true, volume, why)) << why;
  // The check entry that ends every archive is not the file's.
  EXPECT_EQ(volume.entries.back().name, "FILE:SHA256");
  volume.entries.pop_back();
  return volume;
}

}  // namespace

TEST(ArchiveFormat, SmallArchiveHasExactlyTheFormatsBytes) {
  TempFolder folder;
  std::string text = folder.file("a.txt"), empty = folder.file("empty.txt");
  writeBytes(text, "Brisko Brisko Brisko Brisko\n");
  writeBytes(empty, "");
  setLocalTime(text, 2026, 3, 4, 5, 6, 9);
  setLocalTime(empty, 1999, 12, 31, 23, 59, 58);
  TBackupFile archive;
  archive.setBackupTitle("Backup Vortl");
  archive.setCompressionLevel(clFastest);
  ASSERT_TRUE(archive.Backup({text, empty}, folder.file("out.vbf")));

  // The DOS date in the high half, the time (seconds halved) in the low.
  int32_t textTime = (46 << 25) | (3 << 21) | (4 << 16) | (5 << 11) | (6 << 5) | 4;
  // 1999 is 19 years after 1980, and 58 seconds halve to 29; for the text file, 2026 gives 46 and
  // the odd 9 seconds halve to 4.
  int32_t emptyTime = (19 << 25) | (12 << 21) | (31 << 16) | (23 << 11) | (59 << 5) | 29;
  // The explicit length keeps the final NUL, which the const char* constructor would stop at.
  std::string marker("EC2\0", 4);
  // The files, then the check entry, then the end mark; the total counts
  // the check's text like a file's bytes.
  const int32_t checkSize = int32_t(74 + (68 + text.size()) + (68 + empty.size()));
  // Header: title length, title, total (28 text bytes plus the check), file count. Each entry:
  // name length, name, DOS time, marker, blocks until a zero length. The text is one 19-byte
  // deflated block, and the empty file's section is only the zero.
  std::string files = le32(12) + "Backup Vortl" + le32(28 + checkSize) + le32(2) +
                      le32(int32_t(text.size())) + text + le32(textTime) + marker + le32(19) +
                      fromHex("7801732aca2ccece5770c24271010094f20a13") + le32(0) +
                      le32(int32_t(empty.size())) + empty + le32(emptyTime) + marker + le32(0);
  const std::string bytes = readBytes(folder.file("out.vbf"));
  ASSERT_EQ(bytes.substr(0, files.size()), files);
  // The check entry follows directly: name length 11 and its name, 15 bytes.
  ASSERT_EQ(bytes.substr(files.size(), 15), le32(11) + "FILE:SHA256");
  ParsedVolume volume;
  std::string why;
  ASSERT_TRUE(parseVolume(bytes, true, volume, why)) << why;
  std::string check;
  for (const ParsedBlock& block : volume.entries.back().blocks) check += blockBytes(block);
  // The 19 covers the check entry's name length (4), name (11) and time (4), so the archive hash
  // stops just before its marker. Each file line is its content hash, two spaces, the path and
  // CRLF.
  EXPECT_EQ(check, "archive " + sha256(bytes.substr(0, files.size() + 19)) + "\r\n" +
                       sha256("Brisko Brisko Brisko Brisko\n") + "  " + text + "\r\n" + sha256("") + "  " +
                       empty + "\r\n");
  // checkSize comes from the line lengths: "archive " 8 + digest 64 + CRLF 2 = 74, and each file
  // line is 64 + 2 + path + 2, so 68 plus the path.
  EXPECT_EQ(int32_t(check.size()), checkSize);
  EXPECT_EQ(bytes.substr(bytes.size() - 8), le32(0) + le32(0));  // end of section, end mark
}

// A negative length means a raw block of that many bytes, 95 is the expected deflated size of
// 16384 zero bytes, and 1 stands for any positive length; 16385 bytes split into a full block and
// a one-byte block.
TEST(ArchiveFormat, BlocksAreSixteenKilobytesStoredWhenTheyDoNotShrink) {
  TempFolder folder;
  struct Case {
    std::string content;
    std::vector<int32_t> lengths;  // 1 = any positive length
  } cases[] = {
      {randomBytes(16384, 1), {-16384}},
      {randomBytes(16385, 2), {-16384, 1}},
      {std::string(16384, '\0'), {95}},
      {std::string(16384, '\0') + randomBytes(16384, 3) + "x", {95, -16384, 1}},
  };
  for (const Case& c : cases) {
    ParsedVolume volume = backUpOne(folder, c.content);
    ASSERT_EQ(volume.entries.size(), 1u);
    const auto& blocks = volume.entries[0].blocks;
    ASSERT_EQ(blocks.size(), c.lengths.size()) << c.content.size();
    std::string joined;
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (c.lengths[i] == 1) EXPECT_GT(blocks[i].length, 0);
      else EXPECT_EQ(blocks[i].length, c.lengths[i]);
      joined += blockBytes(blocks[i]);
    }
    // Whatever each block's form, the blocks decode back to the content in order.
    EXPECT_EQ(joined, c.content);
  }
}

// 5000 bytes fit in one block, so its payload must equal compress2's output at the matching zlib
// level, with clNone as level 0.
TEST(ArchiveFormat, EachLevelIsZlibsOwnStreamAtThatLevel) {
  TempFolder folder;
  std::string text = recordText(5000);
  struct Case {
    TCompressionLevel level;
    int zlibLevel;
  } cases[] = {{clFastest, 1}, {clNone, 0}, {clDefault, Z_DEFAULT_COMPRESSION}, {clMax, 9}};
  for (const Case& c : cases) {
    ParsedVolume volume = backUpOne(folder, text, c.level);
    ASSERT_EQ(volume.entries.size(), 1u);
    ASSERT_EQ(volume.entries[0].blocks.size(), 1u);
    // compressBound sizes the buffer for the worst case; compress2 writes the real length into
    // size, and resize trims to it.
    std::string expected(compressBound(text.size()), '\0');
    uLongf size = expected.size();
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(expected.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data()), text.size(), c.zlibLevel),
              Z_OK);
    expected.resize(size);
    EXPECT_EQ(volume.entries[0].blocks[0].payload, expected) << c.zlibLevel;
  }
  // Level 0 adds its own framing to a full block, which then no longer
  // fits: the block is stored.
  ParsedVolume none = backUpOne(folder, recordText(16384), clNone);
  EXPECT_EQ(none.entries[0].blocks[0].length, -16384);
}

// The files hold 100000 and 30000 bytes, so the header total is 130000 plus the check text, sized
// by the 74 + 68 + path rule.
TEST(ArchiveFormat, HeaderTotalsAndCompressionRate) {
  TempFolder folder;
  writeBytes(folder.file("a.txt"), recordText(100000));
  writeBytes(folder.file("b.bin"), randomBytes(30000, 4));
  TBackupFile archive;
  archive.setBackupTitle("T");
  ASSERT_TRUE(archive.Backup({folder.file("*.txt"), folder.file("b.bin")}, folder.file("o.vbf")));
  ParsedVolume volume;
  std::string why;
  ASSERT_TRUE(parseVolume(readBytes(folder.file("o.vbf")), true, volume, why)) << why;
  const int32_t checkSize = int32_t(74 + 68 + folder.file("a.txt").size() + 68 + folder.file("b.bin").size());
  EXPECT_EQ(volume.totalSize, 130000 + checkSize);
  EXPECT_EQ(volume.fileCount, 2);
  int64_t data = 0;
  // Counts four bytes per entry, the check entry included, plus each block's length field and
  // payload.
  for (const ParsedEntry& entry : volume.entries) {
    data += 4;
    for (const ParsedBlock& block : entry.blocks) data += 4 + block.payload.size();
  }
  EXPECT_EQ(archive.ArchiveBytesWritten(), data);
  // The rate is the rounded percentage saved: 65000 bytes written against a total of 130000 would
  // give 100 - 50 = 50.
  EXPECT_EQ(archive.CompressionRate(),
            100 - static_cast<int>(std::lround(100.0 * data / (130000 + checkSize))));

  // The archive is never packed into itself, even where a pattern takes it.
  ASSERT_TRUE(archive.Backup({folder.file("*.vbf")}, folder.file("o.vbf")));
  // The pattern's only match is o.vbf itself, which is skipped, leaving no files.
  EXPECT_EQ(archive.FileCount(), 0);

  // Nothing but empty files: only the check's bytes count.
  writeBytes(folder.file("e1"), "");
  std::vector<int> percents;
  archive.OnProgress = [&](TBackupFile&, const std::string&, int percent, bool&) {
    percents.push_back(percent);
  };
  ASSERT_TRUE(archive.Backup({folder.file("e1")}, folder.file("e.vbf")));
  // With e1 empty the total is just the check text: 74 plus one line of 68 + path.
  EXPECT_EQ(archive.TotalSize(), uint32_t(74 + 68 + folder.file("e1").size()));
  // The callback runs three times here, once at 0 and twice at 100.
  EXPECT_EQ(percents, (std::vector<int>{0, 100, 100}));
}

TEST(ArchiveFormat, FileIdListIsTheFirstEntry) {
  TempFolder folder;
  writeBytes(folder.file("a.txt"), "alpha");
  writeBytes(folder.file("b.txt"), "beta!!");
  setLocalTime(folder.file("a.txt"), 2024, 1, 2, 3, 4, 6);
  TBackupFile archive;
  archive.setBackupTitle("with ids");
  // Saving file ids puts a FILE:LIST entry ahead of the files, so four entries follow: the list,
  // both files and the check.
  archive.setSaveFileID(true);
  ASSERT_TRUE(archive.Backup({folder.file("*.txt")}, folder.file("o.vbf")));

  // 2024 is 44 years after 1980, and 6 seconds halve to 3.
  int32_t aTime = (44 << 25) | (1 << 21) | (2 << 16) | (3 << 11) | (4 << 5) | 3;
  // One line per file: path, tab, DOS time in decimal, "=" and size, CRLF; "alpha" gives =5.
  std::string list = folder.file("a.txt") + "\t" + std::to_string(aTime) + "=5\r\n";
  ParsedVolume volume;
  std::string why;
  ASSERT_TRUE(parseVolume(readBytes(folder.file("o.vbf")), true, volume, why)) << why;
  ASSERT_EQ(volume.entries.size(), 4u);
  EXPECT_EQ(volume.entries[0].name, "FILE:LIST");
  EXPECT_EQ(volume.entries[3].name, "FILE:SHA256");
  std::string stored;
  for (const ParsedBlock& block : volume.entries[0].blocks) stored += blockBytes(block);
  EXPECT_EQ(stored.substr(0, list.size()), list);
  EXPECT_NE(stored.find(folder.file("b.txt") + "\t"), std::string::npos);
  // b.txt keeps its own time, so only its path and its size 6 are checked.
  EXPECT_EQ(stored.substr(stored.size() - 4), "=6\r\n");
  EXPECT_EQ(volume.fileCount, 2);
  // The check lists FILE:LIST like a file, giving its 9-character name a 68 + 9 line.
  const size_t checkSize = 74 + (68 + 9) + (68 + folder.file("a.txt").size()) +
                           (68 + folder.file("b.txt").size());
  // 11 is the files' 5 + 6 bytes; the list's own text counts toward the total like a file's.
  EXPECT_EQ(volume.totalSize, int32_t(11 + stored.size() + checkSize));

  std::vector<std::string> ids;
  std::string title;
  ASSERT_TRUE(archive.GetArchiveTitle(folder.file("o.vbf"), &ids, title));
  EXPECT_EQ(title, "with ids");
  ASSERT_EQ(ids.size(), 2u);
  // Each id is a list line without its CRLF.
  EXPECT_EQ(ids[0] + "\r\n", list);
  EXPECT_EQ(archive.FileCount(), 2);
}
