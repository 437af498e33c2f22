/*
 * Encodes the pieces of BIFF8 records as little-endian byte strings and assembles a workbook
 * stream from the caller's globals and sheet records. Each helper returns a fresh string, and the
 * pieces are joined with +. workbook() works out where every sheet substream will begin before it
 * writes the globals, because each BOUNDSHEET record in them must hold that offset.
 */
#include "biff_builder.h"

#include <QString>
#include <cstring>

namespace biff_builder {

std::string u16(int value) {
  // For example, 0x1234 becomes the two bytes 34 12.
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string u32(uint32_t value) { return u16(value & 0xFFFF) + u16(value >> 16); }

std::string f64(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return u32(static_cast<uint32_t>(bits)) + u32(static_cast<uint32_t>(bits >> 32));
}

std::string record(int type, const std::string& body) {
  return u16(type) + u16(static_cast<int>(body.size())) + body;
}

std::string characters(const std::string& utf8, bool wide) {
  // Narrow output keeps only the low byte of each UTF-16 unit, so the text has to stay within
  // Latin-1. A character outside the basic plane is two units, both here and in units().
  std::string bytes;
  for (char16_t unit : QString::fromStdString(utf8).toStdU16String())
    bytes += wide ? u16(unit) : std::string(1, static_cast<char>(unit));
  return bytes;
}

int units(const std::string& utf8) {
  return static_cast<int>(QString::fromStdString(utf8).size());
}

std::string text16(const std::string& utf8, bool wide) {
  // The option byte is 1 for two-byte characters and 0 for one-byte characters, and the leading
  // count is in characters, not bytes.
  return u16(units(utf8)) + std::string(1, wide ? 1 : 0) + characters(utf8, wide);
}

std::string cellHead(int row, int column, int xf) { return u16(row) + u16(column) + u16(xf); }

std::string workbook(const std::string& globals, const std::vector<SheetRecords>& sheets) {
  const std::string bofGlobals = record(0x0809, u16(0x0600) + u16(0x0005) + u32(0) + u32(0) + u32(0));
  const std::string bofSheet = record(0x0809, u16(0x0600) + u16(0x0010) + u32(0) + u32(0) + u32(0));
  const std::string eof = record(0x000A, "");
  // The globals' size is known before the offsets: each BOUNDSHEET is
  // 4 + 8 + name bytes.
  size_t size = bofGlobals.size() + globals.size() + eof.size();
  // For one sheet named Sheet1, the first substream starts at 20 (BOF: 4 + 16 body bytes) + the
  // globals + 18 (BOUNDSHEET: 4 + 8 + 6) + 4 (EOF).
  for (const SheetRecords& sheet : sheets) size += 4 + 8 + sheet.name.size();
  std::string stream = bofGlobals + globals;
  std::string body;
  size_t offset = size;
  for (const SheetRecords& sheet : sheets) {
    stream += record(0x0085, u32(static_cast<uint32_t>(offset)) + std::string(2, '\0') +
                                 std::string(1, static_cast<char>(sheet.name.size())) +
                                 std::string(1, '\0') + sheet.name);
    const std::string substream = bofSheet + sheet.records + eof;
    body += substream;
    // Each later sheet's offset is moved past all the substreams before it.
    offset += substream.size();
  }
  // The globals' EOF follows the last BOUNDSHEET, and only then come the sheet substreams,
  // matching the sizes counted above.
  return stream + eof + body;
}

}  // namespace biff_builder
