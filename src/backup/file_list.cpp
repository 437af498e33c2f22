/*
 * Turns each entry into an absolute, normalized path and splits off a " /s" word. It then either
 * takes a single named regular file or walks the parent folder with the last part as the pattern,
 * through Collector. One Collector serves all entries: it holds the archive path to skip, the
 * names already taken and the ordered result. A file named by two entries is therefore taken once,
 * in the place of its first mention. Filesystem errors are absorbed, so an unreadable folder adds
 * nothing.
 */
#include "backup/file_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace backup {

namespace {

std::string trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

// Splits off a trailing " /s" word; true when it was there.
bool takeSubfolderOption(std::string& entry) {
  // A "/" counts only with a blank before it, "s" or "S" after it, and then the end or a blank.
  // Example: in "docs/a /s" the slash at 4 follows "s" and is passed over, the one at 7 matches,
  // and the entry becomes "docs/a". Anything after the word is dropped with it.
  for (size_t at = entry.find('/'); at != std::string::npos; at = entry.find('/', at + 1)) {
    if (at == 0 || !std::isspace(static_cast<unsigned char>(entry[at - 1]))) continue;
    if (at + 1 >= entry.size() || (entry[at + 1] != 's' && entry[at + 1] != 'S')) continue;
    if (at + 2 < entry.size() && !std::isspace(static_cast<unsigned char>(entry[at + 2]))) continue;
    entry = trimmed(entry.substr(0, at));
    return true;
  }
  entry = trimmed(entry);
  return false;
}

struct Collector {
  fs::path archive;
  std::set<std::string> seen;
  std::vector<std::string> files;

  bool isArchive(const fs::path& path) const {
    if (archive.empty()) return false;
    if (path == archive) return true;
    std::error_code error;
    // Catches the archive under another spelling or a link; an error counts as not equivalent.
    return fs::equivalent(path, archive, error);
  }

  void add(const fs::path& path) {
    std::string name = path.string();
    // Duplicates are found by the exact path string; only the archive is compared by identity.
    if (seen.count(name) || isArchive(path)) return;
    // Linux keeps no archive attribute: every file counts as having it, so
    // an incremental backup takes the same files as a full one.
    seen.insert(name);
    files.push_back(name);
  }

  void expand(const fs::path& folder, const std::string& pattern, bool subfolders) {
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    // Reading stops at the first error, keeping the entries read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                return a.path().filename() < b.path().filename();
              });
    // Subfolders are walked before the folder's own files, each in the sorted name order.
    if (subfolders) {
      for (const fs::directory_entry& entry : entries) {
        // Linked folders are not followed: they could lead in a circle.
        if (!entry.is_symlink(error) && entry.is_directory(error))
          expand(entry.path(), pattern, true);
      }
    }
    for (const fs::directory_entry& entry : entries) {
      if (entry.is_regular_file(error) &&
          matchesPattern(entry.path().filename().string(), pattern))
        add(entry.path());
    }
  }
};

bool hasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

}  // namespace

// Matching is case-sensitive.
bool matchesPattern(const std::string& name, const std::string& pattern) {
  // Plain matching of "*.*" would need a dot in the name; this shortcut also takes names without
  // one.
  if (pattern == "*.*") return true;
  // Iterative match with backtracking to the last "*".
  size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> expandFileList(const std::vector<std::string>& entries,
                                        const std::string& archiveName) {
  Collector collector;
  std::error_code error;
  // Normalized like the entries, so the plain path comparison in isArchive can succeed.
  if (!archiveName.empty()) collector.archive = fs::absolute(archiveName, error).lexically_normal();
  for (std::string entry : entries) {
    bool subfolders = takeSubfolderOption(entry);
    if (entry.empty()) continue;
    fs::path full = fs::absolute(entry, error).lexically_normal();
    if (error) continue;
    std::string pattern = full.filename().string();
    // A path ending in "/" has an empty file name and is skipped.
    if (pattern.empty()) continue;
    // A plain name without /s is taken only when it is a regular file; a folder named this way
    // adds nothing.
    if (!subfolders && !hasWildcard(pattern)) {
      if (fs::is_regular_file(full, error)) collector.add(full);
      continue;
    }
    // With /s and no wildcard, the name acts as a pattern matching that exact name in every
    // subfolder.
    collector.expand(full.parent_path(), pattern, subfolders);
  }
  return collector.files;
}

}  // namespace backup
