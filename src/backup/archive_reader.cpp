/*
 * Reads the format's pieces from a volume file or a stream, counting data-section bytes and, when
 * a check is attached, feeding it what is read. readBytes is the only path by which bytes reach
 * the check. skipBytes bypasses it and is used only when neither a handler nor a check needs the
 * bytes. readSection validates each block length before reading and inflates deflated blocks into
 * a fixed buffer of blockSize bytes.
 */
#include "backup/archive_reader.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "backup/archive_check.h"
#include "backup/archive_format.h"

namespace backup {

ArchiveReader::~ArchiveReader() { close(); }

bool ArchiveReader::openVolume(const std::string& path) {
  // Any earlier volume is closed first, so a failed open leaves the reader with no file.
  close();
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  struct stat status {};
  // Only regular files are read. Their size, taken once here, is what atEnd and skipBytes compare
  // positions with.
  if (::fstat(::fileno(file_), &status) != 0 || !S_ISREG(status.st_mode)) {
    close();
    return false;
  }
  fileSize_ = status.st_size;
  return true;
}

void ArchiveReader::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool ArchiveReader::readBytes(void* data, size_t size) {
  if (size == 0) return true;
  size_t got = 0;
  if (stream_) {
    stream_->read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    got = static_cast<size_t>(stream_->gcount());
  } else if (file_) {
    got = std::fread(data, 1, size, file_);
  }
  // The check receives whatever bytes did arrive, even on a short read, which then fails the call.
  if (check_) check_->archiveBytes(data, got);
  return got == size;
}

bool ArchiveReader::atEnd() {
  if (stream_) return true;
  if (!file_) return false;
  long at = std::ftell(file_);
  // The end is reached only when the position equals the size taken at open; an ftell failure
  // counts as not at the end.
  return at >= 0 && at == fileSize_;
}

bool ArchiveReader::skipBytes(int64_t size) {
  if (stream_) {
    stream_->ignore(static_cast<std::streamsize>(size));
    return stream_->gcount() == size;
  }
  if (!file_) return false;
  long at = std::ftell(file_);
  // A seek past the end of a file can succeed, so the bound is checked here to report a truncated
  // volume.
  if (at < 0 || at + size > fileSize_) return false;
  return std::fseek(file_, static_cast<long>(size), SEEK_CUR) == 0;
}

ReadResult ArchiveReader::readInt32(int32_t& value) {
  unsigned char bytes[4];
  if (!readBytes(bytes, 4)) return ReadResult::truncated;
  value = getInt32(bytes);
  return ReadResult::ok;
}

ReadResult ArchiveReader::readText(std::string& text, int32_t limit) {
  int32_t length = 0;
  ReadResult result = readInt32(length);
  if (result != ReadResult::ok) return result;
  // Negative lengths and lengths above the limit are rejected before the string is sized, so no
  // allocation exceeds limit bytes.
  if (length < 0 || length > limit) return ReadResult::invalid;
  text.assign(static_cast<size_t>(length), '\0');
  return readBytes(text.data(), text.size()) ? ReadResult::ok : ReadResult::truncated;
}

ReadResult ArchiveReader::readSection(
    const std::function<bool(const unsigned char*, int)>& handler) {
  char marker[4];
  if (!readBytes(marker, 4)) return ReadResult::truncated;
  if (std::memcmp(marker, sectionMarker, 4) != 0) return ReadResult::invalid;
  // The marker and every block's length and payload count into dataBytes_, whether the blocks are
  // read or skipped.
  dataBytes_ += 4;
  std::unique_ptr<unsigned char[]> payload;
  std::unique_ptr<unsigned char[]> inflated;
  for (;;) {
    int32_t length = 0;
    ReadResult result = readInt32(length);
    if (result != ReadResult::ok) return result;
    if (length == 0) return ReadResult::ok;
    // A block holds at most one block of the file, stored or deflated into
    // one block's buffer. INT32_MIN fails here too.
    if (length > blockSize || length < -blockSize) return ReadResult::invalid;
    int size = length > 0 ? length : -length;
    dataBytes_ += 4 + size;
    // With neither a handler nor a check, payloads are skipped without being read.
    if (!handler && !check_) {
      if (!skipBytes(size)) return ReadResult::truncated;
      continue;
    }
    // Both buffers are allocated on the first block that needs them and reused for the rest of the
    // section.
    if (!payload) payload.reset(new unsigned char[blockSize]);
    if (!readBytes(payload.get(), static_cast<size_t>(size))) return ReadResult::truncated;
    const unsigned char* bytes = payload.get();
    int bytesSize = size;
    if (length > 0) {
      if (!inflated) inflated.reset(new unsigned char[blockSize]);
      // inflateBlock writes into a buffer of blockSize bytes and returns a negative size when the
      // block does not inflate.
      bytesSize = inflater_.inflateBlock(payload.get(), size, inflated.get());
      if (bytesSize < 0) return ReadResult::damaged;
      bytes = inflated.get();
    }
    if (check_) check_->entryBytes(bytes, static_cast<size_t>(bytesSize));
    // The entry sum gets the bytes before the handler runs, so a handler that stops still leaves
    // this block counted.
    if (handler && !handler(bytes, bytesSize)) return ReadResult::stopped;
  }
}

}  // namespace backup
