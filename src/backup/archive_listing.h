// Reads what an archive holds without restoring anything: its header and,
// for each entry, the stored time, the file's size and the bytes it takes
// in the archive, with the volumes it spans. brisko-archive lists with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace backup {

struct ListedEntry {
  std::string name;
  int32_t fileTime = 0;
  int64_t size = 0;        // bytes of the file
  int64_t packedSize = 0;  // bytes of its data sections' blocks
  std::vector<int> continuedIn;  // further volumes the file goes on in
};

struct ArchiveListing {
  std::string title;
  uint32_t totalSize = 0;
  int32_t fileCount = 0;
  std::vector<ListedEntry> entries;  // the check entry not among them
  // The archive ends with a check entry (archives written before checks
  // existed have none); listArchive fails when it does not match.
  bool checked = false;
};

// Reads every byte, as a restore does, so that a listing that ends with
// 0 vouches for the whole archive. Returns 0 or the component's error code. needVolume is asked before each
// further volume is opened (false stops the listing with code 3).
int listArchive(const std::string& archiveName, const std::function<bool(int volume)>& needVolume,
                ArchiveListing& listing);

}  // namespace backup
