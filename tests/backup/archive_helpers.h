// Helpers of the archive tests: files from bytes, reproducible random data,
// and a parser of archive volumes written here from the format itself, so
// the tests check the bytes against the format, not against the reader
// they are testing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
// Bytes that do not compress, the same for the same seed.
std::string randomBytes(size_t size, unsigned seed);
// Text that compresses the way a customer table does.
std::string recordText(size_t size);
std::string le32(int32_t value);
// Every file below a folder, as paths relative to it, in name order.
std::vector<std::string> filesBelow(const std::string& folder);

// A temporary folder in memory (/dev/shm) where there is one, for tests
// that restore thousands of files: every restored file is flushed to the
// disk before it replaces its target, which costs real time on a disk.
class MemoryFolder {
 public:
  MemoryFolder();
  ~MemoryFolder();
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ParsedBlock {
  int32_t length = 0;
  std::string payload;
};

struct ParsedEntry {
  std::string name;  // empty for the section that carries on a file
  int32_t time = 0;
  std::vector<ParsedBlock> blocks;
};

struct ParsedVolume {
  std::string title;
  int32_t totalSize = 0;
  int32_t fileCount = 0;
  std::vector<ParsedEntry> entries;
  std::string spanning;  // "NEXT:DISKnnn" when the volume ends with one
  bool endMark = false;
};

// Parses one volume; the first carries the header, later ones start with
// a data section. Returns false (with a reason) for bytes that break the
// format, including bytes after the end mark or the spanning entry.
bool parseVolume(const std::string& bytes, bool first, ParsedVolume& volume, std::string& why);

// The bytes a block inflates to (stored blocks as they are).
std::string blockBytes(const ParsedBlock& block);

// Where the pieces of a one-volume archive lie, for tests that change one
// byte of each kind.
struct ArchiveSpots {
  size_t title = 0;            // first byte of the title
  size_t totalSize = 0;
  std::vector<size_t> names;   // first byte of each entry's name
  std::vector<size_t> times;
  std::vector<size_t> markers;
  std::vector<size_t> storedBlocks;      // first payload byte of each stored block
  std::vector<size_t> compressedBlocks;  // first payload byte of each deflated block
  size_t checkEntry = 0;       // name length of the "FILE:SHA256" entry; 0 without one
  size_t checkText = 0;        // first payload byte of its data
  size_t endMark = 0;
};
bool findSpots(const std::string& bytes, ArchiveSpots& spots);
