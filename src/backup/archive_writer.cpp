#include "backup/archive_writer.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "backup/archive_format.h"

namespace backup {

ArchiveWriter::~ArchiveWriter() { abandonVolume(); }

bool ArchiveWriter::beginVolume(const std::string& path) {
  abandonVolume();
  position_ = 0;
  if (stream_) return true;
  std::string pattern = path + ".partXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = ::mkstemp(name.data());  // mode 0600
  if (descriptor < 0) return false;
  file_ = ::fdopen(descriptor, "wb");
  if (!file_) {
    ::close(descriptor);
    ::unlink(name.data());
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  target_ = path;
  temporary_ = name.data();
  return true;
}

bool ArchiveWriter::finishVolume() {
  if (stream_) return static_cast<bool>(stream_->flush());
  if (!file_) return false;
  bool written = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  if (written && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  ::unlink(temporary_.c_str());
  temporary_.clear();
  return false;
}

void ArchiveWriter::abandonVolume() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool ArchiveWriter::write(const void* data, size_t size) {
  if (size == 0) return true;
  bool written;
  if (stream_) {
    written = static_cast<bool>(stream_->write(static_cast<const char*>(data),
                                               static_cast<std::streamsize>(size)));
  } else {
    written = file_ && std::fwrite(data, 1, size, file_) == size;
  }
  if (written) position_ += static_cast<int64_t>(size);
  return written;
}

bool ArchiveWriter::writeInt32(int32_t value) {
  unsigned char bytes[4];
  putInt32(bytes, value);
  return write(bytes, 4);
}

bool ArchiveWriter::writeText(const std::string& text) {
  return writeInt32(static_cast<int32_t>(text.size())) && write(text.data(), text.size());
}

}  // namespace backup
