// brisko-archive: lists, packs and unpacks the program's backup archives
// from the command line. It is also the way to restore the database when
// the program itself cannot start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <cctype>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "backup/archive_listing.h"
#include "backup/backup_file.h"
#include "backup/database_copy.h"
#include "backup/file_list.h"
#include "backup/temporary_files.h"

namespace {

// Printed to stderr with a problem line on misuse, and to stdout on its own for help.
const char usageText[] =
    "usage:\n"
    "  brisko-archive list ARCHIVE\n"
    "  brisko-archive pack [--max-size BYTES] [--level fastest|none|default|max]\n"
    "                      [--file-ids] [--title TEXT] ARCHIVE FILE_OR_PATTERN... [/s]\n"
    "  brisko-archive unpack [--mode all|no-overwrite|newer|existing|existing-newer]\n"
    "                        [--full-path] [--raw] ARCHIVE DIR\n"
    "\n"
    "pack writes at level fastest with the title \"Backup Vortl\" unless told\n"
    "otherwise, as the program's own backups do, and ends every archive with a\n"
    "SHA-256 check entry. list and unpack read every byte and refuse an archive\n"
    "whose check does not match. unpack replaces files only once the whole\n"
    "archive was read, and a database (*.vtl) only with one that passes the\n"
    "program's own check (--raw: restore *.vtl files unchecked).\n\n"
    "A pattern may hold * and ?; a folder stands for its files. \"/s\" after a\n"
    "pattern (as its own argument, or after a blank) takes the matching files of\n"
    "every subfolder too. Further volumes are named like the archive with the\n"
    "extension .002, .003 and so on. Exit status: 0 done, 1 archive error,\n"
    "2 bad usage.\n";

// Returns 2 so callers can write return usage(...). An empty problem prints only the usage text,
// as main does when no command is given.
int usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "brisko-archive: %s\n", problem.c_str());
  std::fputs(usageText, stderr);
  return 2;
}

// Asks on the terminal; Enter goes on, "q" (or the end of input) stops.
bool askOnTerminal(const std::string& question) {
  // The prompt goes to stderr, so stdout holds only the listing or the restored names. The flush
  // makes sure the prompt shows before getline waits.
  std::fprintf(stderr, "%s\nPress Enter to continue, q to stop: ", question.c_str());
  std::fflush(stderr);
  std::string answer;
  // End of input counts as stop, so a run with no terminal ends instead of waiting.
  if (!std::getline(std::cin, answer)) return false;
  // Any other answer, the empty line of a bare Enter included, goes on.
  return answer != "q" && answer != "Q";
}

void reportOnTerminal(const std::string& message) {
  std::fprintf(stderr, "brisko-archive: %s\n", message.c_str());
}

// Decodes a packed DOS date and time: bits 25–31 are years since 1980, 21–24 the month, 16–20 the
// day, 11–15 the hour, 5–10 the minute, and 0–4 the seconds halved. For example, a seconds field
// of 29 prints as 58.
std::string dosTimeText(int32_t dosTime) {
  // Done as unsigned so the right shifts bring in zeros, not copies of the sign bit, for times
  // whose top bit is set.
  uint32_t bits = static_cast<uint32_t>(dosTime);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (bits >> 25),
                (bits >> 21) & 0x0F, (bits >> 16) & 0x1F, (bits >> 11) & 0x1F,
                (bits >> 5) & 0x3F, (bits & 0x1F) * 2);
  return text;
}

// A path that stat cannot read counts as not a folder, so it is passed on as a pattern.
bool isFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int listCommand(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return usage("list takes one archive");
  backup::ArchiveListing listing;
  // The callback is asked for each further volume. A q or end of input makes it return false.
  int error = backup::listArchive(
      arguments[0],
      [](int volume) { return askOnTerminal("Please insert disk " + std::to_string(volume) + "."); },
      listing);
  // The header and entries are printed even when listing failed, so whatever was read before the
  // error still shows; the error is reported after them.
  std::printf("title: %s\ntotal size: %u\nfiles: %d\n", listing.title.c_str(), listing.totalSize,
              listing.fileCount);
  for (const backup::ListedEntry& entry : listing.entries) {
    std::printf("%s %12lld %12lld  %s\n", dosTimeText(entry.fileTime).c_str(),
                static_cast<long long>(entry.size), static_cast<long long>(entry.packedSize),
                entry.name.c_str());
    for (int volume : entry.continuedIn) {
      char name[16];
      // "NEXT:DISK" plus the digits fits the 16 bytes for volumes of up to six digits; snprintf
      // cuts anything longer.
      std::snprintf(name, sizeof name, "NEXT:DISK%03d", volume);
      // The empty fields pad to the 19-character date and the two 12-wide size columns, so the
      // name lines up under the entry's name.
      std::printf("%19s %12s %12s  %s (continues in volume %d)\n", "", "", "", name, volume);
    }
  }
  if (error != 0) {
    reportOnTerminal(TBackupFile::errorText(error));
    return 1;
  }
  // Reached only when listing succeeded, so a mismatched check never gets here.
  std::printf(listing.checked ? "check: SHA-256 of every byte matches\n"
                              : "check: none (an archive from before checks)\n");
  return 0;
}

// Compares a lower-cased copy of the last four characters, so "DATA.VTL" matches. Names shorter
// than ".vtl" never match.
bool isDatabaseName(const std::string& path) {
  const std::string extension = ".vtl";
  if (path.size() < extension.size()) return false;
  std::string end = path.substr(path.size() - extension.size());
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == extension;
}

// Sends the archive's questions and error reports to the terminal helpers above.
void useTerminal(TBackupFile& archive) {
  archive.defaultQuestion = askOnTerminal;
  archive.defaultErrorReport = reportOnTerminal;
}

int packCommand(const std::vector<std::string>& arguments) {
  TBackupFile archive;
  useTerminal(archive);
  // Defaults are set before the options are parsed, so --title and --level override them.
  archive.setBackupTitle("Backup Vortl");
  archive.setCompressionLevel(clFastest);
  std::vector<std::string> rest;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Checked before ++i, so an option that needs a value but comes last is a usage error instead
    // of reading past the end.
    bool hasValue = i + 1 < arguments.size();
    if (argument == "--max-size") {
      if (!hasValue) return usage("--max-size needs a number of bytes");
      char* end = nullptr;
      long long bytes = std::strtoll(arguments[++i].c_str(), &end, 10);
      // The end check rejects trailing text such as "10k". strtoll clamps an overflow to
      // LLONG_MAX, which fails the upper bound, and every value that passes fits int32_t.
      if (*end != '\0' || bytes < 0 || bytes > 2147483647LL) return usage("bad --max-size");
      archive.setMaxSize(static_cast<int32_t>(bytes));
    } else if (argument == "--level") {
      if (!hasValue) return usage("--level needs a level");
      std::string level = arguments[++i];
      if (level == "fastest") archive.setCompressionLevel(clFastest);
      else if (level == "none") archive.setCompressionLevel(clNone);
      else if (level == "default") archive.setCompressionLevel(clDefault);
      else if (level == "max") archive.setCompressionLevel(clMax);
      else return usage("unknown level " + level);
    } else if (argument == "--file-ids") {
      archive.setSaveFileID(true);
    } else if (argument == "--title") {
      if (!hasValue) return usage("--title needs a text");
      archive.setBackupTitle(arguments[++i]);
    } else if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
      return usage("unknown option " + argument);
    } else {
      rest.push_back(argument);
    }
  }
  if (rest.size() < 2) return usage("pack needs an archive and at least one file");
  std::string archiveName = rest[0];
  std::vector<std::string> patterns;
  for (size_t i = 1; i < rest.size(); ++i) {
    if ((rest[i] == "/s" || rest[i] == "/S") && !patterns.empty()) {
      patterns.back() += " /s";
      continue;
    }
    patterns.push_back(isFolder(rest[i]) ? rest[i] + "/*" : rest[i]);
  }
  // The patterns are expanded first, so an empty match is reported before Backup runs.
  if (backup::expandFileList(patterns, archiveName).empty()) {
    reportOnTerminal("no file matches");
    return 1;
  }
  if (!archive.Backup(patterns, archiveName)) {
    // Only a failure with LastError 0 is reported as "stopped" here; other failures end with
    // status 1 and nothing more is printed.
    if (archive.LastError() == 0) reportOnTerminal("stopped");
    return 1;
  }
  std::printf("packed %d files, %u bytes, compression rate %d%%\n", archive.FilesProcessed(),
              archive.TotalSize(), archive.CompressionRate());
  return 0;
}

int unpackCommand(const std::vector<std::string>& arguments) {
  TBackupFile archive;
  useTerminal(archive);
  bool raw = false;
  std::vector<std::string> rest;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--mode") {
      if (i + 1 >= arguments.size()) return usage("--mode needs a mode");
      std::string mode = arguments[++i];
      if (mode == "all") archive.setRestoreMode(rmAll);
      else if (mode == "no-overwrite") archive.setRestoreMode(rmNoOverwrite);
      else if (mode == "newer") archive.setRestoreMode(rmNewer);
      else if (mode == "existing") archive.setRestoreMode(rmExisting);
      else if (mode == "existing-newer") archive.setRestoreMode(rmExistingNewer);
      else return usage("unknown mode " + mode);
    } else if (argument == "--full-path") {
      archive.setRestoreFullPath(true);
    } else if (argument == "--raw") {
      raw = true;
    } else if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
      return usage("unknown option " + argument);
    } else {
      rest.push_back(argument);
    }
  }
  // Exactly an archive and a target folder must remain after the options.
  if (rest.size() != 2) return usage("unpack needs an archive and a folder");
  struct stat status {};
  // Only whether the archive path exists is checked here; its contents are checked by Restore.
  if (::stat(rest[0].c_str(), &status) != 0) {
    reportOnTerminal("no archive " + rest[0]);
    return 1;
  }
  if (!isFolder(rest[1])) {
    reportOnTerminal("no folder " + rest[1]);
    return 1;
  }
  archive.OnFileRestored = [](TBackupFile&, std::string& filename, std::FILE*) {
    std::printf("%s\n", filename.c_str());
  };
  // A database replaces one only when it is one, as the backup window
  // checks it: SQLite's integrity check and the program's tables.
  std::vector<std::string> databases;
  // Returning false keeps the target as it was. Targets that are not databases, and all targets
  // under --raw, are accepted without a check. Databases that pass are collected for the journal
  // removal below.
  archive.acceptRestoredFile = [&](const std::string& target, const std::string& written) {
    if (raw || !isDatabaseName(target)) return true;
    if (!backup::isBriskoDatabase(written)) {
      reportOnTerminal(target + ": not a sound Brisko database; nothing was replaced "
                       "(--raw restores it unchecked)");
      return false;
    }
    databases.push_back(target);
    return true;
  };
  // Runs on the target folder before anything is restored into it.
  backup::removeStaleTemporaries(rest[1]);
  if (!archive.Restore(rest[0], rest[1])) {
    if (archive.LastError() == 0) reportOnTerminal("stopped");
    return 1;
  }
  // A journal beside a replaced database belongs to the old one: SQLite
  // would play it back into the restored file.
  for (const std::string& database : databases) ::unlink((database + "-journal").c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // No command at all prints the usage text without a problem line and exits 2.
  if (argc < 2) return usage("");
  std::string command = argv[1];
  // Everything after the command word goes to the command's own parser.
  std::vector<std::string> arguments(argv + 2, argv + argc);
  if (command == "list") return listCommand(arguments);
  if (command == "pack") return packCommand(arguments);
  if (command == "unpack") return unpackCommand(arguments);
  // Help is the one case that prints the usage text to stdout and exits 0.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(usageText, stdout);
    return 0;
  }
  return usage("unknown command " + command);
}
