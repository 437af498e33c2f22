/*
 * Splits a BIFF workbook stream into records and reads their fields across CONTINUE records.
 * RecordReader::next cuts out a record and the run of CONTINUE records after it, checking every
 * header length against the stream. FieldReader then walks that body and those continuations as
 * one sequence of pieces. nextPiece strips the next four-byte header, and u8, skip, bytes and
 * characters step into it when the current piece runs out. characters also handles the option byte
 * each continuation starts with, and marks a 16-bit character cut in two as damage.
 */
#include "exchange/biff_records.h"

#include <algorithm>

#include "exchange/utf16_text.h"

namespace exchange::biff {

bool RecordReader::next(Record& record) {
  // A header takes four bytes: the type, then the body length, both little-endian. Once the stream
  // is damaged, every later call returns false.
  if (damaged_ || position_ + 4 > stream_.size()) return false;
  const char* header = stream_.data() + position_;
  const size_t length = le16(header + 2);
  // For example, at position 10 a length of 20 needs the stream to hold at least 34 bytes;
  // otherwise the stream is marked damaged.
  if (position_ + 4 + length > stream_.size()) {
    damaged_ = true;
    return false;
  }
  record.type = le16(header);
  record.body = stream_.substr(position_ + 4, length);
  position_ += 4 + length;
  const size_t continuesStart = position_;
  // Every CONTINUE header after the body is bounds-checked here, which is what lets
  // FieldReader::nextPiece read them without checks.
  while (position_ + 4 <= stream_.size() && le16(stream_.data() + position_) == kContinue) {
    const size_t continued = le16(stream_.data() + position_ + 2);
    if (position_ + 4 + continued > stream_.size()) {
      damaged_ = true;
      return false;
    }
    position_ += 4 + continued;
  }
  record.continues = stream_.substr(continuesStart, position_ - continuesStart);
  return true;
}

bool FieldReader::nextPiece() {
  // The record reader has checked every CONTINUE header and length.
  if (rest_.size() < 4) return false;
  const size_t length = le16(rest_.data() + 2);
  piece_ = rest_.substr(4, length);
  rest_.remove_prefix(4 + length);
  return true;
}

bool FieldReader::u8(uint8_t& value) {
  if (!ok_) return false;
  // An empty piece, such as a zero-length continuation, is passed over until a byte turns up.
  while (piece_.empty())
    if (!nextPiece()) return fail();
  value = static_cast<uint8_t>(piece_[0]);
  piece_.remove_prefix(1);
  return true;
}

bool FieldReader::u16(uint16_t& value) {
  // Both bytes are in the current piece; otherwise the value is read a byte at a time, so a value
  // split across two records still reads.
  if (ok_ && piece_.size() >= 2) {
    value = le16(piece_.data());
    piece_.remove_prefix(2);
    return true;
  }
  uint8_t low = 0, high = 0;
  if (!u8(low) || !u8(high)) return false;
  value = static_cast<uint16_t>(low | high << 8);
  return true;
}

bool FieldReader::u32(uint32_t& value) {
  uint16_t low = 0, high = 0;
  if (!u16(low) || !u16(high)) return false;
  // The low half comes first: halves 0x5678 then 0x1234 give 0x12345678.
  value = low | uint32_t(high) << 16;
  return true;
}

bool FieldReader::skip(size_t count) {
  while (ok_ && count > 0) {
    if (piece_.empty() && !nextPiece()) return fail();
    const size_t step = std::min(count, piece_.size());
    piece_.remove_prefix(step);
    count -= step;
  }
  return ok_;
}

bool FieldReader::bytes(size_t count, std::string& out) {
  while (ok_ && count > 0) {
    if (piece_.empty() && !nextPiece()) return fail();
    const size_t step = std::min(count, piece_.size());
    out.append(piece_.data(), step);
    piece_.remove_prefix(step);
    count -= step;
  }
  return ok_;
}

bool FieldReader::characters(size_t count, bool wide, std::string& utf8) {
  if (!ok_) return false;
  units_.clear();
  while (count > 0) {
    if (piece_.empty()) {
      // The characters go on in the next record, after its option byte.
      uint8_t options = 0;
      if (!nextPiece() || !u8(options)) return fail();
      // From here on, this continuation's own option byte decides the width.
      wide = options & 0x01;
      continue;
    }
    const size_t size = wide ? 2 : 1;
    // Counts whole characters only: three bytes read as 16-bit units give one, and the odd byte is
    // left for the cut case below.
    const size_t available = piece_.size() / size;
    if (available == 0) {
      // Half a UTF-16 unit before the record ends: the writer cut the
      // character in two. Its other half opens the next record, in place
      // of the option byte, and the characters go on 16 bits wide.
      if (!nextPiece() || piece_.empty()) return fail();
      // The first byte of the next record is the other half of the cut character, taken in place
      // of the option byte. wide stays as it was.
      piece_.remove_prefix(1);
      units_.push_back(u'\uFFFD');
      damaged_ = true;
      --count;
      continue;
    }
    const size_t step = std::min(count, available);
    const char* at = piece_.data();
    for (size_t i = 0; i < step; ++i)
      units_.push_back(wide ? static_cast<char16_t>(le16(at + 2 * i))
                            : static_cast<char16_t>(static_cast<uint8_t>(at[i])));
    piece_.remove_prefix(step * size);
    count -= step;
  }
  // The units are gathered first and converted in one call, so both halves of a surrogate pair
  // split by a record boundary reach the conversion together.
  appendUtf16(utf8, units_.data(), units_.size());
  return true;
}

}  // namespace exchange::biff
