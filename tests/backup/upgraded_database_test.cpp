// A version-7 database with its pictures inside the rows: the upgrade moves
// 10,000 customer pictures and a layout's picture and font apart, every one
// byte for byte, and a backup of the upgraded database restores into a file
// and opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "backup/backup_file.h"
#include "backup/database_copy.h"
#include "store/records.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/inline_bytes.h"
#include "support/temp_folder.h"
#include "support/test_engine.h"

namespace {

constexpr int kCustomers = 10000;

// Pictures of different sizes and random bytes (zero bytes included); every
// seventh customer has none.
std::string pictureOf(int i) {
  if (i % 7 == 3) return std::string();
  std::mt19937 random(static_cast<unsigned>(i));
  std::string bytes(200 + random() % 3000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Every customer's picture and the layout's picture and font as expected.
void expectEveryPicture(dbDatabase& db) {
  dbCursor<Customer> customers(&db);
  ASSERT_EQ(customers.select("order by id"), kCustomers);
  int wrong = 0;
  do {
    if (dbBytesToString(customers->card) != pictureOf(customers->id)) ++wrong;
  } while (customers.next());
  EXPECT_EQ(wrong, 0);
  dbCursor<ChequeSetup> layouts(&db);
  ASSERT_EQ(layouts.select(), 1);
  EXPECT_EQ(dbBytesToString(layouts->image), pictureOf(1));
  EXPECT_EQ(dbBytesToString(layouts->nameFont), std::string("font\0bytes", 10));
  EXPECT_TRUE(layouts->amountFont.empty());
}

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TEST(UpgradedDatabase, PicturesMoveApartByteForByteAndABackupOfTheFileRestoresAndOpens) {
  TempFolder folder;
  std::filesystem::create_directory(folder.file("work"));
  WorkingDirectory cwd(folder.file("work"));
  registerBriskoTables();
  const std::string location = testDatabase(folder.file("work/Brisko.vtl"));
  {
    // The version-7 file: pictures and fonts inside their rows.
    vortlDatabase db;
    ASSERT_TRUE(db.open(kDatabaseName, location));
    ASSERT_TRUE(upgradeSchema(db));
    dbCursor<AboutConfig> about(&db, dbCursorForUpdate);
    ASSERT_EQ(about.select(), 1);
    about->version = 7;
    ASSERT_TRUE(about.update());
    std::vector<std::pair<db_oid, std::string>> pictures;
    for (int id = 1; id <= kCustomers; ++id) {
      Customer c;
      c.id = id;
      c.name = "customer " + std::to_string(id);
      const db_oid oid = db.insert(c).getOid();
      const std::string picture = pictureOf(id);
      if (!picture.empty()) pictures.emplace_back(oid, picture);
    }
    const db_oid layout = db.insert(ChequeSetup()).getOid();
    ASSERT_TRUE(db.commit());
    makeInlineBytes(db, "Customer", "card", pictures);
    makeInlineBytes(db, "ChequeSetup", "image", {{layout, pictureOf(1)}});
    makeInlineBytes(db, "ChequeSetup", "nameFont", {{layout, std::string("font\0bytes", 10)}});
    makeInlineBytes(db, "ChequeSetup", "amountFont", {});
  }
  {
    vortlDatabase db;
    ASSERT_TRUE(db.open(kDatabaseName, location));
    ASSERT_EQ(storedSchemaVersion(db), 7);
    ASSERT_TRUE(upgradeSchema(db));
    ASSERT_TRUE(db.commit());
  }
  vortlDatabase db;
  ASSERT_TRUE(db.open(kDatabaseName, location));
  EXPECT_EQ(storedSchemaVersion(db), 8);
  EXPECT_FALSE(has(storedColumns(db, "Customer"), "card"));
  EXPECT_FALSE(has(storedColumns(db, "ChequeSetup"), "nameFont"));
  expectEveryPicture(db);

  // The backup as the backup window takes it: a copy of the database,
  // packed; restored elsewhere, checked and opened.
  const std::string copy = folder.file("copy/Brisko.vtl");
  std::filesystem::create_directory(folder.file("copy"));
  ASSERT_TRUE(backup::copyDatabase(db, copy));
  db.close();
  TBackupFile archive;
  archive.setBackupTitle("upgraded");
  ASSERT_TRUE(archive.Backup({copy}, folder.file("backup.vbf")));
  const std::string restored = folder.file("restored");
  std::filesystem::create_directory(restored);
  ASSERT_TRUE(archive.Restore(folder.file("backup.vbf"), restored));
  ASSERT_TRUE(backup::isBriskoDatabase(restored + "/Brisko.vtl"));
  vortlDatabase back;
  ASSERT_TRUE(back.open(kDatabaseName, restored + "/Brisko.vtl"));
  ASSERT_TRUE(upgradeSchema(back));
  ASSERT_TRUE(back.commit());
  EXPECT_EQ(storedSchemaVersion(back), 8);
  expectEveryPicture(back);
}
