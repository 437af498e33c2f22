/*
 * Rereads the raw BIFF8 "Workbook" stream of an .xls file and overwrites cells in a book that
 * freexl has already filled. It first walks the globals records to collect each BOUNDSHEET offset.
 * It goes on only when their count equals the book's sheet count, so offset i is paired with sheet
 * i. Each sheet is then scanned from its BOF for BOOLERR records, which become Boolean cells or
 * error texts through setCell.
 */
#include "exchange/xls_booleans.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

namespace exchange {

namespace {

// Only these four record types are acted on; every other record is stepped over by its length.
constexpr uint16_t kBoundSheet = 0x0085, kBoolErr = 0x0205, kBof = 0x0809, kEof = 0x000A;

// Little-endian reads; callers must first check that at+1 (or at+3 for u32) lies inside s.
uint16_t u16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

uint32_t u32(const std::string& s, size_t at) { return u16(s, at) | uint32_t(u16(s, at + 2)) << 16; }

std::string errorText(uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    // Any code not listed still yields an error-looking text instead of a number.
    default: return "#ERROR";
  }
}

// The "Workbook" stream of the compound file; empty when there is none
// (BIFF5 files keep theirs in "Book" and have no such ambiguity to mend
// that matters here).
std::string workbookStream(const std::string& path) {
  // gsf_init runs once per process, on first use, through the one-time initialisation of a
  // function-local static.
  static const bool initialised = [] {
    gsf_init();
    return true;
  }();
  (void)initialised;
  std::string bytes;
  GsfInput* file = gsf_input_stdio_new(path.c_str(), nullptr);
  if (!file) return bytes;
  GsfInfile* container = gsf_infile_msole_new(file, nullptr);
  if (container) {
    GsfInput* stream = gsf_infile_child_by_name(container, "Workbook");
    if (stream) {
      const gsf_off_t size = gsf_input_size(stream);
      // Empty streams and those of 2^31 bytes or more are not read, and an empty string comes
      // back.
      if (size > 0 && size < (gsf_off_t(1) << 31)) {
        bytes.resize(static_cast<size_t>(size));
        // A failed read clears the bytes, so callers get either the whole stream or nothing.
        if (!gsf_input_read(stream, bytes.size(), reinterpret_cast<guint8*>(bytes.data())))
          bytes.clear();
      }
      g_object_unref(stream);
    }
    g_object_unref(container);
  }
  g_object_unref(file);
  return bytes;
}

}  // namespace

void applyXlsBooleans(const std::string& path, Workbook& book) {
  const std::string stream = workbookStream(path);
  // A stream under 8 bytes, or one whose first record is not a BOF carrying the BIFF8 version,
  // leaves the book unchanged.
  if (stream.size() < 8 || u16(stream, 0) != kBof || u16(stream, 4) != 0x0600) return;

  // The sheets' offsets, in the order freexl lists the sheets.
  std::vector<uint32_t> offsets;
  size_t at = 0;
  while (at + 4 <= stream.size()) {
    const uint16_t type = u16(stream, at);
    const uint16_t length = u16(stream, at + 2);
    // A record running past the stream's end abandons the whole pass before any cell is touched.
    if (at + 4 + length > stream.size()) return;
    if (type == kBoundSheet && length >= 4) offsets.push_back(u32(stream, at + 4));
    at += 4 + length;
    if (type == kEof) break;
  }
  // When the counts differ the offsets cannot be paired with the book's sheets by position, so
  // nothing is changed.
  if (offsets.size() != book.sheets.size()) return;

  for (size_t sheet = 0; sheet < offsets.size(); ++sheet) {
    at = offsets[sheet];
    // An offset outside the stream, or one that does not point at a BOF, skips just that sheet.
    if (at + 4 > stream.size() || u16(stream, at) != kBof) continue;
    while (at + 4 <= stream.size()) {
      const uint16_t type = u16(stream, at);
      const uint16_t length = u16(stream, at + 2);
      // A truncated record ends this sheet's walk but keeps the cells already corrected.
      if (at + 4 + length > stream.size()) break;
      if (type == kBoolErr && length >= 8) {
        // The record counts rows and columns from 0; adding 1 matches Sheet's positions.
        const int row = u16(stream, at + 4) + 1;
        const int column = u16(stream, at + 6) + 1;
        // The value byte and error flag sit at body offsets 6 and 7 (at+10 and at+11 past the
        // 4-byte header); length >= 8 guarantees both exist.
        const uint8_t value = static_cast<uint8_t>(stream[at + 10]);
        const bool isError = stream[at + 11] != 0;
        Cell cell;
        if (isError) {
          cell.kind = Cell::Kind::Text;
          cell.text = errorText(value);
        } else {
          cell.kind = Cell::Kind::Boolean;
          cell.number = value != 0 ? 1 : 0;
        }
        book.sheets[sheet].setCell(column, row, std::move(cell));
      }
      at += 4 + length;
      // The first EOF record after the sheet's BOF ends the walk for that sheet.
      if (type == kEof) break;
    }
  }
}

}  // namespace exchange
