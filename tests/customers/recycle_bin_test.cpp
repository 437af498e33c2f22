// The recycle bin: the delete command moves customers there with their
// events, restore gives them back field for field, erase and the start-up
// cut-off let them go.
#include "customer_fixture.h"
#include "customers/customer_commands.h"
#include "customers/recycle_bin.h"
#include "record_fields.h"
#include "store/bin_records.h"

namespace {

using RecycleBin = CustomerDatabase;

// A customer with every field set, the picture and references included.
Customer fullCustomer(vortlDatabase& db, int4 id, const char* name) {
  // Fields are filled with non-ASCII text, a CRLF remark, a fraction and a binary card, so a
  // restore that drops or alters any kind of value shows up in the field-by-field comparison.
  Customer c;
  c.id = id;
  c.name = narrow(name);
  c.address1 = narrow("九龙弥敦道 1 号");
  c.address2 = "Flat B";
  c.address3 = narrow("香港");
  c.person = narrow("陈大文");
  c.telephone = "2345 6789";
  c.mobile = "9123 4567";
  c.fax = "2345 0000";
  c.remark = "line one\r\nline two";
  c.email = std::string(name).empty() ? "" : "chan" + std::to_string(id) + "@example.com";
  c.website = "www.example.com";
  c.amount = 1234567.89;
  c.mark = 12.5;
  // The length 7 is passed so the string keeps the zero byte in the middle instead of stopping at
  // it.
  const std::string picture("\xFF\xD8\x00\x01\x02\xFF\xD9", 7);
  dbAssignBytes(c.card, picture);
  // The first category and type are taken if any exist; with none, the fields keep their defaults.
  dbCursor<Category> categories(dbCursorViewOnly, &db);
  if (categories.select() > 0) c.category = categories.currentId();
  dbCursor<CustomerType> types(dbCursorViewOnly, &db);
  if (types.select() > 0) c.type = types.currentId();
  c.chequeSetup = dbReference<ChequeSetup>(41);
  c.envelopeSetup = dbReference<EnvelopeSetup>(42);
  c.receiptSetup = dbReference<ReceiptSetup>(43);
  c.chequeBack = narrow("背面");
  c.emailSent = true;
  c.birthMonth = 2;
  c.birthDay = 29;
  return c;
}

// Each n gives a distinct date and alert time, and status cycles through n % 4, so n = 9 gives
// status 1.
Event fullEvent(const dbReference<Customer>& owner, int n) {
  Event e;
  e.customer = owner;
  e.transDate = vortlTDateTime(45000.25 + n);
  e.description = narrow("第") + std::to_string(n) + "\r\n" + narrow("内容");
  e.status = static_cast<int1>(n % 4);
  e.title = "title " + std::to_string(n);
  e.alertDate = dbDateTime(1700000000 + n);
  return e;
}

// The stored customer with the picture read, and its events in order.
struct Stored {
  Customer customer;
  std::vector<Event> events;
};

Stored stored(vortlDatabase& db, const dbReference<Customer>& ref) {
  Stored s;
  dbCursor<Customer> customers(dbCursorViewOnly, &db);
  // When the reference finds no row, the returned customer stays default-constructed.
  if (const Customer* row = customers.at(ref)) {
    (void)row->card.size();
    s.customer = *row;
  }
  dbCursor<Event> events(dbCursorViewOnly, &db);
  dbQuery query;
  // The query binds ref, so only this customer's events are collected.
  query = "customer=", ref;
  if (events.select(query) > 0)
    for (Event* e = events.get(); e; e = events.next()) s.events.push_back(*e);
  db.commit();
  return s;
}

std::vector<db_oid> binEntries(vortlDatabase& db) {
  std::vector<db_oid> oids;
  dbCursor<DeletedCustomer> entries(dbCursorViewOnly, &db);
  // select() leaves the cursor on the first row, hence the do-while; an empty bin returns an empty
  // vector.
  if (entries.select() > 0)
    do oids.push_back(entries.currentOid());
    while (entries.next());
  db.commit();
  return oids;
}

TEST(RecycleBinTables, HoldEveryColumnOfTheRowsTheyKeep) {
  // A field added to Customer or Event must be added to the bin too, or a
  // restore would lose it.
  std::vector<std::string> customer = columnLayout<Customer>();
  std::vector<std::string> deleted = columnLayout<DeletedCustomer>();
  // Each bin table must begin with the live table's columns in the same order; cutting to that
  // length ignores whatever follows, and a shorter bin table is padded with empty names and fails.
  deleted.resize(customer.size());
  EXPECT_EQ(deleted, customer);
  std::vector<std::string> event = columnLayout<Event>();
  std::vector<std::string> deletedEvent = columnLayout<DeletedEvent>();
  deletedEvent.resize(event.size());
  EXPECT_EQ(deletedEvent, event);
}

TEST_F(RecycleBin, DeleteThenRestoreGivesBackTheCustomerAndItsEventsFieldForField) {
  const dbReference<Customer> ref = db().insert(fullCustomer(db(), 7, "东方贸易"));
  const dbReference<Customer> other = db().insert(fullCustomer(db(), 8, "Other"));
  // Three events belong to ref and one to other, so the delete must take only the chosen
  // customer's events.
  for (int n = 0; n < 3; ++n) db().insert(fullEvent(ref, n));
  db().insert(fullEvent(other, 9));
  ASSERT_TRUE(db().commit());
  const Stored before = stored(db(), ref);
  ASSERT_EQ(before.events.size(), 3u);

  DialogScript script;
  // One yes answers the single confirmation the delete asks.
  script.answers = {true};
  EXPECT_TRUE(deleteCustomers(db(), {ref.getOid()}, nullptr).refill);
  EXPECT_EQ(script.questions, std::vector<QString>{"删除1个资料吗?"});
  // Gone from everything that reads customers and events.
  EXPECT_EQ(count<Customer>(), 1);
  EXPECT_EQ(count<Event>(), 1);
  const std::vector<db_oid> entries = binEntries(db());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(count<DeletedEvent>(), 3);

  int4 number = 0;
  dbReference<Customer> restored;
  ASSERT_TRUE(restoreFromBin(db(), entries[0], &number, &restored));
  ASSERT_TRUE(db().commit());
  // Number 7 is still free, so the restored customer keeps its old number.
  EXPECT_EQ(number, 7);
  const Stored after = stored(db(), restored);
  EXPECT_EQ(differingFields(before.customer, after.customer), std::vector<std::string>{});
  ASSERT_EQ(after.events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Event expected = before.events[i];
    expected.customer = restored;  // the one field that names the new row
    EXPECT_EQ(differingFields(expected, after.events[i]), std::vector<std::string>{});
  }
  EXPECT_TRUE(binEntries(db()).empty());
  EXPECT_EQ(count<DeletedEvent>(), 0);
  // Four events: other's one plus the three restored.
  EXPECT_EQ(count<Event>(), 4);
}

TEST_F(RecycleBin, RestoreTakesTheNextNumberWhenTheOldOneIsTaken) {
  const dbReference<Customer> ref = addCustomer(5, "Five");
  addCustomer(9, "Nine");
  ASSERT_TRUE(moveCustomersToBin(db(), {ref.getOid()}, dbDateTime::current()));
  ASSERT_TRUE(db().commit());
  // Number 5 is now taken by a new customer.
  addCustomer(5, "New five");
  int4 number = 0;
  ASSERT_TRUE(restoreFromBin(db(), binEntries(db()).at(0), &number));
  ASSERT_TRUE(db().commit());
  // Stored numbers are 5 and 9, so the restore takes 10, one past the largest, not 6.
  EXPECT_EQ(number, 10);
  std::vector<Customer> rows = customers();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].name, "Five");
  EXPECT_EQ(rows[2].id, 10);
}

TEST_F(RecycleBin, AFailedMoveLeavesNothingHalfDone) {
  const dbReference<Customer> ref = addCustomer(1, "One");
  Event e = fullEvent(ref, 1);
  db().insert(e);
  ASSERT_TRUE(db().commit());
  // Oid 999999 is no customer; the move still reports success for the rest.
  ASSERT_TRUE(moveCustomersToBin(db(), {ref.getOid(), 999999}, dbDateTime::current()))
      << "a row identifier that is no customer is passed over";
  // Rolling back without a commit undoes the move, so all four counts are as before it.
  ASSERT_TRUE(db().rollback());
  EXPECT_EQ(count<Customer>(), 1);
  EXPECT_EQ(count<Event>(), 1);
  EXPECT_EQ(count<DeletedCustomer>(), 0);
  EXPECT_EQ(count<DeletedEvent>(), 0);
}

TEST_F(RecycleBin, EraseLetsTheEntryAndItsEventsGo) {
  const dbReference<Customer> a = addCustomer(1, "A");
  const dbReference<Customer> b = addCustomer(2, "B");
  db().insert(fullEvent(a, 1));
  db().insert(fullEvent(b, 2));
  ASSERT_TRUE(moveCustomersToBin(db(), {a.getOid(), b.getOid()}, dbDateTime::current()));
  ASSERT_TRUE(db().commit());
  const std::vector<db_oid> entries = binEntries(db());
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(eraseBinEntries(db(), {entries[0]}));
  ASSERT_TRUE(db().commit());
  EXPECT_EQ(binEntries(db()), std::vector<db_oid>{entries[1]});
  // Only B's event is left in the bin.
  EXPECT_EQ(count<DeletedEvent>(), 1);
  EXPECT_FALSE(restoreFromBin(db(), entries[0])) << "an erased entry cannot come back";
}

TEST_F(RecycleBin, TheCutOffErasesOnlyEntriesOlderThanTheKeptDays) {
  EXPECT_EQ(binKeepDays(db()), 90) << "the upgrade's setting";
  const dbDateTime now(1800000000);
  const std::int64_t day = 86400;
  struct Case {
    std::int64_t age;
    bool kept;
  } cases[] = {{0, true}, {89 * day, true}, {90 * day, true}, {90 * day + 1, false}, {400 * day, false}};
  // Numbers 1 to 5 follow the cases in order, so the kept entries are 1, 2 and 3.
  int4 number = 1;
  for (const Case& c : cases) {
    const dbReference<Customer> ref = addCustomer(number++, "x");
    db().insert(fullEvent(ref, 1));
    ASSERT_TRUE(moveCustomersToBin(db(), {ref.getOid()}, dbDateTime(now.stamp - c.age)));
  }
  ASSERT_TRUE(db().commit());
  EXPECT_EQ(emptyBinOlderThan(db(), now), 2);
  ASSERT_TRUE(db().commit());
  dbCursor<DeletedCustomer> left(dbCursorViewOnly, &db());
  ASSERT_EQ(left.select("order by id"), 3);
  for (int i = 0; i < 3; ++i, left.next()) EXPECT_EQ(left->id, i + 1);
  EXPECT_EQ(count<DeletedEvent>(), 3);

  // A shorter setting lets more go.
  ASSERT_TRUE(setBinKeepDays(db(), 30));
  // Zero is refused and the setting stays at 30.
  EXPECT_FALSE(setBinKeepDays(db(), 0));
  EXPECT_EQ(binKeepDays(db()), 30);
  EXPECT_EQ(emptyBinOlderThan(db(), now), 2);
  ASSERT_TRUE(db().commit());
  EXPECT_EQ(count<DeletedCustomer>(), 1);
}

}  // namespace
