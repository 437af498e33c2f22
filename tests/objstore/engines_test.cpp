// The object store gives the same results on both engines: values kept
// exactly, every form of the query language, cursors, references, the
// owner relation, lazy byte arrays, the schema kept in step with the
// record classes, and failures that come back to the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "gadget.h"
#include "objstore/engine.h"
#include "platform/text.h"
#include "support/engines.h"
#include "support/temp_folder.h"

namespace {

// Turns UTF-8 source text into the program's narrow encoding, which is the form the store keeps
// and compares.
std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// Every test below runs once for each Engine value.
class Engines : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    dbDescriptorOf<Gadget>();
    location_ = databaseLocation(GetParam(), folder_.file("gadgets.vtl"));
    ASSERT_TRUE(db_.open("Gadgets", location_)) << db_.lastError();
    // Only the PostgreSQL engine reports itself shared, so this catches a location that opened the
    // wrong engine.
    ASSERT_EQ(db_.isShared(), GetParam() == Engine::PostgreSQL);
  }

  // Reopens the database, as the next start of the program does.
  void reopen() {
    db_.close();
    ASSERT_TRUE(db_.open("Gadgets", location_)) << db_.lastError();
  }

  dbReference<Part> part(const std::string& name) {
    Part p;
    p.name = name;
    return db_.insert(p);
  }

  // fill runs before the insert, so it can set any field. A null reference means the insert
  // failed; the test reports the database's error and goes on.
  dbReference<Gadget> gadget(const std::string& name, int4 number, std::function<void(Gadget&)> fill = nullptr) {
    Gadget g;
    g.name = name;
    g.number = number;
    if (fill) fill(g);
    dbReference<Gadget> ref = db_.insert(g);
    EXPECT_FALSE(ref.isNull()) << db_.lastError();
    return ref;
  }

  void piece(dbReference<Gadget> owner, const std::string& label, int4 weight) {
    Piece p;
    p.label = label;
    p.weight = weight;
    // Setting the gadget reference makes the piece a member of owner; this is what fills the
    // owner's pieces array.
    p.gadget = owner;
    EXPECT_FALSE(db_.insert(p).isNull());
  }

  // The names a condition selects, in the order it gives.
  std::vector<std::string> names(const dbQuery& query) {
    dbCursor<Gadget> cursor(&db_);
    cursor.select(query);
    EXPECT_FALSE(cursor.selectFailed()) << query.text() << ": " << db_.lastError();
    std::vector<std::string> found;
    for (Gadget* g = cursor.first(); g; g = cursor.next()) found.push_back(g->name);
    return found;
  }

  TempFolder folder_;
  std::string location_;
  dbDatabase db_;
};

TEST_P(Engines, EveryKindOfValueComesBackExactly) {
  std::string allBytes;
  // Holds every byte value from 0 to 255 in order, zero included, so the picture round trip covers
  // embedded zeros and high bytes.
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  struct Values {
    bool flag;
    int1 tiny;
    int2 small;
    int4 number;
    int8 big;
    double amount;
    std::string name;
    std::string picture;
    std::int64_t stamp;
  };
  // The rows test limits: the least and greatest value of each integer width, doubles such as 0.1
  // + 0.2 and 5e-324 that show any loss in the low bits, names with quotes, backslash, % and _, an
  // empty name, a 70000-byte picture, and stamps before and after 1970.
  const std::vector<Values> table = {
      {true, INT8_MIN, INT16_MIN, INT32_MIN, INT64_MIN, 1234567.89, gb("北京𠀀贸易"), allBytes, 0},
      {false, INT8_MAX, INT16_MAX, INT32_MAX, INT64_MAX, 0.1 + 0.2, "", "", 4102444800},  // 2100
      {true, -1, -1, -1, -1, -1e300, std::string("\x81\x30\x81\x30\xFE\xFE\x80", 7), std::string(70000, 'p'), -1},
      {false, 0, 0, 0, 0, 5e-324, "O'Brien \"q\" \\ %_", std::string("\x00\x01", 2), -86400},
  };
  std::vector<dbReference<Gadget>> refs;
  for (const Values& v : table) {
    refs.push_back(gadget(v.name, v.number, [&](Gadget& g) {
      g.flag = v.flag;
      g.tiny = v.tiny;
      g.small = v.small;
      g.big = v.big;
      g.amount = v.amount;
      dbAssignBytes(g.picture, v.picture);
      g.when = dbDateTime(v.stamp);
    }));
  }
  ASSERT_TRUE(db_.commit()) << db_.lastError();
  // The commit and reopen mean that every value below is read back from storage.
  reopen();
  dbCursor<Gadget> cursor(&db_);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Values& v = table[i];
    Gadget* g = cursor.at(refs[i]);
    ASSERT_NE(g, nullptr) << i;
    EXPECT_EQ(g->flag, v.flag) << i;
    EXPECT_EQ(g->tiny, v.tiny) << i;
    EXPECT_EQ(g->small, v.small) << i;
    EXPECT_EQ(g->number, v.number) << i;
    EXPECT_EQ(g->big, v.big) << i;
    EXPECT_EQ(g->amount, v.amount) << i;  // bit for bit
    EXPECT_EQ(g->name, v.name) << i;
    EXPECT_EQ(dbBytesToString(g->picture), v.picture) << i;
    EXPECT_EQ(g->when.stamp, v.stamp) << i;
  }
  // Whole numbers and reals compare in conditions at their full size.
  dbQuery big;
  // The comma form binds each value as a parameter, so INT64_MAX and 0.1 + 0.2 reach the engine at
  // full precision. Only the second row matches both.
  big = "big =", static_cast<std::int64_t>(INT64_MAX), "and amount =", 0.1 + 0.2;
  EXPECT_EQ(names(big).size(), 1u);
  // Only the third row has an amount below -1e299 (-1e300) and small equal to -1.
  EXPECT_EQ(names("amount < -1e299 and small = -1").size(), 1u);
}

TEST_P(Engines, TextsKeepTheirBytesAndSortByteForByte) {
  // GB18030 order: pinyin for common characters; ASCII before Chinese;
  // a four-byte character between; and a prefix before what extends it.
  const std::vector<std::string> inserted = {gb("张三"), gb("李四"), "abc", gb("阿"), gb("𠀀"), "ab", gb("张"), "Z",
                                             std::string("\xFE\x50", 2), gb("王五")};
  int number = 0;
  for (const std::string& name : inserted) gadget(name, ++number);
  // std::sort compares std::string byte by byte, as unsigned char, so the expected list is plain
  // byte order. The engines must give that order, not a locale's collation.
  std::vector<std::string> expected = inserted;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names("order by name"), expected);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(names("order by name desc"), expected);
  // A range over the bytes.
  dbQuery range;
  // A half-open range: names from the first bound up to, but not including, the second.
  range = "name >=", dbString(gb("李")), "and name <", dbString(gb("张")), "order by name";
  EXPECT_EQ(names(range), (std::vector<std::string>{gb("李四"), gb("王五")}));
}

TEST_P(Engines, EveryFormOfTheQueryLanguageSelectsTheSameRows) {
  const dbReference<Part> red = part("red"), blue = part("blue");
  const auto a = gadget(gb("日本商社"), 1, [&](Gadget& g) {
    g.part = red;
    g.flag = true;
    g.amount = 1.5;
    g.when = dbDateTime(2024, 2, 29, 10, 30, 15);
    dbAssignBytes(g.picture, "12345");
  });
  const auto b = gadget(gb("北京贸易公司"), 2, [&](Gadget& g) {
    g.part = blue;
    g.amount = 2.5;
    g.big = 9000000000LL;
    g.when = dbDateTime(2040, 1, 1);  // a Sunday
  });
  const auto c = gadget(gb("王氏有限公司"), 3, [&](Gadget& g) { g.amount = -3; });
  gadget("O'Brien", 4, [&](Gadget& g) {
    g.part = red;
    g.flag = true;
    g.when = dbDateTime(2024, 12, 31, 23, 59, 59);
  });
  piece(a, "bolt", 3);
  piece(a, "nut", 9);
  piece(b, "gear", 1);
  (void)c;

  const std::string japan = gb("日本商社"), beijing = gb("北京贸易公司"), wang = gb("王氏有限公司");
  struct Case {
    dbQuery query;
    std::vector<std::string> names;
  };
  dbQuery bound;
  // The string is bound, so the binding itself must quote O'Brien. Numbers 3 and 2 remain, in
  // descending order.
  bound = "number >", 1, "and name !=", dbString("O'Brien"), "order by number desc";
  dbQuery byPart;
  // A reference can be bound as a value and is compared with the stored reference.
  byPart = "part =", red, "order by number";
  // O'Brien's amount is never set, so it is 0: 1.5·2+1 and 0·2+4 both give 4. An unset date
  // reports year -1, which is why only the third gadget matches that case. A missing part sorts
  // first going up and last going down. In like, _ stands for one character: the three characters
  // between 王 and 公司 match ___, while __ matches nothing. length(name) counts stored bytes, so the
  // two six-character names give 12.
  const std::vector<Case> cases = {
      {"order by number", {japan, beijing, wang, "O'Brien"}},
      {"number = 2 or number = 3 order by number", {beijing, wang}},
      {"not (number < 3) order by number", {wang, "O'Brien"}},
      {"flag order by number", {japan, "O'Brien"}},
      {"not flag order by number", {beijing, wang}},
      {"flag = true and number > 1", {"O'Brien"}},
      {"flag = false order by number", {beijing, wang}},
      {"amount between 1 and 2.5 order by number", {japan, beijing}},
      {"amount not between 1 and 2.5 order by number", {wang, "O'Brien"}},
      {"amount * 2 + number = 4 order by number", {japan, "O'Brien"}},
      {"-amount = 3", {wang}},
      {"big > 8999999999", {beijing}},
      {"name like '%" + gb("本") + "%'", {japan}},
      {"name like '%" + gb("公司") + "'" + " order by number", {beijing, wang}},
      {"name like '" + gb("王") + "___" + gb("公司") + "'", {wang}},
      {"name like '" + gb("王") + "__" + gb("公司") + "'", {}},
      {"name not like '%" + gb("公司") + "' order by number", {japan, "O'Brien"}},
      {"name like 'O''%'", {"O'Brien"}},
      {"name = " + dbQuoted("O'Brien"), {"O'Brien"}},
      {"part.name = 'red' order by number", {japan, "O'Brien"}},
      {"part = null", {wang}},
      {"part != null order by number desc", {"O'Brien", beijing, japan}},
      {"part is null", {wang}},
      {"order by part.name, number", {wang, beijing, japan, "O'Brien"}},
      {"order by part.name desc, number", {japan, "O'Brien", beijing, wang}},
      {"when.year = 2024 order by number", {japan, "O'Brien"}},
      {"when.year = 2024 and when.month = 2 and when.day = 29", {japan}},
      {"when.dayOfWeek = 1", {beijing}},
      {"when.dayOfYear = 366", {"O'Brien"}},
      {"when.hour = 10 and when.minute = 30 and when.second = 15", {japan}},
      {"when.year = -1 order by number", {wang}},
      {"when.stamp > 0 order by when.stamp desc", {beijing, "O'Brien", japan}},
      {"length(pieces) = 2", {japan}},
      {"length(picture) = 5", {japan}},
      {"length(name) = 12 order by number", {beijing, wang}},
      {"exists i: (pieces[i].weight > 5)", {japan}},
      {"exists i: (pieces[i].label = 'gear' or pieces[i].weight = 3) order by number", {japan, beijing}},
      {bound, {wang, beijing}},
      {byPart, {japan, "O'Brien"}},
  };
  // The query text goes with each failure, so it is clear which form the engine got wrong.
  for (const Case& test : cases) EXPECT_EQ(names(test.query), test.names) << test.query.text();
}

TEST_P(Engines, StructureMethodsAgreeWithTheirOwnCode) {
  // Midnights, month ends, leap days, summer-time days, before 1970, after 2038.
  const std::vector<dbDateTime> dates = {dbDateTime(2024, 2, 29), dbDateTime(2023, 12, 31, 23, 59, 59),
                                         dbDateTime(1969, 7, 20, 20, 17, 40), dbDateTime(2024, 3, 31, 2, 30),
                                         dbDateTime(2024, 10, 27, 2, 30), dbDateTime(2100, 1, 1),
                                         dbDateTime(1970, 1, 1), dbDateTime(2041, 6, 15, 12)};
  for (std::size_t i = 0; i < dates.size(); ++i) {
    gadget("d" + std::to_string(i), static_cast<int4>(i), [&](Gadget& g) { g.when = dates[i]; });
  }
  const dbStructDescriptor& type = dbStructDescriptorOf<dbDateTime>();
  for (std::size_t i = 0; i < dates.size(); ++i) {
    for (const auto& method : type.methods) {
      dbQuery query;
      // method.call works out the C++ value for dates[i], and number = i pins the row. One match
      // therefore means the engine's own version of that method gave the same value for that date.
      query = "number =", static_cast<int>(i), ("and when." + method.name + " ="), method.call(&dates[i]);
      EXPECT_EQ(names(query).size(), 1u) << query.text();
    }
  }
}

TEST_P(Engines, CursorsMoveUpdateAndRemove) {
  for (int i = 1; i <= 5; ++i) gadget("g" + std::to_string(i), i);
  dbCursor<Gadget> cursor(&db_, dbCursorForUpdate);
  // Positions count from 0 in the descending order: position 0 is number 5 and position 3 is
  // number 2. Position 5 does not exist among five rows, so the call fails.
  ASSERT_EQ(cursor.select("order by number desc"), 5);
  EXPECT_EQ(cursor->number, 5);
  ASSERT_TRUE(cursor.gotoPosition(3));
  EXPECT_EQ(cursor->number, 2);
  EXPECT_FALSE(cursor.gotoPosition(5));
  cursor->name = "two";
  ASSERT_TRUE(cursor.update());
  {
    // A window keeps the version after its save and names it at the next.
    dbCursor<Gadget> again(&db_);
    ASSERT_NE(again.at(dbReference<Gadget>(cursor.currentOid())), nullptr);
    EXPECT_EQ(cursor.currentVersion(), again.currentVersion()) << "the version written is the one stored";
    EXPECT_EQ(again.currentVersion() == 0, GetParam() == Engine::SQLite) << "a file keeps no count";
  }
  ASSERT_TRUE(cursor.remove());  // 2 goes; 1 becomes current
  EXPECT_EQ(cursor->number, 1);
  ASSERT_TRUE(db_.commit());
  EXPECT_EQ(names("order by number"), (std::vector<std::string>{"g1", "g3", "g4", "g5"}));
  // Returns the number of rows written: all 4 the first time and none the second, because each
  // already holds 1.
  EXPECT_EQ(db_.setFieldOfAll<Gadget>("flag", 1), 4);
  EXPECT_EQ(db_.setFieldOfAll<Gadget>("flag", 1), 0) << "rows that hold it already are not written";
  ASSERT_EQ(cursor.select("number > 3"), 2);
  // The removal is not committed, so the rollback brings both rows back.
  ASSERT_TRUE(cursor.removeAllSelected());
  ASSERT_TRUE(db_.rollback());
  EXPECT_EQ(names("order by number").size(), 4u) << "a rollback undoes the removal";
  dbCursor<Gadget> viewOnly(&db_);
  ASSERT_EQ(viewOnly.select(), 4);
  // A cursor opened without dbCursorForUpdate refuses to write.
  EXPECT_FALSE(viewOnly.update());
}

// A long list counts its rows by their identifiers first and reads them in
// pieces by identifier later: the identifiers come in the condition's order,
// the rows of any set of identifiers come back, and identifiers of rows that
// are gone are skipped.
TEST_P(Engines, RowsAreSelectedByIdentifierInPieces) {
  std::vector<db_oid> inserted;
  // Numbers run from 1200 down to 1, so inserted[k] holds number 1200-k and name "g" followed by
  // k. Number 101 is inserted[1099].
  for (int i = 0; i < 1200; ++i) inserted.push_back(gadget("g" + std::to_string(i), 1200 - i).getOid());
  ASSERT_TRUE(db_.commit());

  dbCursor<Gadget> cursor(&db_);
  std::vector<db_oid> oids;
  ASSERT_TRUE(cursor.selectIdentifiers(dbQuery("number > 100 order by number"), oids));
  ASSERT_EQ(oids.size(), 1100u);
  EXPECT_EQ(oids.front(), inserted[1099]);  // number 101
  EXPECT_EQ(oids.back(), inserted[0]);      // number 1200
  EXPECT_EQ(cursor.getNumberOfRecords(), 0);  // no row was read

  {
    dbCursor<Gadget> gone(&db_, dbCursorForUpdate);
    ASSERT_NE(gone.at(dbReference<Gadget>(oids[5])), nullptr);
    ASSERT_TRUE(gone.remove());
    ASSERT_TRUE(db_.commit());
  }
  // More identifiers than one statement takes, one of them of a removed row
  // (the sixth: number 106).
  ASSERT_EQ(cursor.selectOids(oids), 1099);
  std::vector<int> numbers;
  for (Gadget* g = cursor.first(); g; g = cursor.next()) {
    // Name and number must belong to the same row, so rows read across several statements are
    // never mixed.
    EXPECT_EQ(g->name, "g" + std::to_string(1200 - g->number));
    numbers.push_back(g->number);
  }
  // Only which rows came back is checked, not their order, so the numbers are sorted first.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers.front(), 101);
  EXPECT_EQ(numbers.back(), 1200);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 106), 0);  // the removed one

  // An unfinished condition fails and leaves oids empty, not holding the earlier 1100.
  EXPECT_FALSE(cursor.selectIdentifiers(dbQuery("number >"), oids));
  EXPECT_TRUE(oids.empty());
}

TEST_P(Engines, OwnerArraysAndPicturesAreReadWhenFirstUsed) {
  const std::string picture(300000, '\xA5');
  const auto owner = gadget("owner", 1, [&](Gadget& g) { dbAssignBytes(g.picture, picture); });
  piece(owner, "a", 1);
  piece(owner, "b", 2);
  const auto other = gadget("other", 2);
  piece(other, "c", 3);
  ASSERT_TRUE(db_.commit());

  dbCursor<Gadget> cursor(&db_, dbCursorForUpdate);
  ASSERT_EQ(cursor.select("number = 1"), 1);
  // Neither the picture nor the member array has been read yet. The update below must keep them as
  // they are stored and not overwrite them with empty values.
  EXPECT_FALSE(cursor->picture.isLoaded());
  EXPECT_FALSE(cursor->pieces.isLoaded());
  cursor->amount = 7;
  ASSERT_TRUE(cursor.update());  // the unread picture is kept as stored
  ASSERT_TRUE(db_.commit());
  ASSERT_EQ(cursor.select("number = 1"), 1);
  EXPECT_EQ(cursor->amount, 7);
  EXPECT_EQ(dbBytesToString(cursor->picture), picture);
  ASSERT_EQ(cursor->pieces.length(), 2u);

  // A copy of the row inserted elsewhere carries the picture it never read.
  ASSERT_EQ(cursor.select("number = 1"), 1);
  // The picture is still unread when the row is copied. The copy's insert must still store all
  // 300000 bytes, as checked at the end of the test.
  Gadget copy = *cursor.get();
  copy.number = 3;
  ASSERT_FALSE(db_.insert(copy).isNull());

  // Removing the owner removes its members, and only those.
  ASSERT_EQ(cursor.select("number = 1"), 1);
  // The owner's pieces a and b go with it. Only c, the piece of the other gadget, remains.
  ASSERT_TRUE(cursor.remove());
  ASSERT_TRUE(db_.commit());
  dbCursor<Piece> pieces(&db_);
  ASSERT_EQ(pieces.select(), 1);
  EXPECT_EQ(pieces->label, "c");
  ASSERT_EQ(cursor.select("number = 3"), 1);
  EXPECT_EQ(dbBytesToString(cursor->picture), picture);
}

TEST_P(Engines, SchemaFollowsTheRecordClassesAndKeepsColumnsItDoesNotKnow) {
  gadget("kept", 1, [](Gadget& g) { g.amount = 4.5; });
  ASSERT_TRUE(db_.commit());
  // A column another version wrote, and one of ours that a file lacks.
  dbEngine& engine = *db_.engine();
  // future is a column no record class has, with a default; big is dropped, so the class now has a
  // field the table lacks.
  const std::string text = GetParam() == Engine::SQLite ? "TEXT" : "bytea";
  ASSERT_TRUE(engine.execute("ALTER TABLE \"Gadget\" ADD COLUMN \"future\" " + text + " DEFAULT 'later'"));
  ASSERT_TRUE(engine.execute("ALTER TABLE \"Gadget\" DROP COLUMN \"big\"")) << engine.lastError();
  reopen();
  std::vector<std::string> columns;
  ASSERT_TRUE(db_.engine()->columnsOf("Gadget", columns));
  EXPECT_NE(std::find(columns.begin(), columns.end(), "future"), columns.end());
  EXPECT_NE(std::find(columns.begin(), columns.end(), "big"), columns.end()) << "added again at open";

  dbCursor<Gadget> cursor(&db_, dbCursorForUpdate);
  ASSERT_EQ(cursor.select(), 1);
  // The big column, added again, reads as 0 for the existing row.
  EXPECT_EQ(cursor->big, 0);
  EXPECT_EQ(cursor->amount, 4.5);
  cursor->big = 12;
  ASSERT_TRUE(cursor.update());
  ASSERT_TRUE(db_.commit());
  // After the update, the unknown column keeps its default and big holds the value written, so an
  // update writes the class's columns without clearing the others.
  dbStatement* read = db_.prepare("SELECT \"future\", \"big\" FROM \"Gadget\"");
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->step(), dbStatement::Step::Row);
  EXPECT_EQ(read->columnBytes(0), "later");
  EXPECT_EQ(read->columnInteger(1), 12);
  read->reset();
}

TEST_P(Engines, InvalidConditionsSelectNothingAndFailuresComeBack) {
  gadget("one", 1);
  ASSERT_TRUE(db_.commit());
  dbCursor<Gadget> cursor(&db_);
  // Each condition is wrong in its own way: a text compared with a number, an unknown field, a
  // number compared with text, an empty order by, a path past a text field, and like with a
  // number.
  for (const char* bad : {"name = 1", "nothing = 1", "number = 'x'", "order by", "part.name.x = 1", "name like 1"}) {
    EXPECT_EQ(cursor.select(bad), 0) << bad;
    EXPECT_TRUE(cursor.selectFailed()) << bad;
  }
  // The database goes on after them.
  EXPECT_EQ(cursor.select(), 1);
  EXPECT_TRUE(db_.commit());
}

// A statement that fails on its n-th run: the object store rolls back,
// says so, and keeps every committed row.
class FailingStatement : public dbForwardingStatement {
 public:
  FailingStatement(std::unique_ptr<dbStatement> target, bool fail)
      : dbForwardingStatement(std::move(target)), fail_(fail) {}
  // fail_ is fixed when the statement is prepared: Gadget inserts fail on every step, and all
  // other statements run normally.
  Step step() override { return fail_ ? Step::Error : dbForwardingStatement::step(); }

 private:
  bool fail_;
};

class FailingInserts : public dbForwardingEngine {
 public:
  using dbForwardingEngine::dbForwardingEngine;
  std::unique_ptr<dbStatement> prepare(const std::string& sql) override {
    auto statement = dbForwardingEngine::prepare(sql);
    if (!statement) return statement;
    return std::make_unique<FailingStatement>(std::move(statement), sql.rfind("INSERT INTO \"Gadget\"", 0) == 0);
  }
};

TEST_P(Engines, AFailingCallRollsBackAndKeepsWhatWasCommitted) {
  gadget("committed", 1);
  ASSERT_TRUE(db_.commit());
  db_.close();
  dbSetEngineFilter([](std::unique_ptr<dbEngine> engine) -> std::unique_ptr<dbEngine> {
    return std::make_unique<FailingInserts>(std::move(engine));
  });
  // The database is opened while the filter is set, so this connection's engine is wrapped. The
  // filter is cleared at once, so reopen later gets the plain engine.
  const bool opened = db_.open("Gadgets", location_);
  dbSetEngineFilter(nullptr);
  ASSERT_TRUE(opened);
  dbCursor<Gadget> cursor(&db_, dbCursorForUpdate);
  ASSERT_EQ(cursor.select(), 1);
  cursor->name = "changed";
  // An update is not an insert, so it is not wrapped and succeeds.
  ASSERT_TRUE(cursor.update());
  Gadget g;
  g.name = "never";
  EXPECT_TRUE(db_.insert(g).isNull());
  EXPECT_FALSE(db_.lastError().empty());
  EXPECT_FALSE(db_.commit()) << "the update before the failed insert is not committed alone";
  reopen();
  // An empty condition selects every row. Only the committed row comes back, under its first name,
  // because the failed insert took the update with it.
  EXPECT_EQ(names(""), (std::vector<std::string>{"committed"}));
}

// A path through references follows every link, from the selected row
// (the referenced rows joined once, whichever parts of the condition and
// order use them) and from a member row of an exists; a reference without a
// target matches no test and sorts as a null, and no row comes twice.
TEST_P(Engines, PathsThroughReferencesFollowEveryLink) {
  const dbReference<Part> red = part("red"), blue = part("blue");
  const auto a = gadget("a", 1, [&](Gadget& g) { g.part = red; });
  const auto b = gadget("b", 2, [&](Gadget& g) { g.part = blue; });
  const auto c = gadget("c", 3);  // no part
  piece(a, "a1", 1);
  piece(a, "a2", 2);
  piece(b, "b1", 3);
  piece(c, "c1", 4);
  Piece loose;
  loose.label = "loose";  // no gadget
  // The loose piece belongs to no gadget. Tests along the gadget path must treat it as a null.
  ASSERT_FALSE(db_.insert(loose).isNull());

  // Each condition is run twice: once for full rows and once for identifiers only. Equal counts
  // show that joining along the references made no row appear twice in either form.
  auto labels = [&](const char* condition) {
    dbCursor<Piece> cursor(&db_);
    cursor.select(condition);
    EXPECT_FALSE(cursor.selectFailed()) << condition << ": " << db_.lastError();
    std::vector<std::string> found;
    for (Piece* p = cursor.first(); p; p = cursor.next()) found.push_back(p->label);
    std::vector<db_oid> oids;
    EXPECT_TRUE(cursor.selectIdentifiers(dbQuery(condition), oids)) << condition;
    EXPECT_EQ(oids.size(), found.size()) << condition << ": identifiers and rows differ";
    return found;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(labels("gadget.part.name = 'red' order by label"), (Names{"a1", "a2"}));
  EXPECT_EQ(labels("gadget.name = 'a' and gadget.number = 1 and gadget.part.name = 'red' order by label"),
            (Names{"a1", "a2"}));
  EXPECT_EQ(labels("gadget.part.name != 'red' order by label"), (Names{"b1"}));
  // c1's gadget has no part and loose has no gadget; both count as null.
  EXPECT_EQ(labels("gadget.part = null order by label"), (Names{"c1", "loose"}));
  // Going down, the parts with names come first (red, then blue), and the null paths of c1 and
  // loose come last. Going up, in the next case, they come first.
  EXPECT_EQ(labels("order by gadget.part.name desc, label"), (Names{"a1", "a2", "b1", "c1", "loose"}));
  EXPECT_EQ(labels("order by gadget.part.name, gadget.number desc, label"), (Names{"c1", "loose", "b1", "a1", "a2"}));
  // The sums are a1 1+1=2, a2 1+2=3, b1 2+3=5 and c1 3+4=7. Only b1 matches either side of the or,
  // and it comes back once.
  EXPECT_EQ(labels("gadget.number + weight = 5 or gadget.part.name = 'blue' order by label"), (Names{"b1"}));

  const std::vector<std::string> both = {"a", "b"};
  EXPECT_EQ(names("exists i: (pieces[i].gadget.part.name = 'red')"), (Names{"a"}));
  EXPECT_EQ(names("exists i: (pieces[i].weight > 1 and part.name = 'red')"), (Names{"a"}));
  EXPECT_EQ(names("part.name = 'red' or exists i: (pieces[i].weight = 3) order by number"), both);
}

// A cursor told which fields to read reads those (a structure with all its
// parts), leaves the others as a new record has them, still reads byte
// arrays and members on access, and refuses to write a row back.
TEST_P(Engines, CursorsReadOnlyTheFieldsAskedFor) {
  const dbReference<Part> red = part("red");
  const auto owner = gadget("owner", 7, [&](Gadget& g) {
    g.part = red;
    g.amount = 2.5;
    g.when = dbDateTime(2024, 2, 29, 10, 30);
    dbAssignBytes(g.picture, "bytes");
  });
  piece(owner, "p", 1);
  ASSERT_TRUE(db_.commit());

  dbCursor<Gadget> cursor(&db_, dbCursorForUpdate);
  // The call fails as a whole when any name is unknown.
  EXPECT_FALSE(cursor.setFieldsRead({"name", "nothing"}));
  ASSERT_TRUE(cursor.setFieldsRead({"name", "when"}));
  // Both ways of selecting must honour the field list: by condition, and by identifiers.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      ASSERT_EQ(cursor.select("number = 7"), 1);
    } else {
      ASSERT_EQ(cursor.selectOids({owner.getOid()}), 1);
    }
    EXPECT_EQ(cursor->name, "owner");
    EXPECT_EQ(cursor->when.stamp, dbDateTime(2024, 2, 29, 10, 30).stamp);
    // Fields not asked for keep the values of a new record: zero, and a null reference.
    EXPECT_EQ(cursor->number, 0) << "not asked for";
    EXPECT_EQ(cursor->amount, 0);
    EXPECT_TRUE(cursor->part.isNull());
    EXPECT_EQ(dbBytesToString(cursor->picture), "bytes");
    EXPECT_EQ(cursor->pieces.length(), 1u);
  }
  cursor->name = "renamed";
  EXPECT_FALSE(cursor.update()) << "would write the fields it never read";
  // Removing needs no field values, so it is allowed; the rollback undoes it.
  EXPECT_TRUE(cursor.remove());
  ASSERT_TRUE(db_.rollback());

  // An empty list reads every field again, so an update is allowed once more.
  ASSERT_TRUE(cursor.setFieldsRead({}));
  ASSERT_EQ(cursor.select("number = 7"), 1);
  EXPECT_EQ(cursor->amount, 2.5);
  EXPECT_EQ(cursor->part, red);
  cursor->name = "renamed";
  EXPECT_TRUE(cursor.update());
}

BRISKO_ON_EVERY_ENGINE(Engines);

}  // namespace
