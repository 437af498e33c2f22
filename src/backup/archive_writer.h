// Where a backup's bytes go: either volume files or the caller's stream.
//
// Volume files are written under temporary names beside their own and keep
// them until the whole archive is written; only then does commit() give
// every volume its name. A failed or stopped backup therefore leaves the
// archive it would have replaced whole: no new first volume ever leads into
// the old further volumes, nor an old first volume into new ones.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace backup {

class ArchiveCheck;

class ArchiveWriter {
 public:
  ArchiveWriter() = default;
  explicit ArchiveWriter(std::ostream& stream) : stream_(&stream) {}
  ~ArchiveWriter();  // abandons what was not committed
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Starts a volume file under a temporary name beside path; created
  // readable by its owner only.
  bool beginVolume(const std::string& path);
  // Flushes the volume to the disk and closes it; it keeps its temporary
  // name until commit().
  bool finishVolume();
  // Renames every finished volume onto its name. With further volumes the
  // old first volume is removed before any of them is replaced and the new
  // one takes its place last, so an interrupted commit leaves no first
  // volume that leads into the volumes of another archive.
  bool commit();
  // Deletes every volume not committed.
  void abandon();

  bool write(const void* data, size_t size);
  bool writeInt32(int32_t value);
  bool writeText(const std::string& text);  // length, then the bytes

  // The files of the volumes written so far, first volume first, under
  // the names they have until commit().
  std::vector<std::string> volumePaths() const;

  // Every byte written from now on goes to the check's archive sum.
  void setCheck(ArchiveCheck* check) { check_ = check; }

  // Bytes written into the current volume (or the stream).
  int64_t position() const { return position_; }

 private:
  struct Volume {
    std::string target;
    std::string temporary;
  };

  std::ostream* stream_ = nullptr;
  std::FILE* file_ = nullptr;
  std::vector<Volume> volumes_;  // the last is the open one while file_ is set
  int64_t position_ = 0;
  ArchiveCheck* check_ = nullptr;
};

}  // namespace backup
