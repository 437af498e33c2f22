/*
 * Writes archive bytes to volume files under temporary names or to a stream, counting bytes per
 * volume and feeding the attached check. Each volume goes through beginVolume, the writes, then
 * finishVolume. commit then renames every finished volume onto its target, and abandon or the
 * destructor removes whatever was not renamed. With a stream, the volume calls touch no files and
 * commit has nothing to rename.
 */
#include "backup/archive_writer.h"

#include <cstdlib>
#include <unistd.h>

#include "backup/archive_check.h"
#include "backup/archive_format.h"
#include "backup/temporary_files.h"

namespace backup {

ArchiveWriter::~ArchiveWriter() { abandon(); }

bool ArchiveWriter::beginVolume(const std::string& path) {
  // The position counts per volume, so it restarts even for a stream, where no file is opened.
  position_ = 0;
  if (stream_) return true;
  // A volume still open must be finished before another begins.
  if (file_) return false;
  std::string name;
  int descriptor = createTemporary(path + ".part-", name);  // mode 0600
  if (descriptor < 0) return false;
  file_ = ::fdopen(descriptor, "wb");
  if (!file_) {
    ::close(descriptor);
    ::unlink(name.c_str());
    forgetTemporary(name);
    return false;
  }
  // Gives the volume's writes a 64 KiB buffer.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  volumes_.push_back({path, name});
  return true;
}

bool ArchiveWriter::finishVolume() {
  if (stream_) return static_cast<bool>(stream_->flush());
  if (!file_) return false;
  // Flush and fsync run before close; a failing fclose also fails the call, and file_ is cleared
  // either way.
  bool written = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  return written;
}

bool ArchiveWriter::commit() {
  if (stream_) return true;
  if (file_ || volumes_.empty()) return false;
  if (volumes_.size() > 1) ::unlink(volumes_.front().target.c_str());
  // Renaming runs from the last volume to the first, so in a two-volume archive the .002 target is
  // replaced first and the first volume only at the end.
  for (size_t i = volumes_.size(); i-- > 0;) {
    if (std::rename(volumes_[i].temporary.c_str(), volumes_[i].target.c_str()) != 0) {
      abandon();
      return false;
    }
    forgetTemporary(volumes_[i].temporary);
    // Each renamed volume leaves volumes_, so an abandon after a failed rename deletes only the
    // temporaries that still exist.
    volumes_.pop_back();
  }
  return true;
}

std::vector<std::string> ArchiveWriter::volumePaths() const {
  std::vector<std::string> paths;
  for (const Volume& volume : volumes_) paths.push_back(volume.temporary);
  return paths;
}

void ArchiveWriter::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  for (const Volume& volume : volumes_) {
    ::unlink(volume.temporary.c_str());
    forgetTemporary(volume.temporary);
  }
  volumes_.clear();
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
  if (written) {
    // Only bytes actually written count into the position and the check's archive sum.
    position_ += static_cast<int64_t>(size);
    if (check_) check_->archiveBytes(data, size);
  }
  return written;
}

bool ArchiveWriter::writeInt32(int32_t value) {
  unsigned char bytes[4];
  putInt32(bytes, value);
  return write(bytes, 4);
}

bool ArchiveWriter::writeText(const std::string& text) {
  // The length is the size cast to int32_t; an empty text writes just the 0, which is the end mark
  // when it stands in place of a name.
  return writeInt32(static_cast<int32_t>(text.size())) && write(text.data(), text.size());
}

}  // namespace backup
