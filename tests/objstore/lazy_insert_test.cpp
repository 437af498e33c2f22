// Inserting a copy of a row whose byte array was never read: the insert must
// read the array before it prepares its own statement. Reading it prepares a
// statement too, and when that one fills the statement cache, the cache is
// emptied; an INSERT statement prepared before it would be gone.
#include <gtest/gtest.h>

#include "note.h"
#include "support/temp_folder.h"

namespace {
// A condition whose SQL differs for every i below 1296: four comparisons,
// each operator chosen by one base-6 digit of i.
std::string fillerCondition(int i) {
  static const char* const operators[] = {"=", "!=", "<", "<=", ">", ">="};
  std::string condition;
  for (int digit = 0; digit < 4; ++digit, i /= 6) {
    if (digit) condition += " and ";
    condition += std::string("number") + operators[i % 6] + "0";
  }
  return condition;
}
}  // namespace

TEST(LazyInsert, CopyOfAnUnreadPictureKeepsItsBytesWhateverTheStatementCacheHolds) {
  TempFolder folder;
  const std::string path = folder.file("notes.vtl");
  dbDescriptorOf<Note>();
  const std::string picture(5000, '\x5A');
  {
    dbDatabase db;
    ASSERT_TRUE(db.open("Notes", path));
    Note note;
    note.number = 1;
    dbAssignBytes(note.blob, picture);
    db.insert(note);
    ASSERT_TRUE(db.commit());
  }
  // Each round fills the cache with a different number of distinct
  // statements, so one round has it full right when the copy is inserted.
  const int rounds = 300;
  for (int filler = 0; filler < rounds; ++filler) {
    dbDatabase db;
    ASSERT_TRUE(db.open("Notes", path));
    dbCursor<Note> notes(&db);
    ASSERT_EQ(notes.select("number=1"), 1);
    Note copy = *notes.get();
    ASSERT_FALSE(copy.blob.isLoaded());
    for (int i = 0; i < filler; ++i) {
      dbCursor<Note> other(&db);
      other.select(fillerCondition(i));
    }
    copy.number = 2;
    ASSERT_FALSE(db.insert(copy).isNull()) << filler;
    ASSERT_TRUE(db.commit()) << filler;
  }
  dbDatabase db;
  ASSERT_TRUE(db.open("Notes", path));
  dbCursor<Note> copies(&db);
  ASSERT_EQ(copies.select("number=2"), rounds);
  do {
    ASSERT_EQ(dbBytesToString(copies->blob), picture);
  } while (copies.next());
}
