/*
 * Implements the bookkeeping shared by TBackupFile's operations and the reading of an archive's
 * header. Every operation brackets its work with start(), which refuses while another runs and
 * resets the run-time counters, and finish(), which clears the busy flag and reports the last
 * error recorded by fail(). fail() and a refused progress or disk question clear continue_, which
 * is how the work learns to stop. GetArchiveTitle and GetArchiveTitleFromStream differ only in
 * where ArchiveReader reads from; both parse the header through readTitle.
 */
#include "backup/backup_file.h"

#include <cmath>
#include <cstdio>

#include "backup/archive_format.h"
#include "backup/archive_reader.h"

const char TBackupFile::streamName[] = ":STREAM";

// Unknown codes and beNone give an empty text; reportError only asks for a nonzero code.
std::string TBackupFile::errorText(int error) {
  switch (error) {
    case beCannotReadFile: return "Cannot read file";
    case beOverwritingFailed: return "Overwriting file failed";
    case beCannotReadArchive: return "Cannot read archive";
    case beCannotWriteArchive: return "Cannot write to archive";
    case beInvalidArchive: return "Invalid archive type";
    case beCompression: return "Compression error";
    case beFileIdList: return "Cannot create temporary file to save the file IDs";
    case beArchiveDamaged: return "Archive damaged: its check does not match";
    default: return std::string();
  }
}

void TBackupFile::setBackupMode(TBackupMode mode) {
  backupMode_ = mode;
  // Going back to bmAll later leaves SetArchiveFlag set.
  if (mode == bmIncremental) setArchiveFlag_ = true;
}

// Setting continue_ here means a Stop() between operations does not cancel the next one.
bool TBackupFile::start() {
  if (busy_) return false;
  busy_ = true;
  continue_ = true;
  lastError_ = 0;
  totalSize_ = 0;
  fullTotalSize_ = 0;
  fileCount_ = 0;
  filesProcessed_ = 0;
  bytesProcessed_ = 0;
  archiveBytes_ = 0;
  currentFile_.clear();
  return true;
}

void TBackupFile::finish() {
  busy_ = false;
  reportError();
}

void TBackupFile::fail(int error) {
  lastError_ = error;
  continue_ = false;
}

// The first handler present wins: OnError, then defaultErrorReport, then stderr.
void TBackupFile::reportError() {
  if (lastError_ == 0) return;
  std::string text = errorText(lastError_);
  if (OnError) {
    OnError(*this, lastError_, text);
  } else if (defaultErrorReport) {
    defaultErrorReport(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

void TBackupFile::progress(const std::string& filename, int64_t done, int64_t total) {
  currentFile_ = filename;
  if (!OnProgress) return;
  // An archive of empty files has a total of 0: no division, just 0 or 100.
  int percent = 0;
  // For example, done 150 of total 400 gives 37.5, rounded to 38; the clamps catch done beyond
  // total.
  if (total > 0) percent = static_cast<int>(std::llround(100.0 * static_cast<double>(done) / static_cast<double>(total)));
  else if (done > 0) percent = 100;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  bool goOn = true;
  OnProgress(*this, filename, percent, goOn);
  if (!goOn) continue_ = false;
}

// With neither OnNeedDisk nor defaultQuestion the answer is Cancel; an earlier Stop() also makes
// this return false.
bool TBackupFile::askForDisk(int disk) {
  bool goOn = true;
  if (OnNeedDisk) {
    OnNeedDisk(*this, static_cast<uint16_t>(disk), goOn);
  } else {
    char question[96];
    std::snprintf(question, sizeof question, "Please insert disk %d and click OK to continue.", disk);
    goOn = defaultQuestion && defaultQuestion(question);
  }
  if (!goOn) continue_ = false;
  return continue_;
}

// For example, 400 archive bytes for 1000 input bytes gives 100 - 40 = 60; an archive larger than
// its input gives a negative rate.
int TBackupFile::CompressionRate() const {
  if (fullTotalSize_ <= 0) return 0;
  double written = 100.0 * static_cast<double>(archiveBytes_) / static_cast<double>(fullTotalSize_);
  return 100 - static_cast<int>(std::lround(written));
}

bool TBackupFile::GetArchiveTitle(const std::string& archiveName,
                                  std::vector<std::string>* fileIdList, std::string& title) {
  if (!start()) return false;
  // Clears busy_ even if reading throws before finish() runs.
  BusyGuard guard{*this};
  backup::ArchiveReader reader;
  if (!reader.openVolume(archiveName)) fail(beCannotReadArchive);
  else readTitle(reader, fileIdList, title);
  finish();
  return lastError_ == 0;
}

bool TBackupFile::GetArchiveTitleFromStream(std::istream& stream,
                                            std::vector<std::string>* fileIdList,
                                            std::string& title) {
  if (!start()) return false;
  BusyGuard guard{*this};
  backup::ArchiveReader reader(stream);
  readTitle(reader, fileIdList, title);
  finish();
  return lastError_ == 0;
}

bool TBackupFile::readTitle(backup::ArchiveReader& reader, std::vector<std::string>* fileIdList,
                            std::string& title) {
  using backup::ReadResult;
  // The header is the title, the total size (stored signed, kept unsigned) and the file count, in
  // that order.
  int32_t total = 0;
  if (reader.readText(title, backup::maxTitleLength) != ReadResult::ok ||
      reader.readInt32(total) != ReadResult::ok || reader.readInt32(fileCount_) != ReadResult::ok) {
    fail(beInvalidArchive);
    return false;
  }
  totalSize_ = static_cast<uint32_t>(total);
  if (!fileIdList) return true;
  fileIdList->clear();
  std::string name;
  int32_t time = 0;
  // A first entry that is not the file-ID list, or cannot be read, leaves the list empty and still
  // succeeds.
  if (reader.readText(name, backup::maxNameLength) != ReadResult::ok || name != backup::fileListName)
    return true;
  // The list is read from the first volume only; a list that goes on in
  // the next one comes back as far as it goes.
  std::string text;
  // The section callback refuses data beyond 64 MiB of list text.
  constexpr size_t listLimit = size_t(64) << 20;
  ReadResult result = reader.readInt32(time);
  if (result == ReadResult::ok) {
    result = reader.readSection([&text](const unsigned char* data, int size) {
      if (text.size() + static_cast<size_t>(size) > listLimit) return false;
      text.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
      return true;
    });
  }
  if (result != ReadResult::ok) {
    fail(beInvalidArchive);
    return false;
  }
  // Splits on '\n' and drops a trailing '\r': "a\r\nb\n" gives "a" and "b", with no empty entry
  // after the last newline.
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    fileIdList->push_back(line);
    begin = end + 1;
  }
  return true;
}
