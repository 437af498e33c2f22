// Positions in a selection: the cursors the lists use to map a row of a
// window to a row of the file.
#include <gtest/gtest.h>

#include "fixture.h"

// Each test gets its Engine through GetParam and builds its store on it.
class Cursor : public ::testing::TestWithParam<Engine> {};

namespace {
// Inserts in the order e, c, a, d, b, so insertion order differs from name order; refs keeps
// insertion order, so refs[1] is "c" and refs[2] is "a".
struct FiveCategories : StoreFixture {
  std::vector<dbReference<Category>> refs;
  explicit FiveCategories(Engine engine) : StoreFixture(engine) {
    for (const char* name : {"e", "c", "a", "d", "b"}) {
      Category c;
      c.name = name;
      refs.push_back(db.insert(c));
    }
  }
};
}  // namespace

TEST_P(Cursor, PositionsFollowTheOrderingAndStopAtTheEnds) {
  FiveCategories f(GetParam());
  vortlCursor<Category> cursor(dbCursorForUpdate, &f.db);
  // select returns the number of selected rows and leaves the cursor on the first of them,
  // position 0.
  ASSERT_EQ(cursor.select("order by name"), 5);
  EXPECT_EQ(cursor.getPosition(), 0);
  EXPECT_EQ(cursor->name, "a");
  // At position 0 gotoPrev fails and does not move; at the last row gotoNext fails the same way.
  EXPECT_FALSE(cursor.gotoPrev());
  EXPECT_EQ(cursor.getPosition(), 0);

  ASSERT_NE(cursor.atPosition(4), nullptr);
  EXPECT_EQ(cursor->name, "e");
  EXPECT_FALSE(cursor.gotoNext());
  EXPECT_EQ(cursor.getPosition(), 4);
  // Valid positions run from 0 to count - 1; an out-of-range atPosition returns null and leaves
  // the position where it was.
  EXPECT_EQ(cursor.atPosition(5), nullptr) << "a position equal to the count";
  EXPECT_EQ(cursor.getPosition(), 4);
  EXPECT_TRUE(cursor.gotoPrev());
  EXPECT_EQ(cursor.getPosition(), 3);
  EXPECT_EQ(cursor.get()->name, "d");

  // first() and next() move the cursor as well as returning the record, so next() lands on
  // position 1.
  EXPECT_TRUE(cursor.gotoFirst());
  EXPECT_EQ(cursor.getPosition(), 0);
  EXPECT_EQ(cursor.first()->name, "a");
  EXPECT_EQ(cursor.next()->name, "b");
  EXPECT_EQ(cursor.getPosition(), 1);
}

TEST_P(Cursor, SeekFindsSelectedRowsOnly) {
  FiveCategories f(GetParam());
  vortlCursor<Category> cursor(dbCursorViewOnly, &f.db);
  // Descending names above 'a' give e, d, c, b, so "c" sits at position 2.
  ASSERT_EQ(cursor.select("name > 'a' order by name desc"), 4);
  Category* found = cursor.seek(f.refs[1]);  // "c"
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, "c");
  EXPECT_EQ(cursor.getPosition(), 2);
  EXPECT_EQ(cursor.currentId(), f.refs[1]);
  // seek only finds rows in the current selection: "a" exists but was filtered out, and 9999 was
  // never inserted.
  EXPECT_EQ(cursor.seek(f.refs[2]), nullptr) << "\"a\" is not selected";
  EXPECT_EQ(cursor.seek(dbReference<Category>(9999)), nullptr);
}

// The loop stores odd i as "same", so refs 1, 3 and 5 are the selected rows; all keys are equal,
// so the expected order is insertion order.
TEST_P(Cursor, EqualKeysKeepOneOrderFromSelectToSelect) {
  StoreFixture f(GetParam());
  std::vector<dbReference<Category>> refs;
  for (int i = 0; i < 6; ++i) {
    Category c;
    c.name = i % 2 ? "same" : "other";
    refs.push_back(f.db.insert(c));
  }
  vortlCursor<Category> cursor(dbCursorViewOnly, &f.db);
  ASSERT_EQ(cursor.select("name='same' order by name desc"), 3);
  std::vector<dbReference<Category>> order;
  // A do-while because select already stands on the first row; next() returns null after the last
  // one and ends the loop.
  do order.push_back(cursor.currentId());
  while (cursor.next());
  EXPECT_EQ(order, (std::vector<dbReference<Category>>{refs[1], refs[3], refs[5]}));
}

TEST_P(Cursor, RemoveMovesToTheNextRowAndRemoveAllEmptiesTheSelection) {
  FiveCategories f(GetParam());
  vortlCursor<Category> cursor(dbCursorForUpdate, &f.db);
  ASSERT_EQ(cursor.select("order by name"), 5);
  // Sorted a, b, c, d, e: removing position 1 ("b") lands on "c", leaving a, c, d, e, where
  // position 3 is "e".
  cursor.atPosition(1);
  ASSERT_TRUE(cursor.remove());
  EXPECT_EQ(cursor->name, "c");
  EXPECT_EQ(cursor.getNumberOfRecords(), 4);
  cursor.atPosition(3);
  ASSERT_TRUE(cursor.remove());
  EXPECT_EQ(cursor->name, "d") << "after the last row the previous one";

  // Of a, c and d, only c and d match; removing them leaves "a" as the single row in the table.
  ASSERT_EQ(cursor.select("name >= 'c'"), 2);
  ASSERT_TRUE(cursor.removeAllSelected());
  EXPECT_TRUE(cursor.isEmpty());
  EXPECT_EQ(cursor.current(), nullptr);
  ASSERT_EQ(cursor.select(), 1);
  EXPECT_EQ(cursor->name, "a");
}

// A view-only cursor returns false from update and remove. A read on an empty selection yields a
// record with an empty name. Both report on stderr, so the captured text must not be empty. The
// last select shows the cursor still works afterwards.
TEST_P(Cursor, ViewOnlyCursorRefusesToWriteAndEmptyCursorRefusesToRead) {
  FiveCategories f(GetParam());
  vortlCursor<Category> cursor(dbCursorViewOnly, &f.db);
  ASSERT_EQ(cursor.select("name='a'"), 1);
  cursor->name = "z";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(cursor.update());
  EXPECT_FALSE(cursor.remove());
  EXPECT_EQ(cursor.select("name='nothing'"), 0);
  EXPECT_EQ(cursor.get()->name, "");  // reported, not a crash
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
  EXPECT_EQ(cursor.select("name='a'"), 1);
}

BRISKO_ON_EVERY_ENGINE(Cursor);
