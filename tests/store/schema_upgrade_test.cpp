#include <gtest/gtest.h>

#include "fixture.h"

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
}
