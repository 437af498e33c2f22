// Writing a file so that its target is never half written: the new content
// goes to a name beside the target (same folder, so the final rename stays on
// one file system and is atomic) and is renamed over the target only when it
// is complete and on the disk. Until then the old file stays untouched;
// on failure the partial file is removed and the old file is still there.
#pragma once

#include <string>

namespace platform {

class ReplacingFile {
 public:
  // Chooses the partial name for `target` and removes a stale file of that
  // name left by an interrupted write; nothing is created yet. The
  // partial name keeps the target's extension, since several writers choose
  // the file format from it.
  explicit ReplacingFile(std::string target);
  // Removes the partial file unless commit() succeeded.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  const std::string& target() const { return target_; }
  // Where the writer writes the new content.
  const std::string& partialPath() const { return partial_; }

  // Flushes the partial file to the disk, gives it the permissions of the
  // file it replaces (a new file keeps the writer's), and renames it over
  // the target. False when the partial file is missing or any step failed;
  // the target is then unchanged.
  bool commit();

 private:
  std::string target_;
  std::string partial_;
  bool committed_ = false;
};

}  // namespace platform
