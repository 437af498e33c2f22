#include "backup/restored_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "backup/dos_time.h"

namespace backup {

bool RestoredFile::open(const std::string& target) {
  abandon();
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "." + base + ".restore-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return false;
  file_ = ::fdopen(descriptor, "w+b");
  if (!file_) {
    ::close(descriptor);
    ::unlink(name.data());
    return false;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  temporary_ = name.data();
  return true;
}

bool RestoredFile::write(const unsigned char* data, int size) {
  return file_ && std::fwrite(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size);
}

bool RestoredFile::finish(const std::string& target, int32_t dosTime) {
  if (!file_) return false;
  bool written = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  struct stat existing {};
  if (written && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    written = ::fchmod(::fileno(file_), existing.st_mode & 07777) == 0;
  written = std::fclose(file_) == 0 && written;
  file_ = nullptr;
  written = written && setFileDosTime(temporary_, dosTime) &&
            std::rename(temporary_.c_str(), target.c_str()) == 0;
  if (!written) ::unlink(temporary_.c_str());
  temporary_.clear();
  return written;
}

void RestoredFile::abandon() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool restoreTarget(const std::string& storedName, const std::string& destination, bool fullPath,
                   std::string& target) {
  if (storedName.find('\0') != std::string::npos) return false;
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin <= storedName.size()) {
    size_t end = storedName.find('/', begin);
    if (end == std::string::npos) end = storedName.size();
    std::string part = storedName.substr(begin, end - begin);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    begin = end + 1;
  }
  if (parts.empty()) return false;
  std::string last = storedName.substr(storedName.rfind('/') + 1);
  if (last.empty() || last == ".") return false;
  if (destination.empty()) {
    target = storedName;
  } else if (fullPath) {
    target = destination;
    for (size_t i = 0; i < parts.size(); ++i) target += (i ? "/" : "") + parts[i];
  } else {
    target = destination + last;
  }
  return true;
}

}  // namespace backup
