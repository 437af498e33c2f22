// The database file under stress: a process killed between commits, a
// second process, a file it may not write, a disk that is full.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <set>

#include "note.h"
#include "support/temp_folder.h"

namespace {

std::string integrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

// Walks a cursor over every Note and collects the number fields. Duplicates collapse in the set,
// so its size counts distinct numbers, not rows.
std::set<int> storedNumbers(dbDatabase& db) {
  std::set<int> numbers;
  dbCursor<Note> notes(&db);
  notes.select();
  for (Note* n = notes.first(); n; n = notes.next()) numbers.insert(n->number);
  return numbers;
}

// Reads whole numbers, one per line, from the pipe until it closes.
std::vector<int> readNumbers(FILE* in) {
  std::vector<int> numbers;
  int n;
  while (std::fscanf(in, "%d", &n) == 1) numbers.push_back(n);
  return numbers;
}

}  // namespace

// The insert is left uncommitted so that the journal can be checked while a transaction is open.
// After the commit it must be gone.
TEST(Files, NewFileIsReadableByItsOwnerOnlyAndSoIsItsJournal) {
  TempFolder folder;
  dbDescriptorOf<Note>();
  dbDatabase db;
  ASSERT_TRUE(db.open("Notes", folder.file("notes.vtl")));
  struct stat info {};
  ASSERT_EQ(stat(folder.file("notes.vtl").c_str(), &info), 0);
  // The 0777 mask drops the file-type bits and keeps only the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  Note note;
  note.text = std::string(10000, 'x');
  ASSERT_FALSE(db.insert(note).isNull());
  ASSERT_EQ(stat(folder.file("notes.vtl-journal").c_str(), &info), 0) << "journal while writing";
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_TRUE(db.commit());
  EXPECT_NE(stat(folder.file("notes.vtl-journal").c_str(), &info), 0) << "no journal at rest";
}

TEST(Files, KilledWriterLeavesAnIntactFileWithEveryCommittedRow) {
  TempFolder folder;
  const std::string path = folder.file("notes.vtl");
  dbDescriptorOf<Note>();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    dbDatabase db;
    if (!db.open("Notes", path)) _exit(2);
    for (int i = 1;; ++i) {
      Note note;
      note.number = i;
      // Row sizes vary from 100 to 3099 bytes, so commits touch pages of different sizes. For
      // example, i = 1 gives 101 bytes and i = 3000 gives 100.
      note.text = std::string(static_cast<std::size_t>(100 + i % 3000), 'n');
      if (db.insert(note).isNull() || !db.commit()) _exit(3);
      // Reported only once commit has returned.
      dprintf(fds[1], "%d\n", i);
    }
  }
  // The parent drops its own write end so that the pipe reaches end of file once the child is
  // dead. Otherwise readNumbers would block forever.
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  int seen = 0, n = 0;
  while (seen < 40 && std::fscanf(in, "%d", &n) == 1) ++seen;
  ASSERT_EQ(seen, 40) << "the writer stopped early";
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Numbers the child wrote before it died can still sit in the pipe. They are drained here so
  // that the last committed row is known.
  std::vector<int> rest = readNumbers(in);
  std::fclose(in);
  // If nothing is left in the pipe, the 40th number read is the last one. If the pipe held {41,
  // 42}, the last is 42.
  int lastCommitted = rest.empty() ? n : rest.back();

  EXPECT_EQ(integrityCheck(path), "ok");
  dbDatabase db;
  ASSERT_TRUE(db.open("Notes", path));
  std::set<int> stored = storedNumbers(db);
  for (int i = 1; i <= lastCommitted; ++i) ASSERT_TRUE(stored.count(i)) << "committed row " << i << " lost";
  // At most one row beyond the last reported one may exist: the one whose commit returned before
  // its number was written.
  EXPECT_LE(stored.size(), static_cast<std::size_t>(lastCommitted) + 1);
}

TEST(Files, SecondProcessSeesTwoAttachedProcessesAndChangesNothing) {
  TempFolder folder;
  const std::string path = folder.file("notes.vtl");
  dbDescriptorOf<Note>();
  dbDatabase first;
  ASSERT_TRUE(first.open("Notes", path));
  ASSERT_EQ(first.getNumberOfAttachedProcesses(), 1);
  Note note;
  note.number = 1;
  first.insert(note);
  ASSERT_TRUE(first.commit());
  // The size and modification time are taken after the commit, to show later that the second
  // process wrote nothing.
  struct stat before {};
  stat(path.c_str(), &before);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    dbDatabase second;
    bool opened = second.open("Notes", path);
    Note other;
    bool inserted = !second.insert(other).isNull();
    // The reply is opened flag, attached count, inserted flag, expected to be 1 2 0.
    dprintf(fds[1], "%d %d %d\n", opened ? 1 : 0, second.getNumberOfAttachedProcesses(), inserted ? 1 : 0);
    _exit(0);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  std::vector<int> reply = readNumbers(in);
  std::fclose(in);
  waitpid(child, nullptr, 0);
  ASSERT_EQ(reply, (std::vector<int>{1, 2, 0}));

  struct stat after {};
  stat(path.c_str(), &after);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_size, after.st_size);
  EXPECT_EQ(storedNumbers(first), (std::set<int>{1}));
}

TEST(Files, ReadOnlyFileGivesErrorsBackAndKeepsItsRows) {
  TempFolder folder;
  const std::string path = folder.file("notes.vtl");
  dbDescriptorOf<Note>();
  {
    // db is scoped so that it is gone before the permissions change.
    dbDatabase db;
    ASSERT_TRUE(db.open("Notes", path));
    Note note;
    note.number = 7;
    db.insert(note);
    ASSERT_TRUE(db.commit());
  }
  // The folder must stay enterable and readable for the other user, while the file itself becomes
  // read-only.
  chmod(folder.path().c_str(), 0755);
  chmod(path.c_str(), 0444);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    // The superuser writes any file: test as an ordinary user instead.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    dbDatabase db;
    bool opened = db.open("Notes", path);
    int count = static_cast<int>(storedNumbers(db).size());
    Note note;
    note.number = 8;
    bool inserted = !db.insert(note).isNull();
    bool committed = db.commit();
    bool reported = !db.lastError().empty();
    // Each bool is promoted to int, so it prints as 0 or 1.
    dprintf(fds[1], "%d %d %d %d %d\n", opened, count, inserted, committed, reported);
    _exit(0);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  std::vector<int> reply = readNumbers(in);
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  // A crash in the child would show as a signal rather than a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  // Opened, one row read, the insert failed, the commit says so, error kept.
  EXPECT_EQ(reply, (std::vector<int>{1, 1, 0, 0, 1}));
  EXPECT_EQ(integrityCheck(path), "ok");
}

TEST(Files, FullDiskRollsBackAndKeepsCommittedRows) {
  TempFolder folder;
  const std::string path = folder.file("notes.vtl");
  dbDescriptorOf<Note>();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    dbDatabase db;
    if (!db.open("Notes", path)) _exit(2);
    Note note;
    note.number = 1;
    if (db.insert(note).isNull() || !db.commit()) _exit(3);
    // From here on no file may grow beyond 200 KB: a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 200 KB and each row carries 50 KB, so writes fail within a handful of rows,
    // well before i reaches 100. The loop stops at the first failure.
    rlimit limit{200 * 1024, 200 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    int failedAt = 0;
    for (int i = 2; i < 100 && !failedAt; ++i) {
      note.number = i;
      dbAssignBytes(note.blob, std::string(50 * 1024, 'b'));
      if (db.insert(note).isNull() || !db.commit()) failedAt = i;
    }
    bool reported = !db.lastError().empty();
    // The process goes on and can still read.
    int count = static_cast<int>(storedNumbers(db).size());
    dprintf(fds[1], "%d %d %d\n", failedAt, reported, count);
    _exit(0);
  }
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  std::vector<int> reply = readNumbers(in);
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(reply.size(), 3u);
  EXPECT_GT(reply[0], 1) << "the writes failed at last";
  EXPECT_EQ(reply[1], 1) << "the failure came back with a message";
  // Rows 1 to failedAt - 1 were committed. For example, if failedAt is 5, four rows must be there.
  EXPECT_EQ(reply[2], reply[0] - 1) << "every committed row is there, the failed one is not";

  EXPECT_EQ(integrityCheck(path), "ok");
  // The parent reopens the file without the size limit, to confirm on its own that the rows are on
  // disk.
  dbDatabase db;
  ASSERT_TRUE(db.open("Notes", path));
  EXPECT_EQ(static_cast<int>(storedNumbers(db).size()), reply[0] - 1);
}
