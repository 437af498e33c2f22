/*
 * Writes a restored file into a temporary beside its target and carries it through open, write,
 * complete and commit. Calling abandon at any point before commit deletes the temporary. The
 * temporary is registered by createTemporary and forgotten once it is deleted or renamed.
 * Separately, restoreTarget maps a stored archive name to a destination path: it turns "\"
 * separators into "/", with care for non-UTF-8 double-byte names, drops a drive letter, and
 * refuses names with a ".." part or no file name.
 */
#include "backup/restored_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "backup/dos_time.h"
#include "backup/temporary_files.h"

namespace backup {

bool RestoredFile::open(const std::string& target) {
  // A reused object first drops any earlier temporary.
  abandon();
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string name;
  // Hidden name in the target's own folder, so the later rename stays on one filesystem.
  int descriptor = createTemporary(folder + "." + base + ".restore-", name);
  if (descriptor < 0) return false;
  file_ = ::fdopen(descriptor, "w+b");
  // Without a FILE the descriptor is still ours, so it is closed and the empty file removed.
  if (!file_) {
    ::close(descriptor);
    ::unlink(name.c_str());
    forgetTemporary(name);
    return false;
  }
  // 64 KiB of full buffering for the block-sized writes.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  temporary_ = name;
  return true;
}

bool RestoredFile::write(const unsigned char* data, int size) {
  // False when nothing is open or the write was short.
  return file_ && std::fwrite(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size);
}

bool RestoredFile::complete(const std::string& target, int32_t dosTime) {
  if (!file_) return false;
  // The data reaches the disk before the rename can expose it under the target's name.
  bool written = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  struct stat existing {};
  // Only an existing regular target passes on its permission bits; otherwise the mode from
  // creation stays.
  if (written && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    written = ::fchmod(::fileno(file_), existing.st_mode & 07777) == 0;
  // fclose runs even after an earlier failure, and its own failure also counts.
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  // The time is set after closing, so no buffered write can move it afterwards.
  written = written && setFileDosTime(temporary_, dosTime);
  if (!written) abandon();
  return written;
}

bool RestoredFile::commit(const std::string& target) {
  // The file must have been closed by complete() and the temporary must still exist.
  if (file_ || temporary_.empty()) return false;
  bool renamed = std::rename(temporary_.c_str(), target.c_str()) == 0;
  // Whether renamed or removed, the temporary is no longer this process's.
  if (!renamed) ::unlink(temporary_.c_str());
  forgetTemporary(temporary_);
  temporary_.clear();
  return renamed;
}

void RestoredFile::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    forgetTemporary(temporary_);
  }
  temporary_.clear();
}

namespace {

bool isUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // Lead bytes 0xC2–0xDF start two-byte forms, 0xE0–0xEF three-byte and 0xF0–0xF4 four-byte; any
    // other byte of 0x80 or above fails.
    int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
             : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
    // For more > 0 the continuation bytes must fit (i + more < size); the + (more == 0) makes the
    // test never fail for a plain ASCII byte.
    if (more < 0 || i + static_cast<size_t>(more) >= text.size() + (more == 0)) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += 1 + more;
  }
  return true;
}

// The name with each "\" separator turned into "/". In a name that is not
// UTF-8 (a Windows name in GB18030) a 0x5C byte can be the second byte of
// a character, and only a lone one separates.
std::string withSlashes(const std::string& storedName) {
  std::string name = storedName;
  bool wide = !isUtf8(name);
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(name[i]);
    // A lead byte skips its trail: three more bytes when the second is a digit, else one. Thus in
    // bytes 0x95 0x5C the 0x5C stays as it is.
    if (wide && byte >= 0x81 && byte <= 0xFE && i + 1 < name.size()) {
      unsigned char second = static_cast<unsigned char>(name[i + 1]);
      i += second >= 0x30 && second <= 0x39 ? 3 : 1;  // four-byte form, else two
      continue;
    }
    if (byte == '\\') name[i] = '/';
  }
  return name;
}

}  // namespace

bool restoreTarget(const std::string& storedName, const std::string& destination, bool fullPath,
                   std::string& target) {
  // A zero byte would cut the path short in C calls.
  if (storedName.find('\0') != std::string::npos) return false;
  // Archives made on Windows separate folders with "\" and begin with a
  // drive ("C:\BRISKO\Brisko.vtl"): both separators count, and the drive
  // belongs to the other machine.
  std::string name = withSlashes(storedName);
  bool drive = name.size() >= 2 && name[1] == ':' &&
               ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  // Example: "C:\BRISKO\Brisko.vtl" becomes "/BRISKO/Brisko.vtl".
  if (drive) name.erase(0, 2);
  std::vector<std::string> parts;
  size_t begin = 0;
  // The <= also visits the text after the last "/". Empty and "." parts are dropped, and a ".."
  // part refuses the whole name.
  while (begin <= name.size()) {
    size_t end = name.find('/', begin);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(begin, end - begin);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    begin = end + 1;
  }
  if (parts.empty()) return false;
  // With no "/", npos + 1 wraps to 0 and the whole name is the last part.
  std::string last = name.substr(name.rfind('/') + 1);
  if (last.empty() || last == ".") return false;
  if (destination.empty()) {
    // The converted name is used as it stands, leading "/" included.
    target = name;
  } else if (fullPath) {
    target = destination;
    // Example: destination "/tmp/r/" and "C:\BRISKO\Brisko.vtl" give "/tmp/r/BRISKO/Brisko.vtl";
    // the destination must already end in "/".
    for (size_t i = 0; i < parts.size(); ++i) target += (i ? "/" : "") + parts[i];
  } else {
    // The same example gives "/tmp/r/Brisko.vtl".
    target = destination + last;
  }
  return true;
}

}  // namespace backup
