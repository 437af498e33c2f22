// The outcome of writing back a row that a window showed, on a database
// that several workstations may share: the write names the row's version
// as the window read it (dbAnyCursor::currentVersion), and one that another
// workstation changed or removed since is refused with nothing written.
#pragma once

#include <cstdint>

#include "store/vortl_database.h"

enum class RowWrite {
  Written,           // committed
  ChangedElsewhere,  // another workstation changed or removed the row since
  Failed,            // the database refused; rolled back
};

// Runs `write(version)`, which writes one row naming `version` and moves it
// to the row's new version, then commits. `version` takes the new value only
// when the commit held; anything else is rolled back.
template <class Write>
RowWrite writeRowAndCommit(vortlDatabase& database, std::int64_t& version, Write write) {
  std::int64_t written = version;
  RowWrite result = write(written);
  if (result == RowWrite::Written && !database.commit()) result = RowWrite::Failed;
  if (result != RowWrite::Written) {
    database.rollback();
    return result;
  }
  version = written;
  return result;
}
