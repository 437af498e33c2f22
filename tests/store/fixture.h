// Helpers shared by the store tests: a fresh Brisko database in a temporary
// working folder, and GB18030 text from UTF-8 literals.
#pragma once

#include <string>

#include "platform/text.h"
#include "store/records.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/engines.h"
#include "support/temp_folder.h"

// GB18030 bytes of a UTF-8 literal.
inline std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// A temporary folder as working directory with an open vortlDatabase in it:
// Brisko.vtl there, or a fresh database of the test server.
struct StoreFixture {
  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
  vortlDatabase db;

  explicit StoreFixture(Engine engine = Engine::SQLite) {
    registerBriskoTables();
    if (engine == Engine::SQLite) {
      db.open(kDatabaseName);
    } else {
      db.open(kDatabaseName, databaseLocation(engine, ""));
    }
  }
};
