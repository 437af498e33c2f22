// Where a backup's bytes go: either volume files, each written beside its
// name and renamed onto it once complete (so a failed backup never leaves
// a half archive over a good one), or the caller's stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

namespace backup {

class ArchiveWriter {
 public:
  ArchiveWriter() = default;
  explicit ArchiveWriter(std::ostream& stream) : stream_(&stream) {}
  ~ArchiveWriter();  // abandons a volume still open
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // Starts a volume file; created readable by its owner only.
  bool beginVolume(const std::string& path);
  // Flushes the volume to the disk and renames it onto its name.
  bool finishVolume();
  // Closes the volume and deletes what was written of it.
  void abandonVolume();

  bool write(const void* data, size_t size);
  bool writeInt32(int32_t value);
  bool writeText(const std::string& text);  // length, then the bytes

  // Bytes written into the current volume (or the stream).
  int64_t position() const { return position_; }

 private:
  std::ostream* stream_ = nullptr;
  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temporary_;
  int64_t position_ = 0;
};

}  // namespace backup
