/*
 * Test helpers: reading and writing files, seeded data that does or does not compress,
 * little-endian encoding, a temporary folder, and a parser built from the archive format itself.
 * parseVolume reads the header (or a continuation section on later volumes), then entries until a
 * zero name length or a NEXT:DISK name. parseSection reads each entry's marker and blocks.
 * blockBytes decodes a block, and findSpots walks the same layout, recording offsets instead of
 * contents.
 */
#include "archive_helpers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates missing parent folders and truncates, so a rewrite replaces the old content completely;
// throws if the write fails.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  // Keeps the low byte of each draw; the same seed repeats the same bytes.
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string recordText(size_t size) {
  static const char* const words[] = {"Brisko", "customer", "Guangzhou", "Road", "Ltd",
                                      "Trading", "tel", "852", "remark", "category"};
  // The fixed seed gives every call the same stream, so a shorter text is a prefix of a longer
  // one; resize cuts the last record.
  std::mt19937 generator(7);
  std::string text;
  while (text.size() < size) {
    text += words[generator() % 10];
    text += (generator() % 7 == 0) ? '\n' : ' ';
    text += std::to_string(generator() % 100000);
  }
  text.resize(size);
  return text;
}

std::string le32(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  std::string bytes(4, '\0');
  // Least significant byte first; negatives go through uint32_t, so -16384 becomes 00 C0 FF FF.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(bits >> (8 * i));
  return bytes;
}

std::vector<std::string> filesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.push_back(std::filesystem::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

MemoryFolder::MemoryFolder() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string pattern = (base / "brisko-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp rewrites the XXXXXX in place and creates the folder, so it needs writable,
  // NUL-terminated storage.
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

MemoryFolder::~MemoryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {

// Reads from a borrowed buffer that must outlive it; each read checks the remaining length first
// and advances only on success, so the subtraction never wraps.
struct Cursor {
  const std::string& bytes;
  size_t at = 0;
  bool int32(int32_t& value) {
    if (bytes.size() - at < 4) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    value = static_cast<int32_t>(bits);
    at += 4;
    return true;
  }
  bool take(size_t size, std::string& out) {
    if (bytes.size() - at < size) return false;
    out = bytes.substr(at, size);
    at += size;
    return true;
  }
};

bool parseSection(Cursor& cursor, ParsedEntry& entry, std::string& why) {
  std::string marker;
  if (!cursor.take(4, marker) || marker != std::string("EC2\0", 4)) {
    why = "no section marker at " + std::to_string(cursor.at);
    return false;
  }
  for (;;) {
    ParsedBlock block;
    if (!cursor.int32(block.length)) {
      why = "section cut short";
      return false;
    }
    if (block.length == 0) return true;
    // Negating in 64 bits keeps INT32_MIN from overflowing, and the 16384 limit then rejects it;
    // -16384 gives a size of 16384.
    size_t size = block.length > 0 ? block.length : -static_cast<int64_t>(block.length);
    if (size > 16384 || !cursor.take(size, block.payload)) {
      why = "bad block length " + std::to_string(block.length);
      return false;
    }
    entry.blocks.push_back(block);
  }
}

}  // namespace

bool parseVolume(const std::string& bytes, bool first, ParsedVolume& volume, std::string& why) {
  Cursor cursor{bytes};
  if (first) {
    int32_t titleLength = 0;
    if (!cursor.int32(titleLength) || titleLength < 0 || !cursor.take(titleLength, volume.title) ||
        !cursor.int32(volume.totalSize) || !cursor.int32(volume.fileCount)) {
      why = "header cut short";
      return false;
    }
  } else {
    // A later volume opens with the rest of a file cut off by the previous one, kept as an entry
    // with an empty name.
    volume.entries.emplace_back();
    if (!parseSection(cursor, volume.entries.back(), why)) return false;
  }
  for (;;) {
    int32_t nameLength = 0;
    if (!cursor.int32(nameLength) || nameLength < 0) {
      why = "no name length at " + std::to_string(cursor.at);
      return false;
    }
    if (nameLength == 0) {
      volume.endMark = true;
      break;
    }
    std::string name;
    if (!cursor.take(nameLength, name)) {
      why = "name cut short";
      return false;
    }
    // Only the first nine bytes are compared, so NEXT:DISK with any suffix ends the volume; it has
    // no time or section.
    if (name.compare(0, 9, "NEXT:DISK") == 0) {
      volume.spanning = name;
      break;
    }
    ParsedEntry entry;
    entry.name = name;
    if (!cursor.int32(entry.time) || !parseSection(cursor, entry, why)) return false;
    volume.entries.push_back(entry);
  }
  // Anything after the end mark or the spanning entry breaks the format.
  if (cursor.at != bytes.size()) {
    why = std::to_string(bytes.size() - cursor.at) + " bytes after the end";
    return false;
  }
  return true;
}

std::string blockBytes(const ParsedBlock& block) {
  if (block.length < 0) return block.payload;
  // A deflated block decodes into at most 16384 bytes; a corrupt payload or one that would grow
  // larger yields "<damaged>".
  std::string out(16384, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(block.payload.data()), block.payload.size()) != Z_OK)
    return "<damaged>";
  out.resize(size);
  return out;
}

// Follows parseVolume's layout but trusts every length: the title starts at 4, the total follows
// the title, and the file count is skipped with it. It succeeds only when the end mark is the last
// four bytes.
bool findSpots(const std::string& bytes, ArchiveSpots& spots) {
  auto at = [&](size_t offset, int32_t& value) {
    if (offset + 4 > bytes.size()) return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(uint8_t(bytes[offset + i])) << (8 * i);
    value = int32_t(bits);
    return true;
  };
  int32_t value = 0;
  if (!at(0, value)) return false;
  spots.title = 4;
  size_t offset = 4 + size_t(value);
  spots.totalSize = offset;
  offset += 8;
  for (;;) {
    if (!at(offset, value)) return false;
    if (value == 0) {
      spots.endMark = offset;
      return offset + 4 == bytes.size();
    }
    const std::string name = bytes.substr(offset + 4, size_t(value));
    if (name == "FILE:SHA256") spots.checkEntry = offset;
    spots.names.push_back(offset + 4);
    offset += 4 + size_t(value);
    spots.times.push_back(offset);
    offset += 4;
    spots.markers.push_back(offset);
    offset += 4;
    for (;;) {
      if (!at(offset, value)) return false;
      offset += 4;
      if (value == 0) break;
      // Only the check entry's first block becomes checkText; any later ones land in the stored or
      // compressed lists.
      if (name == "FILE:SHA256" && spots.checkText == 0) spots.checkText = offset;
      else if (value < 0) spots.storedBlocks.push_back(offset);
      else spots.compressedBlocks.push_back(offset);
      offset += size_t(value < 0 ? -value : value);
    }
  }
}
