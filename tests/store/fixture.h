// Helpers shared by the store tests: a fresh Brisko database in a temporary
// working folder, and GB18030 text from UTF-8 literals.
#pragma once

#include <string>

#include "platform/text.h"
#include "store/records.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

// GB18030 bytes of a UTF-8 literal.
inline std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// A temporary folder as working directory with an open vortlDatabase in it.
struct StoreFixture {
  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
  vortlDatabase db;

  StoreFixture() {
    registerBriskoTables();
    db.open(kDatabaseName);
  }
};
