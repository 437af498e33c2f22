/*
 * Decides from statfs and statvfs whether a folder's file system may hold the database. Network
 * file systems and ISO 9660 discs are refused, UDF is refused only when mounted read-only, and
 * every other type is usable. checkDatabaseFolder only gathers the type and the read-only flag,
 * and classifyFileSystem decides from those plain values, so it can be called with any type.
 */
#include "store/filesystem_check.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace {
// statfs f_type values (linux/magic.h and the file systems' own headers).
constexpr long kNfs = 0x6969;
constexpr long kSmb = 0x517B;
constexpr long kCifs = 0xFF534D42;
constexpr long kSmb2 = 0xFE534D42;
constexpr long kCoda = 0x73757245;
constexpr long kAfs = 0x5346414F;
constexpr long kNcp = 0x564C;
constexpr long kCeph = 0x00C36400;
constexpr long kIso9660 = 0x9660;
constexpr long kUdf = 0x15013346;
}  // namespace

DatabaseFolderVerdict classifyFileSystem(long magic, bool readOnly) {
  switch (magic) {
    case kNfs:
    case kSmb:
    case kCifs:
    case kSmb2:
    case kCoda:
    case kAfs:
    case kNcp:
    case kCeph:
      return DatabaseFolderVerdict::Network;
    case kIso9660:
      return DatabaseFolderVerdict::ReadOnlyOptical;
    case kUdf:
      // A writable UDF mount is usable; only a read-only one is treated as an optical disc.
      return readOnly ? DatabaseFolderVerdict::ReadOnlyOptical : DatabaseFolderVerdict::Usable;
    default:
      return DatabaseFolderVerdict::Usable;
  }
}

DatabaseFolderVerdict checkDatabaseFolder(const std::string& folder) {
  struct statfs fs {};
  struct statvfs vfs {};
  // If either call fails, the result is Unknown and the caller decides what to do.
  if (statfs(folder.c_str(), &fs) != 0 || statvfs(folder.c_str(), &vfs) != 0) {
    return DatabaseFolderVerdict::Unknown;
  }
  // f_type is unsigned on some ABIs; compare the low 32 bits.
  long magic = static_cast<long>(static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul);
  return classifyFileSystem(magic, (vfs.f_flag & ST_RDONLY) != 0);
}
