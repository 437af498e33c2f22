#include "backup/dos_time.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace backup {

int32_t toDosTime(std::time_t time) {
  std::tm local{};
  // A failed conversion or a year before 1980 gives month 1 at bit 21 and day 1 at bit 16, with
  // year and clock zero: 0x00210000.
  if (!localtime_r(&time, &local) || local.tm_year < 80) return (1 << 5 | 1) << 16;
  if (local.tm_year > 80 + 127) return static_cast<int32_t>(0xFF9FBF7Du);  // 2107-12-31 23:59:58
  uint32_t date = static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // Example: 13:45:31 packs as 13<<11 | 45<<5 | 15, so it reads back as 13:45:30.
  uint32_t clock = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return static_cast<int32_t>(date << 16 | clock);
}

std::time_t fromDosTime(int32_t dosTime) {
  uint32_t bits = static_cast<uint32_t>(dosTime);
  std::tm local{};
  local.tm_year = static_cast<int>((bits >> 25) & 0x7F) + 80;
  local.tm_mon = static_cast<int>((bits >> 21) & 0x0F) - 1;
  local.tm_mday = static_cast<int>((bits >> 16) & 0x1F);
  local.tm_hour = static_cast<int>((bits >> 11) & 0x1F);
  local.tm_min = static_cast<int>((bits >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(bits & 0x1F) * 2;
  // -1 lets mktime decide whether daylight saving applies to the restored local time.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

bool fileDosTime(const std::string& path, int32_t& dosTime) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  dosTime = toDosTime(status.st_mtime);
  return true;
}

bool setFileDosTime(const std::string& path, int32_t dosTime) {
  struct timespec times[2];
  // Access and modification time both get the same whole second.
  times[0].tv_sec = times[1].tv_sec = fromDosTime(dosTime);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace backup
