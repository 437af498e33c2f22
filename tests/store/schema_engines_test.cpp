// The schema's creation and upgrade give the same database on both engines:
// a new database ends at the current version with its defaults, an old one
// loses only what its upgrade step says.
#include <gtest/gtest.h>

#include "fixture.h"

class SchemaOnEveryEngine : public ::testing::TestWithParam<Engine> {};

TEST_P(SchemaOnEveryEngine, NewDatabaseEndsAtTheCurrentVersionWithDefaults) {
  StoreFixture f(GetParam());
  ASSERT_TRUE(f.db.isOpen());
  ASSERT_TRUE(ensureSchemaVersionRecord(f.db));
  ASSERT_TRUE(f.db.commit());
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
  // Opened again, as the next start does: nothing is added twice.
  ASSERT_TRUE(upgradeSchema(f.db));
  ASSERT_TRUE(f.db.commit());
  EXPECT_EQ(types.select(), 1);
  EXPECT_EQ(config.select(), 1);
}

TEST_P(SchemaOnEveryEngine, VersionFourForgetsBirthdays) {
  StoreFixture f(GetParam());
  AboutConfig about;
  about.version = 4;
  f.db.insert(about);
  Customer c;
  c.id = 7;
  c.birthMonth = 3;
  c.birthDay = 15;
  c.emailSent = true;
  f.db.insert(c);
  ASSERT_TRUE(upgradeSchema(f.db));
  ASSERT_TRUE(f.db.commit());
  dbCursor<Customer> customers(&f.db);
  ASSERT_EQ(customers.select(), 1);
  EXPECT_EQ(customers->birthMonth, 0);
  EXPECT_EQ(customers->birthDay, 0);
  EXPECT_TRUE(customers->emailSent);
  EXPECT_EQ(storedSchemaVersion(f.db), kSchemaVersion);
}

BRISKO_ON_EVERY_ENGINE(SchemaOnEveryEngine);
