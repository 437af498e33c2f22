/*
 * Walks an archive from its header to its end mark, reading every section so that the check entry
 * can be compared with sums taken along the way. The reader feeds an ArchiveCheck, and each listed
 * entry opens an entry sum that its blocks fill. The check entry seals the check, and the bytes of
 * its own file are kept in checkText. Spanning entries move the reader onto the next volume file,
 * which the caller is asked for.
 */
#include "backup/archive_listing.h"

#include <sys/stat.h>

#include "backup/archive_check.h"
#include "backup/archive_format.h"
#include "backup/archive_reader.h"
#include "backup/backup_file.h"

namespace backup {

namespace {

int codeOf(ReadResult result) {
  // Damaged blocks map to beCompression, a short or unreadable archive to beCannotReadArchive, and
  // invalid or stopped reads to beInvalidArchive.
  if (result == ReadResult::damaged) return beCompression;
  return result == ReadResult::truncated ? beCannotReadArchive : beInvalidArchive;
}

}  // namespace

int listArchive(const std::string& archiveName, const std::function<bool(int volume)>& needVolume,
                ArchiveListing& listing) {
  ArchiveReader reader;
  ArchiveCheck check;
  reader.setCheck(&check);
  if (!reader.openVolume(archiveName)) return beCannotReadArchive;
  int32_t total = 0;
  if (reader.readText(listing.title, maxTitleLength) != ReadResult::ok ||
      reader.readInt32(total) != ReadResult::ok ||
      reader.readInt32(listing.fileCount) != ReadResult::ok)
    return beInvalidArchive;
  listing.totalSize = static_cast<uint32_t>(total);
  int volume = 1;
  std::string name;
  std::string checkText;
  int32_t fileEntries = 0;
  ReadResult result = reader.readText(name, maxNameLength);
  while (result == ReadResult::ok && !name.empty()) {
    // A spanning name where an entry should begin, or any entry after the check entry, is rejected
    // as invalid.
    if (spanningVolume(name) != 0 || listing.checked) return beInvalidArchive;
    const bool isCheck = name == checkEntryName;
    // Counts the entries that the header's file count covers; the count is used at the end for
    // archives without a check entry.
    if (!isCheck && name != fileListName) ++fileEntries;
    ListedEntry entry;
    entry.name = name;
    result = reader.readInt32(entry.fileTime);
    if (isCheck) {
      listing.checked = true;
      // Sealing after the name and time are read means the archive sum covers them but not the
      // check entry's data section, and no entry sum is open for its blocks.
      check.seal();
    } else {
      check.beginEntry(name);
    }
    // The reader's data byte count runs on across volumes, so the difference spans every section
    // of this entry.
    int64_t before = reader.dataBytes();
    for (;;) {
      if (result != ReadResult::ok) return codeOf(result);
      result = reader.readSection([&](const unsigned char* data, int size) {
        entry.size += size;
        if (isCheck) checkText.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        // Stops reading once the kept check text exceeds 64 MiB; the stopped result becomes
        // beInvalidArchive.
        return checkText.size() <= (size_t(64) << 20);
      });
      if (result == ReadResult::ok) result = reader.readText(name, maxNameLength);
      if (result != ReadResult::ok) return codeOf(result);
      int next = spanningVolume(name);
      if (next == 0) break;
      if (next != volume + 1) return beInvalidArchive;
      std::string path = volumeFileName(archiveName, next);
      struct stat status {};
      // Asks for the volume again until its file exists; a missing callback or a false answer ends
      // the listing.
      do {
        if (!needVolume || !needVolume(next)) return beCannotReadArchive;
      } while (::stat(path.c_str(), &status) != 0);
      if (!reader.openVolume(path)) return beCannotReadArchive;
      volume = next;
      entry.continuedIn.push_back(next);
    }
    entry.packedSize = reader.dataBytes() - before;
    check.endEntry();
    if (!isCheck) listing.entries.push_back(entry);
  }
  if (result != ReadResult::ok) return codeOf(result);
  if (!reader.atEnd()) return beInvalidArchive;
  // With a check entry, the listing succeeds only if its text equals, byte for byte, the text
  // computed from the bytes read.
  if (listing.checked) return checkText == check.text() ? 0 : beArchiveDamaged;
  // An archive from before checks; more files than its header counts is a
  // check entry whose name was damaged.
  return fileEntries <= listing.fileCount ? 0 : beInvalidArchive;
}

}  // namespace backup
