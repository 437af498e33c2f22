#include "backup/archive_listing.h"

#include <sys/stat.h>

#include "backup/archive_format.h"
#include "backup/archive_reader.h"
#include "backup/backup_file.h"

namespace backup {

namespace {

int codeOf(ReadResult result) {
  if (result == ReadResult::damaged) return beCompression;
  return result == ReadResult::truncated ? beCannotReadArchive : beInvalidArchive;
}

}  // namespace

int listArchive(const std::string& archiveName, const std::function<bool(int volume)>& needVolume,
                ArchiveListing& listing) {
  ArchiveReader reader;
  if (!reader.openVolume(archiveName)) return beCannotReadArchive;
  int32_t total = 0;
  if (reader.readText(listing.title, maxTitleLength) != ReadResult::ok ||
      reader.readInt32(total) != ReadResult::ok ||
      reader.readInt32(listing.fileCount) != ReadResult::ok)
    return beInvalidArchive;
  listing.totalSize = static_cast<uint32_t>(total);
  int volume = 1;
  std::string name;
  ReadResult result = reader.readText(name, maxNameLength);
  while (result == ReadResult::ok && !name.empty()) {
    if (spanningVolume(name) != 0) return beInvalidArchive;
    ListedEntry entry;
    entry.name = name;
    result = reader.readInt32(entry.fileTime);
    int64_t before = reader.dataBytes();
    for (;;) {
      if (result != ReadResult::ok) return codeOf(result);
      result = reader.readSection([&entry](const unsigned char*, int size) {
        entry.size += size;
        return true;
      });
      if (result == ReadResult::ok) result = reader.readText(name, maxNameLength);
      if (result != ReadResult::ok) return codeOf(result);
      int next = spanningVolume(name);
      if (next == 0) break;
      if (next != volume + 1) return beInvalidArchive;
      std::string path = volumeFileName(archiveName, next);
      struct stat status {};
      do {
        if (!needVolume || !needVolume(next)) return beCannotReadArchive;
      } while (::stat(path.c_str(), &status) != 0);
      if (!reader.openVolume(path)) return beCannotReadArchive;
      volume = next;
      entry.continuedIn.push_back(next);
    }
    entry.packedSize = reader.dataBytes() - before;
    listing.entries.push_back(entry);
  }
  return result == ReadResult::ok ? 0 : codeOf(result);
}

}  // namespace backup
