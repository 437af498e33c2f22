// Reads a just-written archive back: every entry's name, every block
// inflated and compared with the bytes of the file it came from, the
// volumes in order and the end mark. A backup that passes holds exactly
// what was read from its files.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace backup {

struct PackedFile {
  std::string path;        // where the bytes were read
  std::string storedName;  // the name in the archive
};

// `volumes` are the archive's volume files, first volume first; `files`
// the files packed into it, in order. `pause` runs between blocks and
// returns false to stop (the result is then false).
bool verifyArchive(const std::vector<std::string>& volumes, const std::vector<PackedFile>& files,
                   const std::function<bool()>& pause);

}  // namespace backup
