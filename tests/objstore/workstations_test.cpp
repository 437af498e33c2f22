// Several workstations on one PostgreSQL database: the second-copy rule per
// workstation, no lost update, unique numbers taken under a lock, and
// failures to connect told apart.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "gadget.h"
#include "objstore/engine.h"
#include "support/engines.h"
#include "support/postgres_server.h"

namespace {

// Two connections to the same PostgreSQL database under different workstation names, standing for
// two machines in one office.
class Workstations : public ::testing::Test {
 protected:
  void SetUp() override {
    dbDescriptorOf<Gadget>();
    location_ = databaseLocation(Engine::PostgreSQL, "");
    ASSERT_FALSE(location_.empty());
    first_.setWorkstation("counter@front");
    second_.setWorkstation("owner@laptop");
    ASSERT_TRUE(first_.open("Gadgets", location_)) << first_.lastError();
    ASSERT_TRUE(second_.open("Gadgets", location_)) << second_.lastError();
  }

  // Inserts and commits at once. A failed commit is only recorded, and the reference is returned
  // all the same.
  dbReference<Gadget> insert(dbDatabase& db, const std::string& name, int4 number) {
    Gadget g;
    g.name = name;
    g.number = number;
    dbReference<Gadget> ref = db.insert(g);
    EXPECT_TRUE(db.commit()) << db.lastError();
    return ref;
  }

  std::string location_;
  dbDatabase first_, second_;
};

TEST_F(Workstations, SecondCopyIsRefusedOnTheSameWorkstationOnly) {
  EXPECT_EQ(first_.getNumberOfAttachedProcesses(), 1);
  EXPECT_EQ(second_.getNumberOfAttachedProcesses(), 1) << "another workstation works at the same time";
  dbDatabase again;
  again.setWorkstation("counter@front");
  ASSERT_TRUE(again.open("Gadgets", location_));
  // The second copy on the same workstation opens, but it sees two attached processes and is
  // refused writes.
  EXPECT_EQ(again.getNumberOfAttachedProcesses(), 2);
  Gadget g;
  EXPECT_TRUE(again.insert(g).isNull()) << "the refused copy writes nothing";
  first_.close();
  dbDatabase later;
  later.setWorkstation("counter@front");
  ASSERT_TRUE(later.open("Gadgets", location_));
  EXPECT_EQ(later.getNumberOfAttachedProcesses(), 1) << "free again once the first copy ended";
}

TEST_F(Workstations, AnUpdateOfARowChangedElsewhereIsRefusedAndOverwritesNothing) {
  const auto ref = insert(first_, "original", 1);
  dbCursor<Gadget> mine(&first_, dbCursorForUpdate), theirs(&second_, dbCursorForUpdate);
  ASSERT_NE(mine.at(ref), nullptr);
  ASSERT_NE(theirs.at(ref), nullptr);
  // The commits end the transactions the reads opened, so that each update later runs on its own
  // against the version read.
  first_.commit();
  second_.commit();

  theirs->name = "their save";
  ASSERT_TRUE(theirs.update());
  ASSERT_TRUE(second_.commit());

  mine->name = "my save";
  // Refused because the row was saved by the other workstation after this cursor read it.
  EXPECT_FALSE(mine.update());
  EXPECT_TRUE(first_.changedElsewhere());
  EXPECT_FALSE(first_.commit());
  dbCursor<Gadget> check(&first_);
  ASSERT_NE(check.at(ref), nullptr);
  EXPECT_EQ(check->name, "their save");

  // Read again, the save goes through; the other side's stale copy is
  // refused in turn, and so is its removal.
  ASSERT_NE(mine.at(ref), nullptr);
  mine->name = "my second save";
  ASSERT_TRUE(mine.update()) << first_.lastError();
  // A cursor's own update counts as the version it now holds, so it can write again.
  ASSERT_TRUE(mine.update()) << "the same cursor writes again after its own update";
  ASSERT_TRUE(first_.commit());
  theirs->name = "stale";
  EXPECT_FALSE(theirs.update());
  // The refused update is rolled back before the removal is tried.
  second_.rollback();
  EXPECT_FALSE(theirs.remove());
  EXPECT_TRUE(second_.changedElsewhere());
  second_.rollback();
  ASSERT_NE(check.at(ref), nullptr);
  EXPECT_EQ(check->name, "my second save");

  // A row removed elsewhere cannot be written back either.
  ASSERT_NE(theirs.at(ref), nullptr);
  ASSERT_TRUE(theirs.remove());
  ASSERT_TRUE(second_.commit());
  mine->name = "gone";
  // The row was removed by the other workstation after this cursor read it, so the update is
  // refused.
  EXPECT_FALSE(mine.update());
  EXPECT_TRUE(first_.changedElsewhere());
  first_.rollback();
}

TEST_F(Workstations, AnEditorKeepsTheVersionItShowedAcrossCursors) {
  const auto ref = insert(first_, "shown", 1);
  std::int64_t shown = 0;
  {
    dbCursor<Gadget> reader(&first_);
    ASSERT_NE(reader.at(ref), nullptr);
    // Keeps the version the reader showed, which outlives the reader cursor.
    shown = reader.currentVersion();
  }
  first_.commit();
  // While the editor is open, the other workstation saves.
  first_.setFieldOfAll<Gadget>("flag", 1);  // this workstation's own bulk change counts too
  ASSERT_TRUE(first_.commit());
  dbCursor<Gadget> writer(&first_, dbCursorForUpdate);
  ASSERT_NE(writer.at(ref), nullptr);
  // Puts back the version the editor showed in place of the one just read. The update is then
  // checked against the older version, and the bulk change makes it stale.
  writer.setCurrentVersion(shown);
  writer->name = "from the editor";
  EXPECT_FALSE(writer.update());
  EXPECT_TRUE(first_.changedElsewhere());
  first_.rollback();
}

// The main list and the event list read the news at once: what one takes,
// the other still gets, and the database's own reader too.
TEST_F(Workstations, EveryWatchSeesEachChangeMadeElsewhere) {
  dbChangeWatch mainList(first_), eventList(first_);
  {
    dbChangeWatch closedEarly(first_);  // a watch gone does not disturb the rest
  }
  insert(second_, "elsewhere", 1);
  insert(first_, "here", 2);  // this workstation's own commit is no news
  std::vector<std::string> taken;
  // The notice travels through the server: wait for it, bounded.
  for (int i = 0; i < 100 && taken.empty(); ++i) {
    // Waits up to 50 ms on the change socket per try. With 100 tries, the notice gets about five
    // seconds to arrive.
    pollfd socket{first_.changeSocket(), POLLIN, 0};
    poll(&socket, 1, 50);
    taken = mainList.take();
  }
  EXPECT_EQ(taken, std::vector<std::string>{"Gadget"});
  EXPECT_TRUE(mainList.take().empty()) << "taken once";
  EXPECT_EQ(eventList.take(), std::vector<std::string>{"Gadget"});
  // The database's own reader keeps its news apart from the watches', so it still gets the table
  // after both watches took it.
  EXPECT_EQ(first_.takeChangedTables(), std::vector<std::string>{"Gadget"});
  EXPECT_TRUE(eventList.take().empty());
  dbChangeWatch later(first_);
  // A watch made after the news sees none of it.
  EXPECT_TRUE(later.take().empty()) << "a new watch starts with nothing";
}

// Two processes each take the next number under the lock and insert it,
// as two workstations adding customers at the same moment.
TEST_F(Workstations, NumbersTakenUnderTheLockNeverCollide) {
  // The fixture's connections are closed so that only the two workers below use the database.
  first_.close();
  second_.close();
  constexpr int kEach = 150;
  auto work = [&](const char* workstation) {
    dbDatabase db;
    db.setWorkstation(workstation);
    if (!db.open("Gadgets", location_)) return false;
    for (int i = 0; i < kEach; ++i) {
      // The lock is taken before reading the highest number, so that reading it and inserting the
      // next one happen under the lock.
      if (!db.lockName("Gadget.number")) return false;
      dbCursor<Gadget> highest(&db);
      // An empty table starts at 1. Otherwise the next number is one above the highest.
      const int4 next = highest.select("order by number desc") > 0 ? highest->number + 1 : 1;
      Gadget g;
      g.number = next;
      if (db.insert(g).isNull() || !db.commit()) return false;
    }
    return true;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports success or failure only through its exit code.
  if (child == 0) _exit(work("b@two") ? 0 : 1);
  const bool mine = work("a@one");
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(mine);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  dbDatabase db;
  ASSERT_TRUE(db.open("Gadgets", location_));
  dbCursor<Gadget> all(&db);
  ASSERT_EQ(all.select("order by number"), 2 * kEach);
  std::set<int4> numbers;
  do {
    numbers.insert(all->number);
  } while (all.next());
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(2 * kEach));
  // 300 distinct numbers whose largest is 300 must be exactly 1 to 300, with no collision and no
  // gap.
  EXPECT_EQ(*numbers.rbegin(), 2 * kEach);
}

// URIs with a postgresql or postgres scheme, and keyword=value strings, count as server locations.
// File names count as files even when they contain '=', and so does the empty string.
TEST(ConnectionStrings, AreToldApartFromFileNames) {
  struct Case {
    const char* location;
    bool server;
  };
  for (const Case& c : std::initializer_list<Case>{{"postgresql://office/brisko", true},
                                                   {"postgres://u@h:5433/db", true},
                                                   {"host=server dbname=brisko user=counter", true},
                                                   {"  dbname = brisko", true},
                                                   {"service=office", true},
                                                   {"Brisko.vtl", false},
                                                   {"/data/a=b.vtl", false},
                                                   {"weird=name.vtl", false},
                                                   {"", false}}) {
    EXPECT_EQ(dbIsConnectionString(c.location), c.server) << c.location;
  }
}

TEST(ConnectionFailures, SayWhichProblemItWas) {
  PostgresServer* server = PostgresServer::shared();
  ASSERT_NE(server, nullptr) << PostgresServer::why();
  ASSERT_TRUE(server->run("postgres", "DROP ROLE IF EXISTS " + std::string(PostgresServer::kPasswordRole) +
                                          "; CREATE ROLE " + PostgresServer::kPasswordRole +
                                          " LOGIN PASSWORD 'right'"));
  const std::string existing = server->freshDatabase();
  // base is the part of the fresh location before " dbname=".
  const std::string base = existing.substr(0, existing.find(" dbname="));
  const std::string role = std::string(" user=") + PostgresServer::kPasswordRole;
  // dbname is the text from " dbname=" up to " user=", leading space included.
  const std::string dbname = existing.substr(existing.find(" dbname="), existing.find(" user=") - existing.find(" dbname="));
  // The role may create the tables there, as the owner of an office's database may.
  ASSERT_TRUE(server->run(dbname.substr(8), std::string("GRANT ALL ON SCHEMA public TO ") + PostgresServer::kPasswordRole));
  struct Case {
    std::string location;
    dbConnectProblem problem;
  };
  const std::vector<Case> cases = {
      {"host=/nonexistent/folder port=5432 dbname=x user=postgres", dbConnectProblem::Unreachable},
      {base + " dbname=no_such_database user=postgres", dbConnectProblem::NoDatabase},
      {base + dbname + role + " password=wrong", dbConnectProblem::Password},
      {base + dbname + role, dbConnectProblem::Password},
      {base + dbname + role + " password=right", dbConnectProblem::None},
  };
  // PGPASSFILE points to a file that does not exist, so no stored password fills in for a missing
  // one. The case without a password must therefore fail as a password problem.
  setenv("PGPASSFILE", "/nonexistent", 1);
  for (const Case& c : cases) {
    dbDatabase db;
    const bool opened = db.open("Gadgets", c.location);
    EXPECT_EQ(opened, c.problem == dbConnectProblem::None) << c.location;
    // After a successful open, the empty string passed in must be classified as no problem.
    EXPECT_EQ(dbClassifyConnectError(opened ? std::string() : db.lastError()), c.problem)
        << c.location << ": " << db.lastError();
  }
  unsetenv("PGPASSFILE");
}

}  // namespace
