// The volume size limit of a backup to a chosen file.
#pragma once

#include <cstdint>
#include <string>

namespace backup {

// The largest volume: the limit of the component's 32-bit MaxSize.
constexpr int32_t largestVolume = 2147483647;

// On Linux a path has no drive letter: the limit is the free space of the
// file system that holds the path's folder (what an unprivileged user may
// still write there), minus 1024 bytes, at most 2,147,483,647 bytes. When
// the folder cannot be examined the limit is the largest volume, and
// writing the archive reports the failure.
int32_t volumeLimitFor(const std::string& path);

}  // namespace backup
