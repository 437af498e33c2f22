// A file being restored: written into a temporary file beside its target
// and renamed over the target only when all of it was written (and, for an
// archive over several volumes, when the whole archive was read), so a
// failed or stopped restore leaves the existing file as it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace backup {

class RestoredFile {
 public:
  RestoredFile() = default;
  ~RestoredFile() { abandon(); }
  RestoredFile(const RestoredFile&) = delete;
  RestoredFile& operator=(const RestoredFile&) = delete;

  bool open(const std::string& target);
  bool write(const unsigned char* data, int size);
  std::FILE* stream() const { return file_; }
  // Where the content is until commit().
  const std::string& temporaryPath() const { return temporary_; }
  // Flushes the data to the disk, closes it and sets its file time; it
  // keeps its temporary name. The restored file keeps the permissions of
  // the file it replaces; a new one is readable by its owner only.
  bool complete(const std::string& target, int32_t dosTime);
  // Renames the completed file onto target.
  bool commit(const std::string& target);
  // Deletes what was written and not committed.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string temporary_;
};

// The path a stored name is restored to, or false for a name that could
// lead outside the destination: a ".." part, a zero byte, no file name.
// "\" separates folders like "/", and a leading drive ("C:") is dropped.
// Without fullPath only the name's last part is used; with it the whole
// stored path below the destination; with no destination the stored name.
bool restoreTarget(const std::string& storedName, const std::string& destination, bool fullPath,
                   std::string& target);

}  // namespace backup
