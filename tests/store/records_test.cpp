// Records as the file keeps them: the owner relation, byte arrays read on
// first access, amounts and dates that keep their values.
#include <gtest/gtest.h>

#include "fixture.h"

// Each test gets its Engine through GetParam and builds its store on it.
class Records : public ::testing::TestWithParam<Engine> {};

// Events point to their customer by reference, while cheques only repeat the name. Removing
// customer 1 takes its three events with it, and both cheques stay.
TEST_P(Records, RemovingACustomerRemovesItsEventsButNotItsCheques) {
  StoreFixture f(GetParam());
  Customer c;
  c.id = 1;
  c.name = "Alpha";
  auto alpha = f.db.insert(c);
  c.id = 2;
  auto beta = f.db.insert(c);
  for (int i = 0; i < 3; ++i) {
    Event e;
    e.customer = alpha;
    e.title = "alpha " + std::to_string(i);
    f.db.insert(e);
  }
  Event kept;
  kept.customer = beta;
  f.db.insert(kept);
  for (int i = 0; i < 2; ++i) {
    Cheque q;
    q.customerName = "Alpha";
    f.db.insert(q);
  }
  ASSERT_TRUE(f.db.commit());

  // An update cursor, because remove needs one.
  dbCursor<Customer> customers(&f.db, dbCursorForUpdate);
  ASSERT_EQ(customers.select("id=1"), 1);
  // The owner's events array already lists the three events linked to it.
  ASSERT_EQ(customers->events.length(), 3u);
  ASSERT_TRUE(customers.remove());
  ASSERT_TRUE(f.db.commit());

  dbCursor<Event> events(&f.db);
  ASSERT_EQ(events.select(), 1);
  EXPECT_EQ(events->customer, beta);
  dbCursor<Cheque> cheques(&f.db);
  EXPECT_EQ(cheques.select("customerName='Alpha'"), 2);
  // Only beta is left after the removal.
  EXPECT_EQ(customers.select(), 1);
}

// Nothing is committed here: the cursors read rows inserted earlier in the same open database.
TEST_P(Records, OwnerArrayFollowsTheMembersInInsertionOrder) {
  StoreFixture f(GetParam());
  Customer c;
  auto owner = f.db.insert(c);
  std::vector<dbReference<Event>> inserted;
  for (int i = 0; i < 3; ++i) {
    Event e;
    e.customer = owner;
    inserted.push_back(f.db.insert(e));
  }
  dbCursor<Customer> customers(&f.db);
  ASSERT_NE(customers.at(owner), nullptr);
  EXPECT_EQ(customers->events.items(), inserted);

  // Moving an event to nobody takes it out of the array.
  dbCursor<Event> events(&f.db, dbCursorForUpdate);
  ASSERT_NE(events.at(inserted[1]), nullptr);
  // A default reference points to no customer.
  events->customer = dbReference<Customer>();
  ASSERT_TRUE(events.update());
  // Re-reading the owner picks up the array as changed by the event's update.
  customers.at(owner);
  EXPECT_EQ(customers->events.items(), (std::vector<dbReference<Event>>{inserted[0], inserted[2]}));
}

TEST_P(Records, PicturesAreReadOnFirstAccessAndKeptByUpdatesThatDidNotTouchThem) {
  StoreFixture f(GetParam());
  Customer c;
  c.name = "with card";
  // 20000 bytes, so that a partial write or a truncated read would show.
  std::string jpeg(20000, '\xAB');
  dbAssignBytes(c.card, jpeg);
  c.amount = 1234567.89;
  c.mark = 0.1;
  auto ref = f.db.insert(c);
  ASSERT_TRUE(f.db.commit());

  dbCursor<Customer> customers(&f.db, dbCursorForUpdate);
  ASSERT_NE(customers.at(ref), nullptr);
  // at() leaves the picture unread until it is accessed.
  EXPECT_FALSE(customers->card.isLoaded());
  customers->remark = "changed";
  ASSERT_TRUE(customers.update());  // the unread picture is not written
  ASSERT_TRUE(f.db.commit());

  ASSERT_NE(customers.at(ref), nullptr);
  EXPECT_EQ(customers->remark, "changed");
  // dbBytesToString reads the picture, which must still hold the bytes inserted before the update.
  // Exact double comparisons check that amount and mark keep their values.
  EXPECT_EQ(dbBytesToString(customers->card), jpeg);
  EXPECT_EQ(customers->amount, 1234567.89);
  EXPECT_EQ(customers->mark, 0.1);

  // Once cleared, the empty picture is written by the update.
  customers->card.clear();
  ASSERT_TRUE(customers.update());
  ASSERT_NE(customers.at(ref), nullptr);
  EXPECT_TRUE(customers->card.empty());
}

// Each row gets a picture of its own size and byte, so the one written to "b" shows whose bytes
// they are.
TEST_P(Records, ACopyOfAnotherRowWritesThatRowsUnreadPicture) {
  StoreFixture f(GetParam());
  Customer a, b;
  a.name = "a";
  dbAssignBytes(a.card, std::string(3000, '\x11'));
  b.name = "b";
  dbAssignBytes(b.card, std::string(2000, '\x22'));
  auto refA = f.db.insert(a);
  auto refB = f.db.insert(b);
  ASSERT_TRUE(f.db.commit());

  // Copy every field of "a", its unread picture included, over "b".
  dbCursor<Customer> source(&f.db);
  ASSERT_NE(source.at(refA), nullptr);
  // The copy still holds a's picture unread, as the next line asserts.
  Customer copy = *source.get();
  ASSERT_FALSE(copy.card.isLoaded());
  dbCursor<Customer> target(&f.db, dbCursorForUpdate);
  ASSERT_NE(target.at(refB), nullptr);
  *target.get() = copy;
  ASSERT_TRUE(target.update());
  ASSERT_TRUE(f.db.commit());

  ASSERT_NE(target.at(refB), nullptr);
  EXPECT_EQ(target->name, "a");
  EXPECT_TRUE(dbBytesToString(target->card) == std::string(3000, '\x11')) << target->card.length() << " bytes";
  ASSERT_NE(source.at(refA), nullptr);
  // The source row keeps its own picture.
  EXPECT_TRUE(dbBytesToString(source->card) == std::string(3000, '\x11'));
}

TEST_P(Records, DateStampsBeyond2038AreKept) {
  StoreFixture f(GetParam());
  Event e;
  e.alertDate = dbDateTime(2040, 7, 1);
  auto ref = f.db.insert(e);
  dbCursor<Event> events(&f.db);
  ASSERT_NE(events.at(ref), nullptr);
  // A stamp above 2^31 does not fit in a signed 32-bit count of seconds.
  EXPECT_GT(events->alertDate.stamp, std::int64_t{1} << 31);
  EXPECT_EQ(events->alertDate.year(), 2040);
  EXPECT_EQ(events->alertDate.month(), 7);
  EXPECT_EQ(events->alertDate.day(), 1);
  // transDate was never set, and it reads back as -1.0.
  EXPECT_EQ(events->transDate.stamp, -1.0);
}

BRISKO_ON_EVERY_ENGINE(Records);
