// The large temporary files of backups and restores: the copy of the
// database, the volumes of an archive being written and the files being
// restored. Each lives beside the file it becomes or stands for, under a
// hidden name that says whose it is:
//
//   .Brisko.vtl.copy-<host>.<pid>-XXXXXX            copy of the database
//   Brisko0.vbf.part-<host>.<pid>-XXXXXX            volume being written
//   ..Brisko.partial.vtl.restore-<host>.<pid>-XXXXXX  file being restored
//
// A process killed in the middle cannot remove them, so each backup and
// restore first removes the stale ones: those of a process of this machine
// that no longer runs, and those named without an owner by earlier versions
// of the program. A running process's temporaries, and those of other
// machines sharing the folder, are left alone.
#pragma once

#include <string>

namespace backup {

// Creates and opens a new empty file named `prefix` + owner + "-XXXXXX",
// readable by its owner only, after removing the stale temporaries of the
// same prefix. `prefix` is a path: its folder is where the file goes.
// Returns the descriptor (the caller closes it) and sets `path`, or -1.
int createTemporary(const std::string& prefix, std::string& path);

// The temporary is gone or renamed onto its name: no longer this process's.
void forgetTemporary(const std::string& path);

// Removes the stale temporaries of the three kinds above in `folder`;
// returns how many were removed.
int removeStaleTemporaries(const std::string& folder);

}  // namespace backup
