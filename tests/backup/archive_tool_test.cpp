// brisko-archive run as a program: pack, list and unpack a tree, volumes
// asked for on the terminal, and its exit codes.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <QStringList>

#include "archive_helpers.h"
#include "support/temp_folder.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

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

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TEST(ArchiveTool, PacksListsAndUnpacksATree) {
  TempFolder folder;
  std::string tree = folder.file("tree");
  writeBytes(tree + "/top.txt", recordText(3000));
  writeBytes(tree + "/one/mid.txt", recordText(40000));
  writeBytes(tree + "/one/two/low.bin", randomBytes(70000, 3));
  writeBytes(tree + "/one/two/empty", "");

  ToolRun pack = tool({"pack", "--level", "max", "--max-size", "50000", "--file-ids",
                   q(folder.file("t.vbf")), q(tree + "/*"), "/s"},
                  "\n\n\n\n\n");
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_NE(pack.err.find("Please insert disk 2"), std::string::npos);
  EXPECT_NE(pack.out.find("packed 4 files,"), std::string::npos) << pack.out;  // not the ID list

  ToolRun list = tool({"list", q(folder.file("t.vbf"))}, "\n\n\n\n\n");
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("title: Backup Vortl\n"), std::string::npos);
  EXPECT_NE(list.out.find("files: 4\n"), std::string::npos);
  EXPECT_NE(list.out.find("FILE:LIST"), std::string::npos);
  EXPECT_NE(list.out.find("NEXT:DISK002"), std::string::npos);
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
  EXPECT_EQ(filesBelow(below), filesBelow(tree));
  for (const std::string& name : filesBelow(tree))
    EXPECT_EQ(readBytes(below + "/" + name), readBytes(tree + "/" + name)) << name;

  // Answering q at the disk question stops the unpack with status 1.
  ToolRun stopped = tool({"unpack", q(folder.file("t.vbf")), q(folder.file("out"))}, "q\n");
  EXPECT_EQ(stopped.status, 1);
}

TEST(ArchiveTool, ErrorsAndUsage) {
  TempFolder folder;
  writeBytes(folder.file("junk.vbf"), le32(3) + "abc" + le32(1) + le32(1) + le32(2) + "/x" +
                                          le32(0) + "XXXX");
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
  for (const Case& c : cases) {
    ToolRun run = tool(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}
