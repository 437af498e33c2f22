#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

// ".<stem>.partial<extension>" in the target's folder: hidden, and one
// fixed name per target, so an interrupted write leaves at most one stray
// file that the next write of the same target clears.
std::string partialNameFor(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot);
  return folder + "." + stem + ".partial" + extension;
}

bool syncFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  return ::close(descriptor) == 0 && synced;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target)
    : target_(std::move(target)), partial_(partialNameFor(target_)) {
  // Writers that open an existing file (the workbook bridge) must start empty.
  ::unlink(partial_.c_str());
}

ReplacingFile::~ReplacingFile() {
  if (!committed_) ::unlink(partial_.c_str());
}

bool ReplacingFile::commit() {
  struct stat written {};
  if (committed_ || ::stat(partial_.c_str(), &written) != 0 || !S_ISREG(written.st_mode)) return false;
  struct stat existing {};
  if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::chmod(partial_.c_str(), existing.st_mode & 07777) != 0)
    return false;
  if (!syncFile(partial_) || std::rename(partial_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  // The rename itself reaches the disk with the folder's entry.
  const size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
  return true;
}

}  // namespace platform
