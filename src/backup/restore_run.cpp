// One run of TBackupFile::Restore or RestoreFromStream.
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "backup/archive_check.h"
#include "backup/archive_format.h"
#include "backup/archive_reader.h"
#include "backup/backup_file.h"
#include "backup/dos_time.h"
#include "backup/restored_file.h"

namespace backup {

class RestoreRun {
 public:
  RestoreRun(TBackupFile& owner, ArchiveReader& reader, const std::string& archiveName,
             const std::string& destination)
      : owner_(owner), reader_(reader), archiveName_(archiveName), destination_(destination) {
    if (!destination_.empty() && destination_.back() != '/') destination_ += '/';
  }

  void run();

 private:
  bool going() const { return owner_.continue_; }
  // An error while the archive is read outside a restored file.
  void failReading(ReadResult result) {
    if (result == ReadResult::truncated) owner_.fail(beCannotReadArchive);
    else if (result != ReadResult::stopped) owner_.fail(beInvalidArchive);
  }
  bool wanted(const std::string& target, int32_t storedTime) const;
  bool unpackEntry(const std::string& storedName, std::string& nextName);
  bool openNextVolume(int volume);
  bool wholeArchive() const;
  bool checked();

  // A restored file, kept under its temporary name until the end mark and
  // the check entry show the archive whole.
  struct PendingFile {
    std::unique_ptr<RestoredFile> file;
    std::string target;
    int32_t storedTime;
  };

  TBackupFile& owner_;
  ArchiveReader& reader_;
  std::string archiveName_;
  std::string destination_;
  int volume_ = 1;
  bool everyEntryRead_ = true;  // no entry's data passed over unread
  int64_t listBytes_ = 0;       // bytes of the file-ID list and of the check entry
  int32_t fileEntries_ = 0;     // entries of files (not the list, not the check)
  bool checkFound_ = false;
  std::string checkText_;       // what the check entry holds
  ArchiveCheck check_;          // what the check entry must hold
  std::vector<PendingFile> pending_;
};

void RestoreRun::run() {
  reader_.setCheck(&check_);
  std::string title;
  int32_t total = 0;
  if (reader_.readText(title, maxTitleLength) != ReadResult::ok ||
      reader_.readInt32(total) != ReadResult::ok ||
      reader_.readInt32(owner_.fileCount_) != ReadResult::ok) {
    owner_.fail(beCannotReadArchive);
    return;
  }
  owner_.totalSize_ = static_cast<uint32_t>(total);
  owner_.fullTotalSize_ = owner_.totalSize_;
  std::string name;
  ReadResult result = reader_.readText(name, maxNameLength);
  if (result != ReadResult::ok) return failReading(result);
  while (going() && !name.empty()) {
    std::string next;
    if (!unpackEntry(name, next)) return;
    name = next;
  }
  if (!going()) return;
  if (!wholeArchive() || !reader_.atEnd()) {
    owner_.fail(beInvalidArchive);
    return;
  }
  if (!checked()) return;
  for (PendingFile& pending : pending_) {
    if (owner_.acceptRestoredFile &&
        !owner_.acceptRestoredFile(pending.target, pending.file->temporaryPath())) {
      owner_.fail(beCannotReadFile);
      return;
    }
  }
  for (PendingFile& pending : pending_) {
    if (!pending.file->commit(pending.target)) {
      owner_.fail(beCannotReadFile);
      return;
    }
  }
}

// Volumes carry no mark of the archive they belong to, so volumes of two
// archives of the same name (a first volume replaced and its old further
// volumes kept) read like one archive. Such a joint shows in the header's
// total: it counts the bytes of the files of the first volume's archive.
// Only an archive over several volumes can be joined, and the total is
// known only when no entry was passed over unread.
bool RestoreRun::wholeArchive() const {
  if (volume_ == 1 || !everyEntryRead_) return true;
  int64_t read = owner_.bytesProcessed_ + listBytes_;
  return static_cast<uint32_t>(read) == owner_.totalSize_;
}

// An archive with its check entry must match it byte for byte. Archives
// written before the check existed have none: they restore as the format
// allows, except that they cannot hold more files than their header
// counts, which is how a check entry whose name was damaged shows.
bool RestoreRun::checked() {
  if (checkFound_) {
    if (checkText_ == check_.text()) return true;
    owner_.fail(beArchiveDamaged);
    return false;
  }
  if (fileEntries_ <= owner_.fileCount_) return true;
  owner_.fail(beInvalidArchive);
  return false;
}

bool RestoreRun::wanted(const std::string& target, int32_t storedTime) const {
  // A file restored earlier in this run stands in place of its target:
  // the later entry is judged against it, as if it were already there.
  int32_t targetTime = 0;
  bool exists = false;
  for (const PendingFile& pending : pending_) {
    if (pending.target != target) continue;
    exists = true;
    targetTime = pending.storedTime;
  }
  if (!exists) exists = fileDosTime(target, targetTime);
  switch (owner_.restoreMode_) {
    case rmAll: return true;
    case rmNoOverwrite: return !exists;
    case rmNewer: return !exists || dosTimeOlder(targetTime, storedTime);
    case rmExisting: return exists;
    case rmExistingNewer: return exists && dosTimeOlder(targetTime, storedTime);
  }
  return false;
}

bool RestoreRun::unpackEntry(const std::string& storedName, std::string& nextName) {
  // A volume change with no file in progress; an entry after the check.
  if (spanningVolume(storedName) != 0 || checkFound_) {
    owner_.fail(beInvalidArchive);
    return false;
  }
  int32_t storedTime = 0;
  ReadResult result = reader_.readInt32(storedTime);
  if (result != ReadResult::ok) {
    failReading(result);
    return false;
  }
  const bool isCheck = storedName == checkEntryName;
  const bool isFile = !isCheck && storedName != fileListName;
  if (isCheck) {
    checkFound_ = true;
    check_.seal();
  } else {
    check_.beginEntry(storedName);
  }
  if (isFile) ++fileEntries_;
  std::string target;
  bool restoring = false;
  if (isFile) {
    if (!restoreTarget(storedName, destination_, owner_.restoreFullPath_, target)) {
      owner_.fail(beInvalidArchive);
      return false;
    }
    restoring = wanted(target, storedTime);
    if (owner_.OnRestoreFile) owner_.OnRestoreFile(owner_, target, storedTime, restoring);
  }
  auto file = std::make_unique<RestoredFile>();
  if (restoring) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    restoring = folder.empty() || std::filesystem::is_directory(folder, error);
  }
  if (!restoring && isFile) everyEntryRead_ = false;
  if (restoring && !file->open(target)) {
    owner_.fail(beCannotReadFile);
    return false;
  }
  // While a file is restored, whatever goes wrong with it is error 1 (the
  // damaged compressed block excepted); while it is passed over, the
  // archive's own errors stand.
  auto failFile = [&](ReadResult failure) {
    if (failure == ReadResult::stopped && !going()) return;
    if (!restoring) failReading(failure);
    else owner_.fail(failure == ReadResult::damaged ? beCompression : beCannotReadFile);
  };
  auto writeBlock = [&](const unsigned char* data, int size) {
    if (!file->write(data, size)) {
      owner_.fail(beCannotReadFile);
      return false;
    }
    owner_.bytesProcessed_ += size;
    if (owner_.processMessages) owner_.processMessages();
    owner_.progress(target, owner_.bytesProcessed_, owner_.fullTotalSize_);
    return going();
  };
  auto countListBytes = [this](const unsigned char*, int size) {
    listBytes_ += size;
    return true;
  };
  auto keepCheck = [this](const unsigned char* data, int size) {
    listBytes_ += size;
    // No archive's check is larger than its names and sums.
    if (checkText_.size() + static_cast<size_t>(size) > (size_t(64) << 20)) {
      owner_.fail(beInvalidArchive);
      return false;
    }
    checkText_.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    return true;
  };
  using BlockHandler = std::function<bool(const unsigned char*, int)>;
  BlockHandler handler = restoring ? BlockHandler(writeBlock)
                         : isCheck ? BlockHandler(keepCheck)
                         : !isFile ? BlockHandler(countListBytes)
                                   : nullptr;
  for (;;) {
    result = reader_.readSection(handler);
    if (result == ReadResult::ok) result = reader_.readText(nextName, maxNameLength);
    if (result != ReadResult::ok) {
      failFile(result);
      return false;
    }
    int volume = spanningVolume(nextName);
    if (volume == 0) break;
    if (volume != volume_ + 1 || reader_.readsStream()) {
      failFile(ReadResult::invalid);
      return false;
    }
    if (!openNextVolume(volume)) {
      if (going()) failFile(ReadResult::truncated);
      return false;
    }
  }
  check_.endEntry();
  if (restoring) {
    if (owner_.OnFileRestored) owner_.OnFileRestored(owner_, target, file->stream());
    if (!file->complete(target, storedTime)) {
      owner_.fail(beCannotReadFile);
      return false;
    }
    pending_.push_back({std::move(file), target, storedTime});
  }
  if (isFile) ++owner_.filesProcessed_;
  return true;
}

bool RestoreRun::openNextVolume(int volume) {
  reader_.close();
  std::string path = volumeFileName(archiveName_, volume);
  struct stat status {};
  do {
    if (!owner_.askForDisk(volume)) return false;
  } while (::stat(path.c_str(), &status) != 0);
  if (!reader_.openVolume(path)) return false;
  volume_ = volume;
  return true;
}

}  // namespace backup

bool TBackupFile::Restore(const std::string& archiveName, const std::string& destination) {
  if (busy_) return false;
  struct stat status {};
  if (::stat(archiveName.c_str(), &status) != 0) return false;
  start();
  BusyGuard guard{*this};
  {
    backup::ArchiveReader reader;
    if (!reader.openVolume(archiveName)) {
      fail(beCannotReadArchive);
    } else {
      backup::RestoreRun run(*this, reader, archiveName, destination);
      run.run();
    }
  }
  bool done = lastError_ == 0 && continue_;
  progress("", 1, 1);
  finish();
  return done;
}

bool TBackupFile::RestoreFromStream(std::istream& stream, const std::string& destination) {
  if (!start()) return false;
  BusyGuard guard{*this};
  {
    backup::ArchiveReader reader(stream);
    backup::RestoreRun run(*this, reader, streamName, destination);
    run.run();
  }
  bool done = lastError_ == 0 && continue_;
  progress("", 1, 1);
  finish();
  return done;
}
