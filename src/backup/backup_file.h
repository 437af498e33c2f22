// TBackupFile packs a list of files into one compressed archive, split over
// several volumes when a size limit is set, and unpacks such archives. It
// knows nothing of the database; the backup window and brisko-archive use
// it. See archive_format.h for the bytes of an archive.
//
// Paths are passed to the operating system as they are, and names are
// stored in the archive as those same bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace backup {
class ArchiveReader;
class BackupRun;
class RestoreRun;
}  // namespace backup

enum TBackupMode { bmAll, bmIncremental };
enum TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };

// Error codes, reported through OnError or the default error report.
enum TBackupError {
  beNone = 0,
  beCannotReadFile = 1,
  beOverwritingFailed = 2,
  beCannotReadArchive = 3,
  beCannotWriteArchive = 4,
  beInvalidArchive = 5,
  beCompression = 6,
  beFileIdList = 7,
  // The archive's check entry does not match what was read: a byte of the
  // archive changed since it was written.
  beArchiveDamaged = 8,
};

class TBackupFile {
 public:
  using ProgressEvent = std::function<void(TBackupFile& sender, const std::string& filename,
                                           int percent, bool& Continue)>;
  using NeedDiskEvent = std::function<void(TBackupFile& sender, uint16_t diskId, bool& Continue)>;
  using RestoreFileEvent = std::function<void(TBackupFile& sender, std::string& filename,
                                              int32_t FA, bool& DoRestore)>;
  using FileRestoredEvent =
      std::function<void(TBackupFile& sender, std::string& filename, std::FILE* stream)>;
  using ErrorEvent =
      std::function<void(TBackupFile& sender, int error, const std::string& errString)>;

  // The archive name by which the stream operations mean the caller's stream.
  static const char streamName[];
  static std::string errorText(int error);

  // Settings.
  std::string Version() const { return "5.10"; }
  void setVersion(const std::string&) {}
  const std::string& BackupTitle() const { return backupTitle_; }
  void setBackupTitle(const std::string& title) { backupTitle_ = title; }
  // Linux keeps no archive attribute: every file counts as having it, so
  // bmIncremental takes what bmAll takes, and SetArchiveFlag clears nothing.
  TBackupMode BackupMode() const { return backupMode_; }
  void setBackupMode(TBackupMode mode);  // bmIncremental also sets SetArchiveFlag
  TCompressionLevel CompressionLevel() const { return compressionLevel_; }
  void setCompressionLevel(TCompressionLevel level) { compressionLevel_ = level; }
  TRestoreMode RestoreMode() const { return restoreMode_; }
  void setRestoreMode(TRestoreMode mode) { restoreMode_ = mode; }
  int32_t MaxSize() const { return maxSize_; }
  void setMaxSize(int32_t bytes) { maxSize_ = bytes; }
  bool SetArchiveFlag() const { return setArchiveFlag_; }
  void setSetArchiveFlag(bool clear) { setArchiveFlag_ = clear; }
  bool RestoreFullPath() const { return restoreFullPath_; }
  void setRestoreFullPath(bool keep) { restoreFullPath_ = keep; }
  bool SaveFileID() const { return saveFileID_; }
  void setSaveFileID(bool save) { saveFileID_ = save; }

  // Events.
  ProgressEvent OnProgress;
  NeedDiskEvent OnNeedDisk;
  RestoreFileEvent OnRestoreFile;
  FileRestoredEvent OnFileRestored;
  ErrorEvent OnError;

  // What the component does without OnNeedDisk or OnError: the owner shows
  // the question (OK/Cancel, true for OK) or the error text its own way;
  // the backup window as dialogs, brisko-archive on the terminal. Without
  // them the question is answered Cancel and the error goes to stderr.
  std::function<bool(const std::string& question)> defaultQuestion;
  std::function<void(const std::string& message)> defaultErrorReport;

  // Asked for each restored file once all of the archive was read and
  // found whole, before any file replaces its target: `written` holds the
  // new content (closed, on the disk). False refuses the restore (error 1)
  // and no target is replaced. brisko-archive checks databases with it.
  std::function<bool(const std::string& target, const std::string& written)> acceptRestoredFile;

  // Called between blocks so that the owner's window stays responsive and a
  // Stop can arrive (for example QCoreApplication::processEvents).
  std::function<void()> processMessages;

  // Threads that deflate blocks; 0 means one per processor. The archive's
  // bytes do not depend on it.
  void setThreads(int threads) { threads_ = threads; }

  // Stores the file at `path` (as the list expands it) under `name`, for
  // a copy that stands in for a file elsewhere.
  void setStoredName(const std::string& path, const std::string& name) { storedNames_[path] = name; }
  void clearStoredNames() { storedNames_.clear(); }

  // With Verify, Backup reads the written volumes back before they take
  // their names: every block inflated and compared with the file's bytes.
  // An archive that does not match fails with "Cannot write to archive",
  // and the archive it would have replaced stays.
  bool Verify() const { return verify_; }
  void setVerify(bool verify) { verify_ = verify; }

  // Operations. Each returns false at once while another one runs.
  //
  // Backup: true when every file and the end mark were written. Each volume
  // is written beside its name and renamed onto it when complete, so a
  // failed or stopped backup leaves an older file of that name untouched.
  bool Backup(const std::vector<std::string>& fileList, const std::string& archiveName);
  bool BackupToStream(const std::vector<std::string>& fileList, std::ostream& stream);
  // Restore: true when nothing failed or was stopped; false without a word
  // when the archive does not exist. Each file is written beside its target
  // and replaces it only when complete. OnRestoreFile answering DoRestore
  // false passes over that one file. With no destination the stored names
  // are used as they are.
  bool Restore(const std::string& archiveName, const std::string& destination);
  bool RestoreFromStream(std::istream& stream, const std::string& destination);
  // Reads the title, total size and file count, and the file-ID list when
  // the archive holds one and fileIdList is given.
  bool GetArchiveTitle(const std::string& archiveName, std::vector<std::string>* fileIdList,
                       std::string& title);
  bool GetArchiveTitleFromStream(std::istream& stream, std::vector<std::string>* fileIdList,
                                 std::string& title);
  // 100 minus the data bytes written as a percentage of the total size.
  int CompressionRate() const;
  bool Busy() const { return busy_; }
  void Stop() { continue_ = false; }

  // Run-time state of the last operation.
  int LastError() const { return lastError_; }
  uint32_t TotalSize() const { return totalSize_; }
  int32_t FileCount() const { return fileCount_; }
  int FilesProcessed() const { return filesProcessed_; }
  int64_t BytesProcessed() const { return bytesProcessed_; }
  int64_t ArchiveBytesWritten() const { return archiveBytes_; }
  const std::string& CurrentFile() const { return currentFile_; }

 private:
  friend class backup::BackupRun;
  friend class backup::RestoreRun;

  // Clears the busy flag however an operation ends, an exception thrown by
  // a handler included.
  struct BusyGuard {
    TBackupFile& owner;
    ~BusyGuard() { owner.busy_ = false; }
  };

  bool start();
  void finish();
  // Records an error and stops the operation; the last one is reported
  // when the operation ends.
  void fail(int error);
  void reportError();
  void progress(const std::string& filename, int64_t done, int64_t total);
  bool askForDisk(int disk);
  bool readTitle(backup::ArchiveReader& reader, std::vector<std::string>* fileIdList,
                 std::string& title);

  std::string backupTitle_;
  TBackupMode backupMode_ = bmAll;
  TCompressionLevel compressionLevel_ = clDefault;
  TRestoreMode restoreMode_ = rmAll;
  int32_t maxSize_ = 0;
  bool setArchiveFlag_ = false;
  bool restoreFullPath_ = false;
  bool saveFileID_ = false;
  int threads_ = 0;
  bool verify_ = false;
  std::map<std::string, std::string> storedNames_;

  std::atomic<bool> continue_{true};
  bool busy_ = false;
  int lastError_ = 0;
  uint32_t totalSize_ = 0;
  int64_t fullTotalSize_ = 0;
  int32_t fileCount_ = 0;
  int filesProcessed_ = 0;
  int64_t bytesProcessed_ = 0;
  int64_t archiveBytes_ = 0;
  std::string currentFile_;
};
