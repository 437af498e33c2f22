#include "backup/temporary_files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace backup {

namespace {

std::mutex registryMutex;
std::set<std::string>& ownTemporaries() {
  static std::set<std::string> paths;
  return paths;
}

// The host name with every character but letters, digits and "_" turned
// into "_", so that the owner part of a name parses back unambiguously.
std::string hostPart() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  std::string host;
  for (const char* c = name; *c && host.size() < 32; ++c) {
    bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    host += plain ? *c : '_';
  }
  return host.empty() ? "_" : host;
}

std::string owner() { return hostPart() + "." + std::to_string(::getpid()); }

const char uniquePart[] = "[A-Za-z0-9]{6}";

// What follows a temporary's prefix: six characters from mkstemp, with
// the owner before them or, from earlier versions, without one.
const std::regex& tailPattern() {
  static const std::regex pattern(std::string("(?:([A-Za-z0-9_]+)\\.([0-9]+)-)?") + uniquePart);
  return pattern;
}

bool isStale(const std::string& path, const std::string& tail) {
  std::smatch parts;
  if (!std::regex_match(tail, parts, tailPattern())) return false;
  if (!parts[1].matched) return true;  // an earlier version's: no process owns it any more
  if (parts[1].str() != hostPart()) return false;
  const long pid = std::strtol(parts[2].str().c_str(), nullptr, 10);
  if (pid == static_cast<long>(::getpid())) {
    // The same number as this process: a killed one before it (after a
    // restart the numbers come round again), unless this process made it.
    std::lock_guard<std::mutex> lock(registryMutex);
    return ownTemporaries().count(path) == 0;
  }
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool removeIfStale(const std::string& path, const std::string& tail) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return isStale(path, tail) && ::unlink(path.c_str()) == 0;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!directory) return names;
  while (const dirent* entry = ::readdir(directory)) names.push_back(entry->d_name);
  ::closedir(directory);
  return names;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void removeStaleWithPrefix(const std::string& prefix) {
  const std::string folder = folderOf(prefix);
  const std::string start = prefix.substr(folder.size());
  for (const std::string& name : namesIn(folder)) {
    if (name.size() > start.size() && name.compare(0, start.size(), start) == 0)
      removeIfStale(folder + name, name.substr(start.size()));
  }
}

}  // namespace

int createTemporary(const std::string& prefix, std::string& path) {
  removeStaleWithPrefix(prefix);
  // Earlier versions named volumes "<archive>.partXXXXXX", without a "-".
  const std::string dashless = ".part-";
  if (prefix.size() > dashless.size() &&
      prefix.compare(prefix.size() - dashless.size(), dashless.size(), dashless) == 0)
    removeStaleWithPrefix(prefix.substr(0, prefix.size() - 1));
  std::string pattern = prefix + owner() + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  std::lock_guard<std::mutex> lock(registryMutex);
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600
  if (descriptor < 0) return -1;
  path = name.data();
  ownTemporaries().insert(path);
  return descriptor;
}

void forgetTemporary(const std::string& path) {
  std::lock_guard<std::mutex> lock(registryMutex);
  ownTemporaries().erase(path);
}

int removeStaleTemporaries(const std::string& folder) {
  // The prefix of each kind, and what must follow it.
  static const std::regex kinds(
      "(\\..+\\.copy-|\\..+\\.restore-|.+\\.part-|.+\\.(?:vbf|[0-9]{3})\\.part)(.+)");
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  int removed = 0;
  for (const std::string& name : namesIn(base)) {
    std::smatch parts;
    if (!std::regex_match(name, parts, kinds)) continue;
    if (removeIfStale(base + name, parts[2].str())) ++removed;
  }
  return removed;
}

}  // namespace backup
