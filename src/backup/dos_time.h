// File times in the packed DOS form the archive stores: the date in the
// high 16 bits (years since 1980, month, day), the time in the low 16 bits
// (hours, minutes, seconds / 2), in local time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace backup {

// Times before 1980 become 1980-01-01 00:00:00; after 2107, the last one.
int32_t toDosTime(std::time_t time);
std::time_t fromDosTime(int32_t dosTime);

// The packed modification time of a file; false when it cannot be read.
bool fileDosTime(const std::string& path, int32_t& dosTime);
// Sets the file's modification (and access) time.
bool setFileDosTime(const std::string& path, int32_t dosTime);

// Ordering of two packed times. They compare as unsigned numbers so that
// dates from 2044 on, whose top bit is set, still come after earlier ones.
inline bool dosTimeOlder(int32_t time, int32_t than) {
  return static_cast<uint32_t>(time) < static_cast<uint32_t>(than);
}

}  // namespace backup
