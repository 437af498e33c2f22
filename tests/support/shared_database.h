// Two workstations on one shared database, for the window tests: the
// program's own database (briskoDatabase(), opened as at start-up on a fresh
// database of the test's PostgreSQL server, its schema upgraded) and
// `other`, a second connection to the same database playing another
// workstation that changes rows while a window is open.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <string>

#include "store/database_setting.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/engines.h"
#include "support/temp_folder.h"

class SharedDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    location_ = databaseLocation(Engine::PostgreSQL, "");
    ASSERT_FALSE(location_.empty());
    setBriskoDatabaseLocation(location_);
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok) << briskoDatabase().lastError();
    ASSERT_TRUE(briskoDatabase().isShared());
    ASSERT_TRUE(upgradeSchema(briskoDatabase()));
    ASSERT_TRUE(briskoDatabase().commit());
    other.setWorkstation("owner@laptop");
    ASSERT_TRUE(other.open(kDatabaseName, location_)) << other.lastError();
  }

  void TearDown() override {
    other.close();
    briskoDatabase().rollback();
    briskoDatabase().close();
    setBriskoDatabaseLocation("");
  }

  // Waits, at most 5 seconds, until the program's database has heard of a
  // change committed elsewhere. Its own transaction must be over: the
  // server holds the notice back until then.
  static bool waitForNotice() {
    pollfd socket{briskoDatabase().changeSocket(), POLLIN, 0};
    return socket.fd >= 0 && poll(&socket, 1, 5000) == 1;
  }

  dbDatabase other;
  TempFolder folder;
  WorkingDirectory cwd{folder.path()};

 private:
  std::string location_;
};
