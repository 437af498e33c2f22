// Expands the caller's list of file patterns into the files of a backup.
#pragma once

#include <string>
#include <vector>

namespace backup {

// Matches a file name against a pattern with "*" and "?"; every other
// character stands for itself. "*.*" matches every name, as users of the
// program's patterns expect.
bool matchesPattern(const std::string& name, const std::string& pattern);

// Each entry is a path whose last part may hold wildcards, optionally
// followed by the word "/s" to take the matching files of every subfolder
// too (subfolders first, then the folder's own files, each in name order).
// Because "/" also separates folders, "/s" counts only as a word of its
// own, after a blank. Files are taken with their full paths, hidden ones
// included, folders and special files excluded, each once, the archive
// itself skipped (pass "" when there is none).
std::vector<std::string> expandFileList(const std::vector<std::string>& entries,
                                        const std::string& archiveName);

}  // namespace backup
