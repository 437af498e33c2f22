// The check entry: the archive format checks only its compressed blocks
// (zlib's Adler-32), so a changed byte in a stored block, a name, a file
// time or the header would go unnoticed. Every archive therefore ends with
// one more entry, "FILE:SHA256", written after the last file and before
// the end mark. Its file holds text lines ending in CR LF:
//
//   archive <SHA-256 of every archive byte before this entry's data
//            section: the header, every entry, this entry's name and time;
//            volumes in order>
//   <SHA-256 of the entry's file bytes>  <stored name>   (one per entry
//            before it, the file-ID list included, in archive order)
//
// A reader of the format as it stands restores it as a small file of that
// name; this component never restores it, and refuses an archive whose
// check entry differs by one byte from the text it computes while reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace backup {

extern const char checkEntryName[];  // "FILE:SHA256"

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256& other);
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* data, size_t size);
  // The digest of the bytes so far, in lower-case hexadecimal; the sum
  // goes on.
  std::string hex() const;

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// Collects what the check entry records, from the bytes a writer writes
// or a reader reads.
class ArchiveCheck {
 public:
  // Every byte of the archive, in order.
  void archiveBytes(const void* data, size_t size);
  // The entries before the check entry, each with the bytes of its file.
  void beginEntry(const std::string& storedName);
  void entryBytes(const void* data, size_t size);
  void endEntry();
  // At the check entry, once its name and time are written or read: fixes
  // the text the entry holds.
  void seal();
  bool sealed() const { return sealed_; }
  const std::string& text() const { return text_; }

  // The length of the text for entries of these stored names.
  static int64_t textLength(const std::vector<std::string>& storedNames);

 private:
  Sha256 archive_;
  std::unique_ptr<Sha256> entry_;
  std::string entryName_;
  std::string lines_;
  bool sealed_ = false;
  std::string text_;
};

}  // namespace backup
