// Reads an archive's pieces from a volume file or the caller's stream. The
// archive is untrusted: every length is checked against sane bounds before
// anything is allocated or read, and a block never inflates beyond one
// block's buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
#include <string>

#include "backup/block_codec.h"

namespace backup {

class ArchiveCheck;

enum class ReadResult {
  ok,
  truncated,  // the archive ends too early or cannot be read
  invalid,    // a marker, length or name that no archive holds
  damaged,    // a compressed block that does not inflate
  stopped,    // the block handler asked to stop
};

class ArchiveReader {
 public:
  ArchiveReader() = default;
  explicit ArchiveReader(std::istream& stream) : stream_(&stream) {}
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  bool readsStream() const { return stream_ != nullptr; }
  // Opens a volume file in place of the current one.
  bool openVolume(const std::string& path);
  void close();

  ReadResult readInt32(int32_t& value);
  // A length and that many bytes; the length must be 0 to limit. A length
  // of 0 gives an empty text (the end mark, in place of a name).
  ReadResult readText(std::string& text, int32_t limit);
  // A data section: the marker, the blocks, the 0 that ends it. Each
  // block's bytes go to the handler, which returns false to stop; without
  // a handler the blocks are passed over (read and inflated all the same
  // while a check is attached).
  ReadResult readSection(const std::function<bool(const unsigned char*, int)>& handler);

  // Every byte read from now on goes to the check's archive sum, and the
  // bytes of each section's blocks to its entry sum.
  void setCheck(ArchiveCheck* check) { check_ = check; }
  // True when the volume file has no byte left. A stream may go on with
  // the caller's own data, so it always counts as ended.
  bool atEnd();

  // Bytes of the data sections read so far: markers, block lengths and
  // payloads.
  int64_t dataBytes() const { return dataBytes_; }

 private:
  bool readBytes(void* data, size_t size);
  bool skipBytes(int64_t size);

  std::istream* stream_ = nullptr;
  std::FILE* file_ = nullptr;
  int64_t fileSize_ = 0;
  int64_t dataBytes_ = 0;
  BlockInflater inflater_;
  ArchiveCheck* check_ = nullptr;
};

}  // namespace backup
