/*
 * Writes a one-sheet BIFF5 workbook. Records gathers little-endian records: first the globals,
 * then the sheet substream. The joined stream goes to writeXlsContainer as a "Book" stream. The
 * sheet record in the globals must hold the byte offset where the sheet's BOF begins, and that
 * offset is known only once the globals are complete. So four zero bytes are written there first
 * and patched afterwards.
 */
#include "biff5_fixture.h"

#include <cstring>

#include "exchange/xls_container.h"

namespace {

struct Records {
  std::string bytes;
  void u8(int v) { bytes += static_cast<char>(v & 0xFF); }
  // Low byte first, so 0x0DBB is written as BB 0D and a u32 as two such halves, low half first.
  void u16(int v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void record(int type, const std::string& body) {
    u16(type);
    u16(static_cast<int>(body.size()));
    bytes += body;
  }
};

std::string body(std::initializer_list<int> words16) {
  Records r;
  for (int w : words16) r.u16(w);
  return r.bytes;
}

std::string xf() {
  Records r;
  r.u16(0);       // font
  r.u16(0);       // format
  r.u16(0x0001);  // cell, locked
  r.u16(0x20);
  r.u32(0);
  r.u32(0);
  r.u16(0);
  return r.bytes;
}

std::string label(int row, int column, const std::string& text) {
  Records r;
  r.u16(row);
  r.u16(column);
  // Every cell uses format 15, which is the last of the sixteen XF records written into the
  // globals. The length counts bytes, and the text bytes go in as they were given, without
  // conversion.
  r.u16(15);
  r.u16(static_cast<int>(text.size()));
  r.bytes += text;
  return r.bytes;
}

}  // namespace

bool writeBiff5Fixture(const std::string& path, const std::string& gbkA1,
                       const std::string& gbkB1, double a2) {
  Records globals;
  globals.record(0x0809, body({0x0500, 0x0005, 0x0DBB, 0x07CC}));
  globals.record(0x0042, body({936}));
  for (int i = 0; i < 16; ++i) globals.record(0x00E0, xf());
  const std::string name = "Sheet1";
  Records sheetRecord;
  sheetRecord.u32(0);  // patched below
  sheetRecord.u16(0);
  sheetRecord.u8(static_cast<int>(name.size()));
  sheetRecord.bytes += name;
  // The offset's four bytes begin right after the record's four bytes of type and length, at the
  // first byte of its body.
  const size_t offsetAt = globals.bytes.size() + 4;
  globals.record(0x0085, sheetRecord.bytes);
  globals.record(0x000A, "");

  Records sheet;
  sheet.record(0x0809, body({0x0500, 0x0010, 0x0DBB, 0x07CC}));
  sheet.record(0x0000 + 0x0200, body({0, 2, 0, 3, 0}));
  sheet.record(0x0204, label(0, 0, gbkA1));
  sheet.record(0x0204, label(0, 1, gbkB1));
  Records number;
  number.u16(1);
  number.u16(0);
  number.u16(15);
  uint64_t bits;
  // The double's bit pattern is taken as an integer and written low half first, which gives its
  // eight bytes in little-endian order on any host.
  std::memcpy(&bits, &a2, sizeof bits);
  number.u32(static_cast<uint32_t>(bits));
  number.u32(static_cast<uint32_t>(bits >> 32));
  sheet.record(0x0203, number.bytes);
  sheet.record(0x0204, label(1, 2, "end"));
  sheet.record(0x000A, "");

  std::string stream = globals.bytes;
  const uint32_t offset = static_cast<uint32_t>(stream.size());
  // The four offset bytes overwrite the placeholder low byte first, now that the globals' size
  // gives the sheet's starting offset.
  for (int b = 0; b < 4; ++b) stream[offsetAt + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
  stream += sheet.bytes;
  stream.resize(std::max<size_t>(stream.size(), 4096), '\0');

  return exchange::writeXlsContainer(path, stream, "Book");
}
