// One run of TBackupFile::Backup or BackupToStream.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "backup/archive_check.h"
#include "backup/archive_format.h"
#include "backup/archive_verifier.h"
#include "backup/archive_writer.h"
#include "backup/backup_file.h"
#include "backup/block_pipeline.h"
#include "backup/dos_time.h"
#include "backup/file_list.h"

namespace backup {

class BackupRun {
 public:
  BackupRun(TBackupFile& owner, ArchiveWriter& writer, const std::string& archiveName)
      : owner_(owner), writer_(writer), archiveName_(archiveName) {}
  ~BackupRun() {
    if (!fileIdPath_.empty()) ::unlink(fileIdPath_.c_str());
  }

  bool run(const std::vector<std::string>& fileList);

 private:
  using Item = PackedFile;

  bool going() const { return owner_.continue_; }
  bool check(bool written, int error) {
    if (!written && going()) owner_.fail(error);
    return written && going();
  }
  bool writeFileIdList(const std::vector<Item>& files);
  bool packFile(const Item& item, BlockPipeline& pipeline);
  // The entry's data section(s) from `file`, its name and time written.
  // `stored`: every block stored as it is, never deflated.
  bool packData(const std::string& storedName, std::FILE* file, BlockPipeline& pipeline,
                bool stored = false);
  bool packCheck(BlockPipeline& pipeline);
  bool nextVolume();

  TBackupFile& owner_;
  ArchiveWriter& writer_;
  std::string archiveName_;
  std::string fileIdPath_;
  int volume_ = 1;
  ArchiveCheck check_;
};

bool BackupRun::writeFileIdList(const std::vector<Item>& files) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return false;
  std::string pattern = (folder / "FIDXXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return false;
  fileIdPath_ = name.data();
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (!file) {
    ::close(descriptor);
    return false;
  }
  bool written = true;
  for (const Item& item : files) {
    struct stat status {};
    if (::stat(item.path.c_str(), &status) != 0) continue;
    written = written && std::fprintf(file, "%s\t%d=%lld\r\n", item.storedName.c_str(),
                                      static_cast<int>(toDosTime(status.st_mtime)),
                                      static_cast<long long>(status.st_size)) > 0;
  }
  return std::fclose(file) == 0 && written;
}

bool BackupRun::run(const std::vector<std::string>& fileList) {
  bool toStream = archiveName_ == TBackupFile::streamName;
  std::vector<std::string> files = expandFileList(fileList, toStream ? "" : archiveName_);
  owner_.fileCount_ = static_cast<int32_t>(files.size());
  owner_.progress("", 0, 0);
  int64_t total = 0;
  for (const std::string& path : files) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) total += status.st_size;
  }
  std::vector<Item> items;
  for (const std::string& path : files) {
    auto renamed = owner_.storedNames_.find(path);
    items.push_back({path, renamed == owner_.storedNames_.end() ? path : renamed->second});
  }
  if (owner_.saveFileID_) {
    struct stat status {};
    if (!writeFileIdList(items) || ::stat(fileIdPath_.c_str(), &status) != 0) {
      owner_.fail(beFileIdList);
    } else {
      items.insert(items.begin(), Item{fileIdPath_, fileListName});
      total += status.st_size;
    }
  }
  // The check entry's file counts into the total like the file-ID list,
  // so that readers which compare the bytes read with it find them equal.
  std::vector<std::string> storedNames;
  for (const Item& item : items) storedNames.push_back(item.storedName);
  total += ArchiveCheck::textLength(storedNames);
  owner_.fullTotalSize_ = total;
  owner_.totalSize_ = static_cast<uint32_t>(total);

  bool complete = false;
  writer_.setCheck(&check_);
  if (going() && check(writer_.beginVolume(archiveName_), beCannotWriteArchive) &&
      check(writer_.writeText(owner_.backupTitle_) &&
                writer_.writeInt32(static_cast<int32_t>(owner_.totalSize_)) &&
                writer_.writeInt32(owner_.fileCount_),
            beCannotWriteArchive)) {
    int threads = owner_.threads_ > 0 ? owner_.threads_
                                      : static_cast<int>(std::thread::hardware_concurrency());
    BlockPipeline pipeline(zlibLevel(owner_.compressionLevel_), threads);
    std::vector<Item> packed;
    for (const Item& item : items) {
      if (!going()) break;
      struct stat status {};
      if (::stat(item.path.c_str(), &status) != 0) continue;  // gone since the list was made
      if (!packFile(item, pipeline)) break;
      packed.push_back(item);
    }
    if (going()) packCheck(pipeline);
    complete = going() && check(writer_.writeInt32(0) && writer_.finishVolume(), beCannotWriteArchive);
    if (complete && owner_.verify_ && !toStream) {
      auto pause = [this] {
        if (owner_.processMessages) owner_.processMessages();
        return going();
      };
      complete = check(verifyArchive(writer_.volumePaths(), packed, pause), beCannotWriteArchive);
    }
    // Only a whole archive takes the names of the one it replaces.
    complete = complete && check(writer_.commit(), beCannotWriteArchive);
  }
  writer_.abandon();
  if (!fileIdPath_.empty()) ::unlink(fileIdPath_.c_str());
  fileIdPath_.clear();
  owner_.progress("", 1, 1);
  return complete && owner_.lastError_ == 0;
}

bool BackupRun::packFile(const Item& item, BlockPipeline& pipeline) {
  std::FILE* file = std::fopen(item.path.c_str(), "rb");
  if (!file) {
    owner_.fail(beCannotReadFile);
    return false;
  }
  struct stat status {};
  int32_t time = ::fstat(::fileno(file), &status) == 0 ? toDosTime(status.st_mtime) : 0;
  bool packed = check(writer_.writeText(item.storedName) && writer_.writeInt32(time),
                      beCannotWriteArchive);
  check_.beginEntry(item.storedName);
  packed = packed && packData(item.storedName, file, pipeline);
  check_.endEntry();
  std::fclose(file);
  if (!packed) return false;
  // Linux keeps no archive attribute, so SetArchiveFlag has nothing to clear.
  // The file-ID list is not one of the files, as in the header's count.
  if (item.storedName != fileListName) ++owner_.filesProcessed_;
  return true;
}

// The check entry goes last, before the end mark, through the same
// sections as a file, so that it spans volumes like one.
bool BackupRun::packCheck(BlockPipeline& pipeline) {
  if (!check(writer_.writeText(checkEntryName) && writer_.writeInt32(toDosTime(std::time(nullptr))),
             beCannotWriteArchive))
    return false;
  check_.seal();
  std::string text = check_.text();
  std::FILE* file = ::fmemopen(text.data(), text.size(), "rb");
  if (!file) {
    owner_.fail(beCannotWriteArchive);
    return false;
  }
  // Stored, not deflated: the check's own bytes are covered by no sum, and
  // a deflated block can differ in its unused last bits and still inflate
  // to the same text.
  bool packed = packData(checkEntryName, file, pipeline, true);
  std::fclose(file);
  return packed;
}

bool BackupRun::packData(const std::string& storedName, std::FILE* file, BlockPipeline& pipeline,
                         bool stored) {
  bool packed = true;
  {
    DeflatingReader reader(pipeline, file);
    while (packed) {
      bool volumeStart = writer_.position() == 0;
      packed = check(writer_.write(sectionMarker, 4), beCannotWriteArchive);
      owner_.archiveBytes_ += 4;
      bool volumeFull = false;
      int blocks = 0;
      while (packed) {
        const PendingBlock* block = reader.front();
        if (!block) break;
        // A stream has no volumes.
        if (owner_.maxSize_ != 0 && archiveName_ != TBackupFile::streamName &&
            writer_.position() >= int64_t(owner_.maxSize_) - volumeReserve) {
          volumeFull = true;
          break;
        }
        if (block->readFailed) {
          owner_.fail(beCannotReadFile);
          packed = false;
          break;
        }
        if (block->length == 0) {
          owner_.fail(beCompression);
          packed = false;
          break;
        }
        check_.entryBytes(block->input, static_cast<size_t>(block->inputSize));
        const int32_t length = stored ? -block->inputSize : block->length;
        const unsigned char* payload = length > 0 ? block->output : block->input;
        int size = length > 0 ? length : -length;
        packed = check(writer_.writeInt32(length) && writer_.write(payload, size),
                       beCannotWriteArchive);
        owner_.archiveBytes_ += 4 + size;
        owner_.bytesProcessed_ += block->inputSize;
        reader.pop();
        ++blocks;
        if (owner_.processMessages) owner_.processMessages();
        owner_.progress(storedName, owner_.bytesProcessed_, owner_.fullTotalSize_);
        packed = packed && going();
      }
      packed = packed && check(writer_.writeInt32(0), beCannotWriteArchive);
      if (!packed || !volumeFull) break;
      // When not one block fits into a volume that starts with this
      // section, no volume ever will.
      if (volumeStart && blocks == 0) {
        owner_.fail(beCannotWriteArchive);
        packed = false;
        break;
      }
      packed = nextVolume();
    }
  }
  return packed;
}

bool BackupRun::nextVolume() {
  // Volume names carry three digits: a thousandth volume cannot be named.
  if (volume_ >= lastVolume || archiveName_ == TBackupFile::streamName) {
    owner_.fail(beCannotWriteArchive);
    return false;
  }
  ++volume_;
  if (!check(writer_.writeText(spanningName(volume_)) && writer_.finishVolume(),
             beCannotWriteArchive))
    return false;
  if (!owner_.askForDisk(volume_)) return false;
  return check(writer_.beginVolume(volumeFileName(archiveName_, volume_)), beCannotWriteArchive);
}

}  // namespace backup

bool TBackupFile::Backup(const std::vector<std::string>& fileList,
                         const std::string& archiveName) {
  if (!start()) return false;
  BusyGuard guard{*this};
  bool done = false;
  if (archiveName == streamName) {  // the stream operations' name, with no stream here
    fail(beCannotWriteArchive);
  } else {
    backup::ArchiveWriter writer;
    backup::BackupRun run(*this, writer, archiveName);
    done = run.run(fileList);
  }
  finish();
  return done;
}

bool TBackupFile::BackupToStream(const std::vector<std::string>& fileList, std::ostream& stream) {
  if (!start()) return false;
  BusyGuard guard{*this};
  bool done;
  {
    backup::ArchiveWriter writer(stream);
    backup::BackupRun run(*this, writer, streamName);
    done = run.run(fileList);
  }
  finish();
  return done;
}
