#include "backup/volume_limit.h"

#include <sys/statvfs.h>

namespace backup {

int32_t volumeLimitFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
  struct statvfs space {};
  if (::statvfs(folder.c_str(), &space) != 0) return largestVolume;
  const int64_t free = static_cast<int64_t>(space.f_bavail) * static_cast<int64_t>(space.f_frsize);
  const int64_t limit = free - 1024;
  if (limit > largestVolume) return largestVolume;
  // 0 would mean no limit at all: a full disk gets the smallest limit,
  // which the component refuses as too small for one block.
  return limit < 1 ? 1 : static_cast<int32_t>(limit);
}

}  // namespace backup
