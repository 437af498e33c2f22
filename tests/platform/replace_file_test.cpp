// A file written through ReplacingFile replaces its target only when
// committed; until then, or on failure, the old file stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/replace_file.h"
#include "support/temp_folder.h"

namespace {

// Reads the whole file as raw bytes. If the file cannot be opened, the stream reads nothing and
// the result is an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is flushed and closed at the end of this statement, so the bytes are on
// disk before the next line reads the file or commits it.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Only whether stat succeeds matters, so the partial path counts as gone once stat fails on it.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The target is set to owner-only mode 0600 before replacement. After commit its mode bits must
// still be 0600, so the committed file keeps the old file's permissions.
TEST(ReplacingFile, CommitReplacesTheTargetAndKeepsItsPermissions) {
  TempFolder folder;
  const std::string target = folder.file("list.xls");
  writeFile(target, "old");
  ::chmod(target.c_str(), 0600);
  std::string partial;
  {
    platform::ReplacingFile file(target);
    partial = file.partialPath();
    EXPECT_NE(partial, target);
    // The partial path differs from the target but must keep its ".xls" ending.
    EXPECT_EQ(partial.substr(partial.size() - 4), ".xls");  // writers pick the format from it
    writeFile(partial, "new");
    EXPECT_EQ(contents(target), "old");
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(contents(target), "new");
  // After a successful commit nothing is left under the partial name.
  EXPECT_FALSE(exists(partial));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// When the object leaves scope without commit, the half-written partial is removed and the target
// keeps "old".
TEST(ReplacingFile, WithoutCommitTheOldFileStaysAndThePartialGoes) {
  TempFolder folder;
  const std::string target = folder.file("card.jpg");
  writeFile(target, "old");
  std::string partial;
  {
    platform::ReplacingFile file(target);
    partial = file.partialPath();
    writeFile(partial, "half");
  }
  EXPECT_EQ(contents(target), "old");
  EXPECT_FALSE(exists(partial));
}

// commit returns false when nothing was written to the partial path, and the target is left as it
// was. It also returns false when the target's folder does not exist, even though the partial was
// written.
TEST(ReplacingFile, NothingWrittenIsAFailureAndLeavesTheTarget) {
  TempFolder folder;
  const std::string target = folder.file("backup.vbf");
  writeFile(target, "old");
  platform::ReplacingFile file(target);
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(contents(target), "old");
  platform::ReplacingFile intoMissingFolder(folder.file("no/such/folder.csv"));
  writeFile(intoMissingFolder.partialPath(), "x");
  EXPECT_FALSE(intoMissingFolder.commit());
}

// A target that did not exist before is created by commit. The CRLF comes back unchanged because
// both helpers open files in binary mode.
TEST(ReplacingFile, CreatesANewTarget) {
  TempFolder folder;
  const std::string target = folder.file("new.csv");
  platform::ReplacingFile file(target);
  writeFile(file.partialPath(), "a,b\r\n");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(contents(target), "a,b\r\n");
}

}  // namespace
