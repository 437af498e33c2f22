// The outcome of writing back a row that a window showed, on a database
// that several workstations may share: the write names the row's version
// as the window read it (dbAnyCursor::currentVersion), and one that another
// workstation changed or removed since is refused with nothing written.
#pragma once

enum class RowWrite {
  Written,           // committed
  ChangedElsewhere,  // another workstation changed or removed the row since
  Failed,            // the database refused; rolled back
};
