// brisko-archive run as a program: pack, list and unpack a tree, volumes
// asked for on the terminal, and its exit codes.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <QStringList>

#include "archive_helpers.h"
#include "support/temp_folder.h"
#include <sqlite3.h>

namespace {

// status is the exit code, or -1 when the process did not exit normally.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Starts the program named by BRISKO_ARCHIVE_TOOL and writes input to its stdin. Closing stdin
// means any prompt past the given answers sees end of input instead of waiting. The process gets
// 10 seconds to start and 60 to finish, and both output channels are read after it ends.
ToolRun tool(const QStringList& arguments, const std::string& input = "") {
  QProcess process;
  process.start(BRISKO_ARCHIVE_TOOL, arguments);
  EXPECT_TRUE(process.waitForStarted(10000));
  process.write(input.data(), static_cast<qint64>(input.size()));
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(60000));
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// Converts a std::string to a QString for use as an argument.
QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TEST(ArchiveTool, PacksListsAndUnpacksATree) {
  TempFolder folder;
  std::string tree = folder.file("tree");
  writeBytes(tree + "/top.txt", recordText(3000));
  writeBytes(tree + "/one/mid.txt", recordText(40000));
  writeBytes(tree + "/one/two/low.bin", randomBytes(70000, 3));
  writeBytes(tree + "/one/two/empty", "");

  // A 50000-byte maximum forces several volumes. --file-ids adds the FILE:LIST entry that list
  // shows, and each newline answers one disk prompt.
  ToolRun pack = tool({"pack", "--level", "max", "--max-size", "50000", "--file-ids",
                   q(folder.file("t.vbf")), q(tree + "/*"), "/s"},
                  "\n\n\n\n\n");
  ASSERT_EQ(pack.status, 0) << pack.err;
  // The disk prompt goes to stderr, leaving stdout for the summary.
  EXPECT_NE(pack.err.find("Please insert disk 2"), std::string::npos);
  EXPECT_NE(pack.out.find("packed 4 files,"), std::string::npos) << pack.out;  // not the ID list

  // list reads every volume, so it too needs answers for the disk prompts.
  ToolRun list = tool({"list", q(folder.file("t.vbf"))}, "\n\n\n\n\n");
  ASSERT_EQ(list.status, 0) << list.err;
  // No title was given to pack, so the default title appears.
  EXPECT_NE(list.out.find("title: Backup Vortl\n"), std::string::npos);
  EXPECT_NE(list.out.find("files: 4\n"), std::string::npos);
  EXPECT_NE(list.out.find("FILE:LIST"), std::string::npos);
  EXPECT_NE(list.out.find("NEXT:DISK002"), std::string::npos);
  // Sizes are right-aligned twelve characters wide, so 70000 follows seven spaces.
  EXPECT_NE(list.out.find("       70000 "), std::string::npos);
  EXPECT_NE(list.out.find(tree + "/one/two/low.bin"), std::string::npos);

  ToolRun unpack = tool({"unpack", "--full-path", q(folder.file("t.vbf")), q(folder.file("out"))},
                    "\n\n\n\n\n");
  EXPECT_EQ(unpack.status, 1);  // no such folder
  std::filesystem::create_directory(folder.file("out"));
  unpack = tool({"unpack", "--full-path", q(folder.file("t.vbf")), q(folder.file("out"))},
                "\n\n\n\n\n");
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  std::string below = folder.file("out") + tree;
  // The restored tree must hold the same relative names as the source, empty file included.
  EXPECT_EQ(filesBelow(below), filesBelow(tree));
  for (const std::string& name : filesBelow(tree))
    EXPECT_EQ(readBytes(below + "/" + name), readBytes(tree + "/" + name)) << name;

  // Answering q at the disk question stops the unpack with status 1.
  ToolRun stopped = tool({"unpack", q(folder.file("t.vbf")), q(folder.file("out"))}, "q\n");
  EXPECT_EQ(stopped.status, 1);
}

TEST(ArchiveTool, ErrorsAndUsage) {
  TempFolder folder;
  // A small hand-built file that is not a valid archive. The two unpack cases below show that the
  // message depends on the mode.
  writeBytes(folder.file("junk.vbf"), le32(3) + "abc" + le32(1) + le32(1) + le32(2) + "/x" +
                                          le32(0) + "XXXX");
  // out exists, so the unpack cases fail on the archive and not on a missing destination.
  std::filesystem::create_directory(folder.file("out"));
  struct Case {
    QStringList arguments;
    int status;
    const char* message;
  } cases[] = {
      {{}, 2, "usage:"},
      {{"shrink", "a"}, 2, "unknown command"},
      {{"pack", q(folder.file("a.vbf"))}, 2, "usage:"},
      {{"pack", "--level", "fast", q(folder.file("a.vbf")), "x"}, 2, "unknown level"},
      {{"unpack", "--mode", "sometimes", "a", "b"}, 2, "unknown mode"},
      {{"pack", q(folder.file("a.vbf")), q(folder.file("nothing*"))}, 1, "no file matches"},
      {{"list", q(folder.file("missing.vbf"))}, 1, "Cannot read archive"},
      {{"unpack", q(folder.file("junk.vbf")), q(folder.file("out"))}, 1, "Cannot read file"},
      {{"unpack", "--mode", "existing", q(folder.file("junk.vbf")), q(folder.file("out"))}, 1,
       "Invalid archive type"},
  };
  // Usage mistakes exit with 2 and failures while running exit with 1. Each run gets empty stdin.
  for (const Case& c : cases) {
    ToolRun run = tool(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
    // Every message is looked for in stderr.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// One changed byte of each kind: list and unpack both say so and the file
// in the destination stays as it was.
TEST(ArchiveTool, ChangedBytesAreRefused) {
  TempFolder folder;
  // The name Brisko.vtl matters: unpack checks a file of that name as a database, which is why the
  // unpack below uses --raw.
  writeBytes(folder.file("src/Brisko.vtl"), randomBytes(16384, 4) + recordText(4000));
  ASSERT_EQ(tool({"pack", q(folder.file("a.vbf")), q(folder.file("src/Brisko.vtl"))}).status, 0);
  const std::string whole = readBytes(folder.file("a.vbf"));
  ToolRun listed = tool({"list", q(folder.file("a.vbf"))});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // list reports the SHA-256 check as a sentence and does not list the FILE:SHA256 entry by name.
  EXPECT_NE(listed.out.find("check: SHA-256 of every byte matches"), std::string::npos);
  EXPECT_EQ(listed.out.find("FILE:SHA256"), std::string::npos);
  // findSpots finds the offset of each field in the archive bytes. Each case damages one byte
  // inside a different field.
  ArchiveSpots spots;
  ASSERT_TRUE(findSpots(whole, spots));
  struct Case {
    const char* what;
    size_t position;
  } cases[] = {
      {"title", spots.title + 2},
      {"total size", spots.totalSize},
      {"name", spots.names.front() + 3},
      {"file time", spots.times.front()},
      {"stored block", spots.storedBlocks.front() + 5000},
      {"deflated block", spots.compressedBlocks.front() + 40},
      {"check", spots.checkText + 20},
      {"end mark", spots.endMark + 1},
  };
  writeBytes(folder.file("dest/Brisko.vtl"), "before");
  for (const Case& c : cases) {
    std::string changed = whole;
    // XOR with 0x04 flips one bit of the chosen byte.
    changed[c.position] ^= 0x04;
    writeBytes(folder.file("b.vbf"), changed);
    EXPECT_EQ(tool({"list", q(folder.file("b.vbf"))}).status, 1) << c.what;
    // --raw skips the database check, so any refusal comes from the damaged byte alone.
    ToolRun unpack = tool({"unpack", "--raw", q(folder.file("b.vbf")), q(folder.file("dest"))});
    EXPECT_EQ(unpack.status, 1) << c.what;
    EXPECT_EQ(readBytes(folder.file("dest/Brisko.vtl")), "before") << c.what;
    // No partial or temporary file is left beside the untouched target.
    EXPECT_EQ(filesBelow(folder.file("dest")), std::vector<std::string>{"Brisko.vtl"}) << c.what;
  }
}

// unpack replaces a database only with one the program would accept, as
// the backup window does; --raw restores any file of that name.
TEST(ArchiveTool, UnpackChecksADatabaseBeforeReplacingIt) {
  TempFolder folder;
  writeBytes(folder.file("text/Brisko.vtl"), recordText(5000));
  writeBytes(folder.file("text/notes.txt"), "notes");
  // The folder is named without a wildcard and packed with both of its files.
  ASSERT_EQ(tool({"pack", q(folder.file("text.vbf")), q(folder.file("text"))}).status, 0);
  writeBytes(folder.file("dest/Brisko.vtl"), "the database");
  ToolRun refused = tool({"unpack", q(folder.file("text.vbf")), q(folder.file("dest"))});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("not a sound Brisko database"), std::string::npos) << refused.err;
  EXPECT_EQ(readBytes(folder.file("dest/Brisko.vtl")), "the database");
  // The whole unpack is refused: notes.txt is not written either.
  EXPECT_EQ(filesBelow(folder.file("dest")), std::vector<std::string>{"Brisko.vtl"});

  ToolRun raw = tool({"unpack", "--raw", q(folder.file("text.vbf")), q(folder.file("dest"))});
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(readBytes(folder.file("dest/Brisko.vtl")), recordText(5000));

  // A real database replaces the file, and the old one's journal goes.
  std::filesystem::create_directories(folder.file("db"));
  const std::string made = folder.file("db/Brisko.vtl");
  sqlite3* database = nullptr;
  // Builds a small SQLite database with three tables and one Customer row holding a non-ASCII
  // name.
  ASSERT_EQ(sqlite3_open(made.c_str(), &database), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(database,
                         "CREATE TABLE AboutConfig(x); CREATE TABLE Customer(name);"
                         "CREATE TABLE BackupRecord(path); INSERT INTO Customer VALUES('王')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The database is closed before it is packed.
  sqlite3_close(database);
  ASSERT_EQ(tool({"pack", q(folder.file("db.vbf")), q(made)}).status, 0);
  // A journal beside the target belongs to the database being replaced.
  writeBytes(folder.file("dest/Brisko.vtl-journal"), "the old database's journal");
  ToolRun restored = tool({"unpack", q(folder.file("db.vbf")), q(folder.file("dest"))});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(readBytes(folder.file("dest/Brisko.vtl")), readBytes(made));
  // After the replacement the old journal is gone, leaving the new file alone.
  EXPECT_FALSE(std::filesystem::exists(folder.file("dest/Brisko.vtl-journal")));
}
