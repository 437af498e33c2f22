// The record layer of a BIFF5/BIFF8 workbook stream. The stream comes from a
// file we did not write, so every length is checked against its record and
// the record against the stream: nothing here reads outside the bytes it is
// given, and a record that claims more than there is marks the stream as
// damaged instead of being read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace exchange::biff {

inline uint16_t le16(const char* at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8);
}
inline uint32_t le32(const char* at) { return le16(at) | uint32_t(le16(at + 2)) << 16; }
inline double le64Double(const char* at) {
  const uint64_t bits = le32(at) | uint64_t(le32(at + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

constexpr uint16_t kContinue = 0x003C;

// One record and the CONTINUE records that follow it: long texts (the
// shared string table, a long label or formula result) go on in them.
struct Record {
  uint16_t type = 0;
  std::string_view body;
  // The CONTINUE records after the body, with their four-byte headers.
  std::string_view continues;
};

// Walks the records of a stream from an offset.
class RecordReader {
 public:
  RecordReader(std::string_view stream, size_t offset) : stream_(stream), position_(offset) {}

  // The next record; false at the end of the stream, and also when a record
  // runs past it (then damaged() is true).
  bool next(Record& record);
  bool damaged() const { return damaged_; }
  size_t position() const { return position_; }

 private:
  std::string_view stream_;
  size_t position_;
  bool damaged_ = false;
};

// Reads a record's fields in order, going on into its CONTINUE records.
// Every read reports whether the bytes were there; after a failed read the
// reader stays failed.
class FieldReader {
 public:
  explicit FieldReader(const Record& record) : piece_(record.body), rest_(record.continues) {}

  bool u8(uint8_t& value);
  bool u16(uint16_t& value);
  bool u32(uint32_t& value);
  bool skip(size_t count);
  // `count` bytes, possibly from several records.
  bool bytes(size_t count, std::string& out);
  // The characters of a BIFF8 string, appended to `utf8`: one byte each
  // (the low half of a UTF-16 unit) or two (UTF-16), by `wide`. Where the
  // characters go on in a CONTINUE record, that record begins with an
  // option byte of its own that says how its characters are stored. A
  // surrogate pair split by a record boundary is joined again. Some writers
  // (gnumeric) cut a 16-bit character in two at the end of a record and go
  // on without the option byte: that character reads as U+FFFD, the rest
  // as it is, and the text counts as damaged.
  bool characters(size_t count, bool wide, std::string& utf8);
  // Whether a text read since the last call was damaged; clears the mark.
  bool takeDamage() {
    const bool damaged = damaged_;
    damaged_ = false;
    return damaged;
  }
  // True when every field so far was there.
  bool ok() const { return ok_; }
  // Nothing is left in this record or its continuations.
  bool atEnd() const { return piece_.empty() && rest_.empty(); }

 private:
  // Moves to the next CONTINUE record; false when there is none.
  bool nextPiece();
  bool fail() { return ok_ = false; }

  std::string_view piece_;
  std::string_view rest_;
  bool ok_ = true;
  bool damaged_ = false;
  std::u16string units_;  // the characters being read, kept for reuse
};

}  // namespace exchange::biff
