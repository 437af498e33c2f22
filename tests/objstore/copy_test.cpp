// Moving a whole database between a file and a server: row identifiers,
// references, owner relations, unknown columns and pictures all arrive; a
// failure leaves nothing half-copied; a restore into a server is all or
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "gadget.h"
#include "objstore/database_file.h"
#include "objstore/engine.h"
#include "support/engines.h"
#include "support/temp_folder.h"

namespace {

// Uses stat rather than opening the file, so the path counts as present whatever its permissions.
// The failure test uses it to check that neither the target file nor its -journal companion is
// left behind.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A small database: gaps in the row identifiers (a removed row), a
// reference, an owner relation, a picture and a column no class lists.
void fill(const std::string& location) {
  dbDatabase db;
  ASSERT_TRUE(db.open("Source", location)) << db.lastError();
  Part part;
  part.name = "red";
  const auto red = db.insert(part);
  for (int i = 1; i <= 4; ++i) {
    Gadget g;
    g.number = i;
    g.name = "g" + std::to_string(i);
    g.part = red;
    g.amount = i + 0.25;
    // Each picture is 1000·i copies of one byte, so gadget 3 holds 3000 bytes. contents() compares
    // the pictures whole, so a cut-off or altered picture shows up as a mismatch.
    dbAssignBytes(g.picture, std::string(1000 * i, static_cast<char>(0x80 + i)));
    const auto ref = db.insert(g);
    Piece p;
    p.label = "p" + std::to_string(i);
    p.gadget = ref;
    db.insert(p);
  }
  // The gadget with number 2 is removed after all four inserts. This leaves a gap in the row
  // identifiers, and the copy must keep that gap rather than number the rows afresh.
  dbCursor<Gadget> second(&db, dbCursorForUpdate);
  ASSERT_EQ(second.select("number = 2"), 1);
  ASSERT_TRUE(second.remove());
  // A location that is not a connection string is a file. The added column's type follows from
  // that: TEXT for the file, bytea for the server.
  const bool sqlite = !dbIsConnectionString(location);
  // The column is added with plain SQL, so no record class knows it; the copy must carry it all
  // the same.
  ASSERT_TRUE(db.engine()->execute(std::string("ALTER TABLE \"Gadget\" ADD COLUMN \"legacy\" ") +
                                   (sqlite ? "TEXT" : "bytea")));
  ASSERT_TRUE(db.engine()->execute("UPDATE \"Gadget\" SET \"legacy\" = 'kept' WHERE number = 3"));
  // One commit covers the rows, the removal and the added column, so the source is complete before
  // any copy reads it.
  ASSERT_TRUE(db.commit());
}

// What a database holds, as comparable text per gadget oid.
std::map<db_oid, std::string> contents(const std::string& location) {
  dbDatabase db;
  db.setWorkstation("reader");
  EXPECT_TRUE(db.open("Check", location)) << db.lastError();
  std::map<db_oid, std::string> seen;
  dbCursor<Gadget> gadgets(&db);
  gadgets.select();
  // Each gadget becomes one line of its name, amount, part name (or ? when the reference finds no
  // row), piece count and picture bytes. A lost reference, owner relation or picture therefore
  // changes the text.
  for (Gadget* g = gadgets.first(); g; g = gadgets.next()) {
    dbCursor<Part> part(&db);
    std::string text = g->name + "|" + std::to_string(g->amount) + "|" + (part.at(g->part) ? part->name : "?") +
                       "|" + std::to_string(g->pieces.length()) + "|" + dbBytesToString(g->picture);
    // The map is keyed by row identifier, so equal maps also prove that the identifiers survived
    // the copy.
    seen[gadgets.currentOid()] = text;
  }
  dbStatement* legacy = db.prepare("SELECT \"legacy\" FROM \"Gadget\" WHERE number = 3");
  // The column no class knows is read through plain SQL and stored under key 0 beside the gadgets.
  // This way one map comparison covers it too.
  if (legacy && legacy->step() == dbStatement::Step::Row) seen[0] = std::string(legacy->columnBytes(0));
  if (legacy) legacy->reset();
  return seen;
}

// Returns -1 when the table is not in the counts, so an expectation of a real row count fails for
// it.
long long rowsOf(const std::vector<dbTableCount>& counts, const std::string& table) {
  for (const dbTableCount& count : counts) {
    if (count.table == table) return count.rows;
  }
  return -1;
}

TEST(Copy, FileToServerAndBackKeepsEveryRowIdentifierAndColumn) {
  TempFolder folder;
  dbDescriptorOf<Gadget>();
  const std::string file = folder.file("source.vtl");
  fill(file);
  const std::string server = databaseLocation(Engine::PostgreSQL, "");
  std::vector<dbTableCount> counts;
  std::string error;
  ASSERT_TRUE(dbCopyDatabase(file, server, counts, error)) << error;
  // Four gadgets were inserted and number 2 was removed, leaving 3. Its piece went with it as a
  // member, so Piece also counts 3; there is one Part.
  EXPECT_EQ(rowsOf(counts, "Gadget"), 3);
  EXPECT_EQ(rowsOf(counts, "Piece"), 3);
  EXPECT_EQ(rowsOf(counts, "Part"), 1);
  const auto original = contents(file);
  // at(0) throws if the extra column's value was not read, so this confirms that the source really
  // holds it before the server is compared.
  ASSERT_EQ(original.at(0), "kept");
  EXPECT_EQ(contents(server), original);

  // New rows on the server continue after the copied identifiers.
  {
    dbDatabase db;
    ASSERT_TRUE(db.open("Server", server));
    Gadget g;
    // A new row on the server must get an identifier above the highest copied one, which is the
    // last key of the ordered map. The rollback drops the row, so later comparisons see only the
    // copy.
    EXPECT_GT(db.insert(g).getOid(), original.rbegin()->first);
    db.rollback();
  }
  const std::string back = folder.file("back.vtl");
  ASSERT_TRUE(dbCopyDatabase(server, back, counts, error)) << error;
  EXPECT_EQ(contents(back), original);
  struct stat info {};
  ASSERT_EQ(::stat(back.c_str(), &info), 0);
  // The file that the copy creates may be read and written by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A target that holds rows is refused and keeps them.
  EXPECT_FALSE(dbCopyDatabase(file, back, counts, error));
  EXPECT_NE(error.find("not empty"), std::string::npos) << error;
  EXPECT_EQ(contents(back), original);
}

// The target's inserts fail at the third row: nothing stays behind.
class FailingTarget : public dbForwardingEngine {
 public:
  using dbForwardingEngine::dbForwardingEngine;
  // Only statements whose SQL begins with the Gadget insert that names oid are wrapped; every
  // other statement passes through unchanged.
  std::unique_ptr<dbStatement> prepare(const std::string& sql) override {
    struct Statement : dbForwardingStatement {
      using dbForwardingStatement::dbForwardingStatement;
      int runs = 0;
      // runs counts the steps of this one statement; its third step reports Error instead of
      // running.
      Step step() override { return ++runs == 3 ? Step::Error : dbForwardingStatement::step(); }
    };
    auto statement = dbForwardingEngine::prepare(sql);
    if (!statement || sql.rfind("INSERT INTO \"Gadget\" (oid", 0) != 0) return statement;
    return std::make_unique<Statement>(std::move(statement));
  }
};

TEST(Copy, AFailureLeavesNothingHalfCopied) {
  TempFolder folder;
  dbDescriptorOf<Gadget>();
  const std::string file = folder.file("source.vtl");
  fill(file);
  const std::string server = databaseLocation(Engine::PostgreSQL, "");
  // Only the postgresql engine is wrapped, so the source file is read normally while the server's
  // inserts fail.
  dbSetEngineFilter([](std::unique_ptr<dbEngine> engine) -> std::unique_ptr<dbEngine> {
    if (std::string(engine->name()) != "postgresql") return engine;
    return std::make_unique<FailingTarget>(std::move(engine));
  });
  std::vector<dbTableCount> counts;
  std::string error;
  const bool copied = dbCopyDatabase(file, server, counts, error);
  // The filter is cleared right after the call, so contents() below opens the server unwrapped.
  dbSetEngineFilter(nullptr);
  EXPECT_FALSE(copied);
  EXPECT_TRUE(contents(server).empty()) << "the server holds no gadget";
  // A file made for the copy is removed again.
  const std::string target = folder.file("never.vtl");
  // This filter wraps every engine, the file target's included. The source is only read, and its
  // statements don't match the insert prefix, so only the target fails.
  dbSetEngineFilter([](std::unique_ptr<dbEngine> engine) -> std::unique_ptr<dbEngine> {
    return std::make_unique<FailingTarget>(std::move(engine));
  });
  EXPECT_FALSE(dbCopyDatabase(file, target, counts, error));
  dbSetEngineFilter(nullptr);
  EXPECT_FALSE(exists(target));
  EXPECT_FALSE(exists(target + "-journal"));
}

TEST(Copy, ABackupOfTheServerIsOneStateAndRestoresAllOrNothing) {
  TempFolder folder;
  dbDescriptorOf<Gadget>();
  const std::string server = databaseLocation(Engine::PostgreSQL, "");
  fill(server);
  const auto original = contents(server);
  dbDatabase db;
  ASSERT_TRUE(db.open("Server", server));
  const std::string snapshot = folder.file("snapshot.vtl");
  ASSERT_TRUE(dbCopyToFile(db, snapshot));
  EXPECT_TRUE(dbIsSoundFile(snapshot, {"Gadget", "Piece"}));
  EXPECT_EQ(contents(snapshot), original);
  EXPECT_EQ(dbDatabase::current(), &db) << "the program's database stays the current one";

  // A mistaken delete, then the restore brings every row back.
  dbCursor<Gadget> all(&db, dbCursorForUpdate);
  all.select();
  ASSERT_TRUE(all.removeAllSelected());
  ASSERT_TRUE(db.commit());
  std::string error;
  ASSERT_TRUE(dbReplaceFromFile(db, snapshot, error)) << error;
  EXPECT_EQ(contents(server), original);

  // A restore that fails half-way leaves the server as it was.
  dbCursor<Gadget> one(&db, dbCursorForUpdate);
  ASSERT_EQ(one.select("number = 1"), 1);
  ASSERT_TRUE(one.remove());
  ASSERT_TRUE(db.commit());
  const auto before = contents(server);
  // db is closed and opened again while the filter is set, so this connection's server engine is
  // the failing wrapper. The filter is cleared straight after, so contents() reads through a plain
  // engine.
  db.close();
  dbSetEngineFilter([](std::unique_ptr<dbEngine> engine) -> std::unique_ptr<dbEngine> {
    if (std::string(engine->name()) != "postgresql") return engine;
    return std::make_unique<FailingTarget>(std::move(engine));
  });
  const bool opened = db.open("Server", server);
  dbSetEngineFilter(nullptr);
  ASSERT_TRUE(opened);
  // Gadget 1 was removed before, so before differs from the snapshot. A restore that stopped
  // part-way would match neither before nor the snapshot, and the check below would catch it.
  EXPECT_FALSE(dbReplaceFromFile(db, snapshot, error));
  db.close();
  EXPECT_EQ(contents(server), before);
}

}  // namespace
