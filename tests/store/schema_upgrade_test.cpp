// The upgrade from every older schema version, over files built the way
// those versions left them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>

#include "fixture.h"
#include "store/bin_records.h"
#include "support/time_zone.h"

namespace {

// The SQL and SQLite's error text go into the failure message. An ASSERT in a void helper returns
// only from the helper, so the calling test carries on after a failed statement.
void run(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
}

// A version-1 file: customers without the fields later versions added, and a
// column no version of the program knows, which must survive.
void writeVersionOneFile(const std::string& path) {
  // The file is built with SQLite directly, not through the object store, so its tables have
  // exactly the columns listed here and none that later versions added.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  run(db,
      "CREATE TABLE Customer (oid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER, name TEXT, address1 TEXT,"
      " address2 TEXT, address3 TEXT, person TEXT, telephone TEXT, fax TEXT, remark TEXT, email TEXT,"
      " category INTEGER, mobile TEXT, card BLOB, amount REAL, envelopeSetup INTEGER, chequeSetup INTEGER,"
      " receiptSetup INTEGER, website TEXT, mark REAL, chequeBack TEXT, legacy TEXT)");
  run(db, "CREATE TABLE Category (oid INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)");
  run(db, "CREATE TABLE AboutConfig (oid INTEGER PRIMARY KEY AUTOINCREMENT, version INTEGER)");
  run(db,
      "CREATE TABLE CustomerWidth (oid INTEGER PRIMARY KEY AUTOINCREMENT, name INTEGER, person INTEGER,"
      " telephone INTEGER, fax INTEGER, email INTEGER, category INTEGER, mobile INTEGER, website INTEGER,"
      " action INTEGER, id INTEGER, sortBy INTEGER, reverseSort INTEGER)");
  run(db, "INSERT INTO AboutConfig (version) VALUES (1)");
  run(db, "INSERT INTO Category (name) VALUES ('" + gb("老客户") + "')");
  run(db, "INSERT INTO CustomerWidth (name, sortBy) VALUES (120, 2)");
  // Three customers: 1 has a large amount and a 4-byte card, 2 has a non-ASCII name and a NULL
  // card, and 3 has category 0, which is later checked to read as null.
  run(db,
      "INSERT INTO Customer (id, name, category, amount, legacy, card) VALUES"
      " (1, 'Alpha', 1, 1234567.89, 'kept', x'FFD8FFD9'), (2, '" + gb("北方") + "', 1, 0, 'also kept', NULL),"
      " (3, 'No category', 0, 0, NULL, NULL)");
  // Closed before the test opens the same file through vortlDatabase.
  sqlite3_close(db);
}

}  // namespace

// Here upgradeSchema runs alone, without ensureSchemaVersionRecord first, and must still produce
// the default category, type and Config but no customers.
TEST(SchemaUpgrade, NewDatabaseEndsAtVersionFiveWithDefaults) {
  StoreFixture f;
  ASSERT_TRUE(f.db.isOpen());
  ASSERT_TRUE(upgradeSchema(f.db));
  ASSERT_TRUE(f.db.commit());
  EXPECT_EQ(storedSchemaVersion(f.db), kSchemaVersion);
  dbCursor<Category> categories(&f.db);
  ASSERT_EQ(categories.select(), 1);
  EXPECT_EQ(categories->name, gb("新类别"));
  dbCursor<CustomerType> types(&f.db);
  ASSERT_EQ(types.select(), 1);
  EXPECT_EQ(types->name, gb("新种类"));
  dbCursor<Config> config(&f.db);
  ASSERT_EQ(config.select(), 1);
  EXPECT_EQ(config->password, "");
  dbCursor<Customer> customers(&f.db);
  EXPECT_EQ(customers.select(), 0);
  // Running it again changes nothing.
  ASSERT_TRUE(upgradeSchema(f.db));
  // The second run happens without a commit in between, and the counts still stay at one each.
  EXPECT_EQ(types.select(), 1);
  EXPECT_EQ(config.select(), 1);
}

// The working folder is set to the temporary folder because the database opened by kDatabaseName
// is Brisko.vtl in the working folder.
TEST(SchemaUpgrade, VersionOneFileGainsColumnsAndATypeAndKeepsWhatItHad) {
  TempFolder folder;
  WorkingDirectory cwd(folder.path());
  writeVersionOneFile(folder.file("Brisko.vtl"));
  {
    // The tables are registered before the open, as every test that opens a vortlDatabase itself
    // does. The enclosing block ends db's lifetime before the file is read raw below.
    registerBriskoTables();
    vortlDatabase db;
    ASSERT_TRUE(db.open(kDatabaseName));
    ASSERT_TRUE(upgradeSchema(db));
    ASSERT_TRUE(db.commit());

    EXPECT_EQ(storedSchemaVersion(db), kSchemaVersion);
    dbCursor<Category> categories(&db);
    // The file already holds a category, so the default one is not added.
    ASSERT_EQ(categories.select(), 1) << "a category exists, none is added";
    EXPECT_EQ(categories->name, gb("老客户"));
    dbCursor<CustomerType> types(&db);
    ASSERT_EQ(types.select(), 1);
    EXPECT_EQ(types->name, gb("新种类"));

    dbCursor<Customer> customers(&db);
    // Ordering by id puts customer 1 first. It gets the one new type, keeps its amount and 4-byte
    // card, and has the added fields at emailSent false and birthMonth 0.
    ASSERT_EQ(customers.select("order by id"), 3);
    EXPECT_EQ(customers->type, types.currentId());
    EXPECT_EQ(customers->amount, 1234567.89);
    EXPECT_EQ(customers->card.length(), 4u);
    EXPECT_FALSE(customers->emailSent);
    EXPECT_EQ(customers->birthMonth, 0);
    // Customer 2 gets the same type too, and its NULL card reads back empty.
    EXPECT_EQ(customers.next()->type, types.currentId());
    EXPECT_EQ(customers->name, gb("北方"));
    EXPECT_TRUE(customers->card.empty());
    // A reference stored as 0 is null, like one stored as NULL.
    EXPECT_EQ(customers.select("category=null"), 1);
    EXPECT_EQ(customers->id, 3);
    EXPECT_TRUE(customers->category.isNull());
    // Customers 1 and 2, both stored with category 1.
    EXPECT_EQ(customers.select("category!=null"), 2);

    // Columns the file had keep their values (name 120, sortBy 2). The columns the upgrade adds
    // get 100, 70 and 50.
    dbCursor<CustomerWidth> widths(&db);
    ASSERT_EQ(widths.select(), 1);
    EXPECT_EQ(widths->name, 120);
    EXPECT_EQ(widths->sortBy, 2);
    EXPECT_EQ(widths->remark, 100);
    EXPECT_EQ(widths->type, 70);
    EXPECT_EQ(widths->emailSent, 50);
    dbCursor<Config> config(&db);
    // The version-1 file had no Config table; after the upgrade it holds one record.
    EXPECT_EQ(config.select(), 1);
  }
  // The column no record lists is still there with its data.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(folder.file("Brisko.vtl").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT legacy FROM Customer ORDER BY oid", -1, &statement, nullptr), SQLITE_OK);
  // The first row by oid is customer 1, inserted first, whose unknown column held 'kept'.
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "kept");
  sqlite3_finalize(statement);
  sqlite3_close(raw);
}

// Only the setting of exactly 26 bytes gains the closing character. A 24-byte string and one that
// already has 28 bytes stay as they were.
TEST(SchemaUpgrade, ChequeNumeralsOfTwentySixBytesGainTheClosingCharacter) {
  StoreFixture f;
  AboutConfig about;
  about.version = 2;
  f.db.insert(about);
  // Each setting's name is its byte count, so a failing row can be told apart.
  const std::string twelve = gb("壹贰参肆伍陆柒捌玖拾佰仟");  // 24 bytes
  const std::string thirteen = twelve + gb("圆");            // 26 bytes
  const std::string fourteen = thirteen + gb("整");          // 28 bytes
  ASSERT_EQ(twelve.size(), 24u);
  for (const std::string* s : {&twelve, &thirteen, &fourteen}) {
    ChequeSetup setup;
    setup.string = *s;
    setup.name = std::to_string(s->size());
    f.db.insert(setup);
  }
  ASSERT_TRUE(upgradeSchema(f.db));
  dbCursor<ChequeSetup> setups(&f.db);
  ASSERT_EQ(setups.select(), 3);
  EXPECT_EQ(setups->string, twelve);
  EXPECT_EQ(setups.next()->string, fourteen);
  // The checks read the rows in the order inserted: 24 bytes unchanged, 26 bytes grown to 28, 28
  // bytes unchanged.
  EXPECT_EQ(setups.next()->string, fourteen);
  EXPECT_EQ(storedSchemaVersion(f.db), kSchemaVersion);
}

// From version 4 only birthdays and reminder dates are cleared, sent marks stay, and unlike the
// version-1 file no customer type is added.
TEST(SchemaUpgrade, VersionFourForgetsBirthdaysAndRemindersOnly) {
  StoreFixture f;
  AboutConfig about;
  about.version = 4;
  f.db.insert(about);
  Customer c;
  c.id = 7;
  c.birthMonth = 3;
  c.birthDay = 15;
  c.emailSent = true;
  auto owner = f.db.insert(c);
  for (int i = 0; i < 2; ++i) {
    Event e;
    e.customer = owner;
    e.alertDate = dbDateTime(2024, 6, 1 + i);
    f.db.insert(e);
  }
  ASSERT_TRUE(upgradeSchema(f.db));
  ASSERT_TRUE(f.db.commit());
  dbCursor<Customer> customers(&f.db);
  ASSERT_EQ(customers.select(), 1);
  EXPECT_EQ(customers->birthMonth, 0);
  EXPECT_EQ(customers->birthDay, 0);
  EXPECT_TRUE(customers->emailSent) << "a version-4 file keeps its sent marks";
  dbCursor<Event> events(&f.db);
  // Both reminders now hold stamp 0.
  EXPECT_EQ(events.select("alertDate.stamp=0"), 2);
  dbCursor<Config> config(&f.db);
  EXPECT_EQ(config.select(), 1);
  dbCursor<CustomerType> types(&f.db);
  EXPECT_EQ(types.select(), 0);
}

// A version-5 file stored each reminder as a moment of local time, at the
// start of its day or (from older editors) later that day. Each becomes the
// day it meant in the zone the file is used in, stored as 00:00 UTC of that
// day, so that it reads back as the same day in every zone.
TEST(SchemaUpgrade, VersionFiveRemindersBecomeTheDaysTheyMeant) {
  // The cases are built inside the Shanghai scope because dbDateTime(y, m, d) reads its parts as
  // local time.
  StoreFixture f;
  struct Case {
    const char* title;
    dbDateTime stored;  // as written in Shanghai
    QDate day;          // invalid: no reminder, the stamp is kept
  };
  std::vector<Case> cases;
  {
    TimeZoneScope shanghai("Asia/Shanghai");
    // For example, 07:59 on 31 December in Shanghai is 23:59 on 30 December in UTC, so taking the
    // UTC date of the stored moment would give the wrong day. Stamps 0 and -1 are not reminders
    // and stay as stored.
    cases = {
        {"midnight", dbDateTime(2024, 6, 1), QDate(2024, 6, 1)},  // 31 May 16:00 UTC
        {"late in the day", dbDateTime(2024, 6, 2, 23, 59, 59), QDate(2024, 6, 2)},
        {"before eight", dbDateTime(2024, 12, 31, 7, 59, 0), QDate(2024, 12, 31)},  // 30 December in UTC
        {"leap day", dbDateTime(2024, 2, 29), QDate(2024, 2, 29)},
        {"before 1970", dbDateTime(1969, 7, 20), QDate(1969, 7, 20)},
        {"after 2038", dbDateTime(2040, 7, 1), QDate(2040, 7, 1)},
        {"none", dbDateTime(0), QDate()},
        {"never set", dbDateTime(), QDate()},
    };
    AboutConfig about;
    about.version = 5;
    f.db.insert(about);
    for (const Case& c : cases) {
      Event event;
      event.title = c.title;
      event.alertDate = c.stored;
      f.db.insert(event);
    }
    // The upgrade runs while Shanghai is the zone, which is the zone the file is used in.
    ASSERT_TRUE(upgradeSchema(f.db));
    ASSERT_TRUE(f.db.commit());
  }
  EXPECT_EQ(storedSchemaVersion(f.db), kSchemaVersion);
  // After the version reaches kSchemaVersion, running again in any zone must leave each stored day
  // where it is.
  for (const char* zone : {"UTC", "Asia/Shanghai", "America/Los_Angeles"}) {
    TimeZoneScope scope(zone);
    ASSERT_TRUE(upgradeSchema(f.db)) << "a second run changes nothing";
    dbCursor<Event> events(&f.db);
    ASSERT_EQ(events.select(), static_cast<int>(cases.size()));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zone) + ", " + c.title);
      EXPECT_EQ(events->title, c.title);
      if (c.day.isValid()) {
        // A day stored at 00:00 UTC is an exact multiple of 86400 seconds, which also holds for
        // the negative stamp of 1969.
        EXPECT_EQ(events->alertDate.stamp % 86400, 0) << "00:00 UTC";
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(events->alertDate.stamp, Qt::UTC).date(), c.day);
      } else {
        EXPECT_EQ(events->alertDate.stamp, c.stored.stamp);
      }
      // The events are read in the order inserted, matching the order of cases.
      events.next();
    }
  }
}

TEST(SchemaUpgrade, MakesNoCommitOfItsOwn) {
  StoreFixture f;
  ASSERT_TRUE(upgradeSchema(f.db));
  // upgradeSchema commits nothing itself, so a rollback drops both the version record and the
  // default category. storedSchemaVersion then reads 0.
  ASSERT_TRUE(f.db.rollback());
  EXPECT_EQ(storedSchemaVersion(f.db), 0);
  dbCursor<Category> categories(&f.db);
  EXPECT_EQ(categories.select(), 0);
}

// From version 5 the upgrade adds a bin setting keeping 90 days and creates the deleted-customers
// table, empty.
TEST(SchemaUpgrade, VersionFiveGainsTheRecycleBinKeepingNinetyDays) {
  StoreFixture f;
  AboutConfig about;
  about.version = 5;
  f.db.insert(about);
  ASSERT_TRUE(upgradeSchema(f.db));
  ASSERT_TRUE(f.db.commit());
  EXPECT_EQ(storedSchemaVersion(f.db), kSchemaVersion);
  dbCursor<BinSetting> settings(&f.db);
  ASSERT_EQ(settings.select(), 1);
  EXPECT_EQ(settings->keepDays, 90);
  dbCursor<DeletedCustomer> bin(&f.db);
  EXPECT_EQ(bin.select(), 0);
  // selectFailed separates an empty table from one that does not exist, because select() gives 0
  // for both.
  EXPECT_FALSE(bin.selectFailed()) << "the bin's table exists";
  // Once is enough: a second run adds no second setting.
  ASSERT_TRUE(upgradeSchema(f.db));
  // The second run adds no second setting.
  EXPECT_EQ(settings.select(), 1);
}
