// Byte arrays (pictures, fonts) kept apart from their rows, on both engines:
// a database of the old shape (pictures inside the rows) is read through the
// inline column until its upgrade moves them; listing and bulk updates run
// no statement on a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fixture.h"
#include "objstore/engine.h"
#include "support/inline_bytes.h"

namespace {

// Builds a picture of 300 to 306 copies of one letter followed by the index, so each index gives
// distinct bytes. For example, i=3 gives 303 'D' characters followed by "3".
std::string pictureOf(int i) { return std::string(300 + i % 7, static_cast<char>('A' + i % 26)) + std::to_string(i); }

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Counts the statements run that name a given text (the side table, an
// inline column).
struct Counter {
  // Texts to look for inside each statement's SQL.
  std::vector<std::string> watched;
  // Each matching statement text is recorded once per watched text it contains, so a statement
  // naming both texts appears twice.
  std::vector<std::string> seen;
};

class CountingStatement : public dbForwardingStatement {
 public:
  CountingStatement(std::unique_ptr<dbStatement> target, std::string sql, Counter& counter)
      : dbForwardingStatement(std::move(target)), sql_(std::move(sql)), counter_(counter) {}
  // Only the first step after prepare or reset is checked, so a statement returning many rows
  // counts once per run, not once per row.
  Step step() override {
    if (!running_) {
      for (const std::string& text : counter_.watched) {
        if (sql_.find(text) != std::string::npos) counter_.seen.push_back(sql_);
      }
    }
    running_ = true;
    return dbForwardingStatement::step();
  }
  // Re-arms the check so that the next run of a reused statement is counted again.
  void reset() override {
    running_ = false;
    dbForwardingStatement::reset();
  }

 private:
  std::string sql_;
  Counter& counter_;
  bool running_ = false;
};

class CountingEngine : public dbForwardingEngine {
 public:
  CountingEngine(std::unique_ptr<dbEngine> target, Counter& counter)
      : dbForwardingEngine(std::move(target)), counter_(counter) {}
  // Every prepared statement is wrapped so its steps can be counted. A null result from the
  // wrapped engine is passed on as it is.
  std::unique_ptr<dbStatement> prepare(const std::string& sql) override {
    std::unique_ptr<dbStatement> statement = dbForwardingEngine::prepare(sql);
    if (!statement) return statement;
    return std::make_unique<CountingStatement>(std::move(statement), sql, counter_);
  }
  // Statements run through execute never pass through prepare, so they are matched here instead.
  bool execute(const std::string& sql) override {
    for (const std::string& text : counter_.watched) {
      if (sql.find(text) != std::string::npos) counter_.seen.push_back(sql);
    }
    return dbForwardingEngine::execute(sql);
  }

 private:
  Counter& counter_;
};

}  // namespace

// Runs on each engine through BRISKO_ON_EVERY_ENGINE at the end of the file.
class ByteArrays : public ::testing::TestWithParam<Engine> {};

TEST_P(ByteArrays, OldRowsAreReadInlineUntilTheUpgradeMovesThemAndWrittenOnesGoApart) {
  StoreFixture f(GetParam());
  ASSERT_TRUE(f.db.isOpen());
  const std::string location = f.db.fileName();
  // After the upgrade, a fresh Customer table keeps card out of its own columns and stores it in
  // the Customer$bytes side table.
  ASSERT_TRUE(upgradeSchema(f.db));
  ASSERT_FALSE(has(storedColumns(f.db, "Customer"), "card")) << "a new table has no inline byte array";
  ASSERT_TRUE(has(storedColumns(f.db, "Customer$bytes"), "bytes"));
  std::vector<db_oid> oids;
  for (int i = 0; i < 5; ++i) {
    Customer c;
    c.id = i + 1;
    c.name = "customer " + std::to_string(i + 1);
    oids.push_back(f.db.insert(c).getOid());
  }
  // Marking the single AboutConfig row as version 7 and then adding the inline card column
  // rebuilds the old file shape on top of a current table.
  dbCursor<AboutConfig> about(&f.db, dbCursorForUpdate);
  ASSERT_EQ(about.select(), 1);
  about->version = 7;
  ASSERT_TRUE(about.update());
  ASSERT_TRUE(f.db.commit());
  // Customers 1-4 hold their pictures inline, as a version-7 file does;
  // customer 5 has none.
  makeInlineBytes(f.db, "Customer", "card",
             {{oids[0], pictureOf(0)}, {oids[1], pictureOf(1)}, {oids[2], pictureOf(2)}, {oids[3], pictureOf(3)}});
  f.db.close();
  // Reopening makes the store read the altered schema afresh instead of using what it saw at
  // creation.
  ASSERT_TRUE(f.db.open(kDatabaseName, location));

  {
    dbCursor<Customer> customers(&f.db, dbCursorForUpdate);
    ASSERT_EQ(customers.select("order by id"), 5);
    // Before any upgrade, customer 1's picture comes back through the inline column.
    EXPECT_EQ(dbBytesToString(customers->card), pictureOf(0));
    // Customer 2: a picture replaced before the upgrade; 3: removed; 4: the
    // name changed, the picture never read.
    customers.next();
    dbAssignBytes(customers->card, "new picture");
    ASSERT_TRUE(customers.update());
    customers.next();
    customers->card.clear();
    ASSERT_TRUE(customers.update());
    customers.next();
    customers->name = "renamed";
    ASSERT_TRUE(customers.update());
    ASSERT_TRUE(f.db.commit());
  }
  dbCursor<Customer> customers(&f.db);
  ASSERT_EQ(customers.select("order by id"), 5);
  // Customer 4 keeps its picture although only its name was updated. Customer 5 never had one.
  const std::vector<std::string> before = {pictureOf(0), "new picture", "", pictureOf(3), ""};
  for (const std::string& expected : before) {
    EXPECT_EQ(dbBytesToString(customers->card), expected) << customers->id;
    customers.next();
  }

  // The upgrade moves the inline pictures into side rows, raises the stored version to
  // kSchemaVersion and removes the card column from Customer.
  ASSERT_TRUE(upgradeSchema(f.db));
  ASSERT_TRUE(f.db.commit());
  EXPECT_EQ(storedSchemaVersion(f.db), kSchemaVersion);
  EXPECT_FALSE(has(storedColumns(f.db, "Customer"), "card"));
  f.db.close();
  // A second reopen shows the values are read from the side rows after the move, not from what was
  // loaded before.
  ASSERT_TRUE(f.db.open(kDatabaseName, location));
  ASSERT_EQ(customers.select("order by id"), 5);
  for (const std::string& expected : before) {
    EXPECT_EQ(dbBytesToString(customers->card), expected) << customers->id;
    customers.next();
  }
  // Conditions on card still work after the move: customers 1, 2 and 4 have non-empty pictures,
  // which gives 3.
  EXPECT_EQ(customers.select("length(card) > 0"), 3);

  // Removing a customer removes its side row with it.
  dbCursor<Customer> first(&f.db, dbCursorForUpdate);
  ASSERT_EQ(first.select("id = 1"), 1);
  ASSERT_TRUE(first.remove());
  ASSERT_TRUE(f.db.commit());
  // Raw SQL through the engine counts the side rows directly. Three customers held a picture, and
  // removing customer 1 leaves 2.
  std::unique_ptr<dbStatement> count = f.db.engine()->prepare("SELECT count(*) FROM \"Customer$bytes\"");
  ASSERT_TRUE(count);
  ASSERT_EQ(count->step(), dbStatement::Step::Row);
  EXPECT_EQ(count->columnInteger(0), 2);
}

TEST_P(ByteArrays, ListingSearchingSortingAndABulkUpdateRunNoStatementOnAPicture) {
  Counter counter;
  counter.watched = {"$bytes", "\"card\""};
  // The filter is installed before the fixture opens, so the fixture's engine is the one wrapped.
  dbSetEngineFilter([&](std::unique_ptr<dbEngine> engine) -> std::unique_ptr<dbEngine> {
    return std::make_unique<CountingEngine>(std::move(engine), counter);
  });
  {
    StoreFixture f(GetParam());
    ASSERT_TRUE(f.db.isOpen());
    for (int i = 0; i < 50; ++i) {
      Customer c;
      c.id = i + 1;
      c.name = "customer " + std::to_string(i);
      c.emailSent = i % 2 == 0;
      dbAssignBytes(c.card, pictureOf(i));
      f.db.insert(c);
    }
    ASSERT_TRUE(f.db.commit());
    // The inserts wrote pictures, so the record is cleared and only statements from here on are
    // counted.
    counter.seen.clear();

    dbCursor<Customer> customers(&f.db);
    // Among "customer 0" to "customer 49", the names containing 1 are 1, 10 to 19, 21, 31 and 41,
    // which is 14.
    ASSERT_EQ(customers.select("name like '%1%' order by name desc"), 14);
    std::string names;
    do {
      names += customers->name + customers->email;
    } while (customers.next());
    // 25 matches the even-numbered customers, the only ones whose emailSent was set.
    EXPECT_EQ(f.db.setFieldOfAll<Customer>("emailSent", 0), 25);
    ASSERT_TRUE(f.db.commit());
    // gtest evaluates the streamed front() only when the expectation fails, that is, only when
    // seen is non-empty.
    EXPECT_TRUE(counter.seen.empty()) << counter.seen.front();

    // The picture is read when asked for, by a statement of its own.
    ASSERT_EQ(customers.select("id = 8"), 1);
    EXPECT_EQ(dbBytesToString(customers->card), pictureOf(7));
    // Reading the card runs exactly one statement of its own.
    EXPECT_EQ(counter.seen.size(), 1u);
  }
  // Removed after the fixture's scope closes, so engines opened later are not wrapped.
  dbSetEngineFilter(nullptr);
}

BRISKO_ON_EVERY_ENGINE(ByteArrays);
