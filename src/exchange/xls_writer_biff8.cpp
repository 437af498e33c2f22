#include "exchange/xls_writer_biff8.h"

#include <QString>
#include <cstring>
#include <unordered_map>

#include "exchange/xls_container.h"

namespace exchange {

namespace {

constexpr int kXlsColumns = 256;
constexpr int kMaxStringLength = 32767;
constexpr size_t kMaxRecordData = 8224;

// Record types
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kWindow1 = 0x003D,
                   kDateMode = 0x0022, kFont = 0x0031, kFormat = 0x041E, kXf = 0x00E0,
                   kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                   kExtSst = 0x00FF, kDimensions = 0x0200, kWindow2 = 0x023E,
                   kLabelSst = 0x00FD, kNumber = 0x0203, kBoolErr = 0x0205;

// Cell formats: 15 is the default cell format; 16 to 19 show dates,
// date-times, times and durations through the custom number formats 164
// to 167.
constexpr uint16_t kGeneralXf = 15, kDateXf = 16, kDateTimeXf = 17, kTimeXf = 18,
                   kDurationXf = 19;

class Bytes {
 public:
  void u8(uint8_t v) { data_ += static_cast<char>(v); }
  void u16(uint16_t v) {
    u8(v & 0xFF);
    u8(v >> 8);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(static_cast<uint32_t>(bits));
    u32(static_cast<uint32_t>(bits >> 32));
  }
  void utf16(const std::u16string& text) {
    for (char16_t c : text) u16(static_cast<uint16_t>(c));
  }
  void append(const std::string& bytes) { data_ += bytes; }
  const std::string& data() const { return data_; }
  size_t size() const { return data_.size(); }

 private:
  std::string data_;
};

class Stream {
 public:
  void record(uint16_t type, const Bytes& body) {
    out_.u16(type);
    out_.u16(static_cast<uint16_t>(body.size()));
    out_.append(body.data());
  }
  size_t size() const { return out_.size(); }
  const std::string& data() const { return out_.data(); }

 private:
  Bytes out_;
};

std::u16string utf16Of(const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); }

Bytes bof(uint16_t substreamType) {
  Bytes b;
  b.u16(0x0600);  // BIFF8
  b.u16(substreamType);
  b.u16(0x0DBB);  // build
  b.u16(0x07CC);  // year
  b.u32(0);
  b.u32(0x00000006);  // lowest version that can read it
  return b;
}

void writeFonts(Stream& s) {
  // Four fonts; font number 4 is never written by BIFF8 writers.
  for (int i = 0; i < 4; ++i) {
    Bytes b;
    b.u16(200);     // 10 points in twips
    b.u16(0);       // attributes
    b.u16(0x7FFF);  // automatic colour
    b.u16(400);     // normal weight
    b.u16(0);       // no super- or subscript
    b.u8(0);        // no underline
    b.u8(0);        // family
    b.u8(0);        // character set
    b.u8(0);
    const std::u16string name = u"Arial";
    b.u8(static_cast<uint8_t>(name.size()));
    b.u8(0x01);  // UTF-16
    b.utf16(name);
    s.record(kFont, b);
  }
}

void writeFormats(Stream& s) {
  const std::pair<uint16_t, std::u16string> formats[] = {
      {164, u"yyyy\\-mm\\-dd"}, {165, u"yyyy\\-mm\\-dd\\ hh:mm:ss"}, {166, u"hh:mm:ss"},
      {167, u"[h]:mm:ss"}};
  for (const auto& [index, code] : formats) {
    Bytes b;
    b.u16(index);
    b.u16(static_cast<uint16_t>(code.size()));
    b.u8(0x01);
    b.utf16(code);
    s.record(kFormat, b);
  }
}

void writeXf(Stream& s, uint16_t format, bool style, uint8_t usedAttributes) {
  Bytes b;
  b.u16(0);       // font
  b.u16(format);  // number format
  b.u16(style ? 0xFFF5 : 0x0001);  // locked; a style has parent 0xFFF, a cell parent 0
  b.u8(0x20);     // aligned at the bottom
  b.u8(0);        // no rotation
  b.u8(0);        // no indent
  b.u8(usedAttributes);
  b.u32(0);       // no borders
  b.u32(0);
  b.u16(0x20C0);  // automatic pattern colours
  s.record(kXf, b);
}

void writeXfs(Stream& s) {
  writeXf(s, 0, true, 0x00);
  for (int i = 1; i < 15; ++i) writeXf(s, 0, true, 0xF4);
  writeXf(s, 0, false, 0x00);    // 15: general
  writeXf(s, 164, false, 0x04);  // 16: date
  writeXf(s, 165, false, 0x04);  // 17: date and time
  writeXf(s, 166, false, 0x04);  // 18: time
  writeXf(s, 167, false, 0x04);  // 19: duration
}

// The shared string table: one entry per distinct text.
struct StringTable {
  std::vector<std::u16string> strings;
  std::unordered_map<std::string, uint32_t> index;
  uint32_t references = 0;

  uint32_t add(const std::string& utf8) {
    ++references;
    auto found = index.find(utf8);
    if (found != index.end()) return found->second;
    const uint32_t number = static_cast<uint32_t>(strings.size());
    strings.push_back(utf16Of(utf8));
    index.emplace(utf8, number);
    return number;
  }
};

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// SST split into CONTINUE records where it outgrows one record: a string's
// header never splits, and a string split across records repeats its
// option byte at the start of the next one. Also writes the EXTSST index
// of every eighth string.
void writeStringTable(Stream& s, const StringTable& table) {
  const size_t bucketSize = std::max<size_t>(8, table.strings.size() / 128 + 1);
  Bytes extSst;
  extSst.u16(static_cast<uint16_t>(bucketSize));

  Bytes current;
  uint16_t type = kSst;
  current.u32(table.references);
  current.u32(static_cast<uint32_t>(table.strings.size()));
  auto flush = [&] {
    s.record(type, current);
    current = Bytes();
    type = kContinue;
  };
  for (size_t i = 0; i < table.strings.size(); ++i) {
    const std::u16string& text = table.strings[i];
    // The header and the first character (or surrogate pair) in one record.
    if (current.size() + 3 + (text.empty() ? 0 : 4) > kMaxRecordData) flush();
    if (i % bucketSize == 0) {
      extSst.u32(static_cast<uint32_t>(s.size() + 4 + current.size()));
      extSst.u16(static_cast<uint16_t>(4 + current.size()));
      extSst.u16(0);
    }
    current.u16(static_cast<uint16_t>(text.size()));
    current.u8(0x01);
    size_t position = 0;
    while (position < text.size()) {
      const size_t room = (kMaxRecordData - current.size()) / 2;
      size_t take = std::min(room, text.size() - position);
      // Readers decode each record's part on its own, so the two halves of
      // a surrogate pair stay in one record.
      if (take > 0 && position + take < text.size() && isHighSurrogate(text[position + take - 1]))
        --take;
      if (take == 0) {
        flush();
        current.u8(0x01);
        continue;
      }
      current.utf16(text.substr(position, take));
      position += take;
    }
  }
  flush();
  s.record(kExtSst, extSst);
}

bool fits(const Sheet& sheet) {
  if (sheet.rowCount() > kXlsMaxRows) {
    for (int row = kXlsMaxRows + 1; row <= sheet.rowCount(); ++row)
      for (const Cell& cell : sheet.row(row))
        if (cell.kind != Cell::Kind::Empty) return false;
  }
  for (int row = 1; row <= std::min(sheet.rowCount(), kXlsMaxRows); ++row) {
    const std::vector<Cell>& cells = sheet.row(row);
    for (size_t column = 0; column < cells.size(); ++column) {
      const Cell& cell = cells[column];
      if (cell.kind == Cell::Kind::Empty) continue;
      if (column >= kXlsColumns) return false;
      if (cell.kind == Cell::Kind::Text && utf16Of(cell.text).size() > kMaxStringLength)
        return false;
    }
  }
  return true;
}

// One worksheet substream; its texts go into the shared table.
void writeSheet(Stream& s, const Sheet& sheet, bool selected, StringTable& table) {
  s.record(kBof, bof(0x0010));
  int lastRow = 0, lastColumn = 0;
  for (int row = 1; row <= sheet.rowCount(); ++row) {
    const std::vector<Cell>& cells = sheet.row(row);
    for (size_t column = 0; column < cells.size(); ++column) {
      if (cells[column].kind == Cell::Kind::Empty) continue;
      lastRow = row;
      lastColumn = std::max(lastColumn, static_cast<int>(column) + 1);
    }
  }
  Bytes dimensions;
  dimensions.u32(0);
  dimensions.u32(static_cast<uint32_t>(lastRow));
  dimensions.u16(0);
  dimensions.u16(static_cast<uint16_t>(lastColumn));
  dimensions.u16(0);
  s.record(kDimensions, dimensions);

  Bytes window;
  window.u16(selected ? 0x06B6 : 0x00B6);  // grid, headers, zeros shown
  window.u16(0);
  window.u16(0);
  window.u32(0x40);  // automatic grid colour
  window.u16(0);
  window.u16(0);
  window.u32(0);
  s.record(kWindow2, window);

  for (int row = 1; row <= lastRow; ++row) {
    const std::vector<Cell>& cells = sheet.row(row);
    for (size_t column = 0; column < cells.size(); ++column) {
      const Cell& cell = cells[column];
      if (cell.kind == Cell::Kind::Empty) continue;
      Bytes b;
      b.u16(static_cast<uint16_t>(row - 1));
      b.u16(static_cast<uint16_t>(column));
      switch (cell.kind) {
        case Cell::Kind::Text:
          b.u16(kGeneralXf);
          b.u32(table.add(cell.text));
          s.record(kLabelSst, b);
          break;
        case Cell::Kind::Boolean:
          b.u16(kGeneralXf);
          b.u8(cell.number != 0 ? 1 : 0);
          b.u8(0);
          s.record(kBoolErr, b);
          break;
        default:
          b.u16(cell.kind == Cell::Kind::Date       ? kDateXf
                : cell.kind == Cell::Kind::DateTime ? kDateTimeXf
                : cell.kind == Cell::Kind::Time     ? kTimeXf
                : cell.kind == Cell::Kind::Duration ? kDurationXf
                                                    : kGeneralXf);
          b.f64(cell.number);
          s.record(kNumber, b);
          break;
      }
    }
  }
  s.record(kEof, Bytes());
}

}  // namespace

std::string biff8WorkbookStream(const Workbook& book) {
  for (const Sheet& sheet : book.sheets)
    if (!fits(sheet)) return std::string();

  // The sheets first, into a stream of their own, so that the shared
  // string table is complete before the globals are written.
  StringTable table;
  Stream sheets;
  std::vector<size_t> sheetOffsets;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    sheetOffsets.push_back(sheets.size());
    writeSheet(sheets, book.sheets[i], static_cast<int>(i) == book.activeSheet, table);
  }

  Stream globals;
  globals.record(kBof, bof(0x0005));
  Bytes codepage;
  codepage.u16(1200);  // UTF-16
  globals.record(kCodepage, codepage);
  Bytes window;
  window.u16(0);
  window.u16(0);
  window.u16(0x4000);
  window.u16(0x2000);
  window.u16(0x0038);  // scroll bars and sheet tabs shown
  window.u16(static_cast<uint16_t>(book.activeSheet));
  window.u16(0);
  window.u16(1);
  window.u16(0x0258);
  globals.record(kWindow1, window);
  Bytes dateMode;
  dateMode.u16(0);  // the 1900 date system
  globals.record(kDateMode, dateMode);
  writeFonts(globals);
  writeFormats(globals);
  writeXfs(globals);
  Bytes style;
  style.u16(0x8000);  // built-in style on cell format 0
  style.u8(0);        // "Normal"
  style.u8(0xFF);
  globals.record(kStyle, style);
  std::vector<size_t> boundSheetPositions;
  const std::vector<std::string> names = sheetNames(book);
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const std::u16string name = utf16Of(names[i]);
    Bytes b;
    b.u32(0);  // the sheet's offset, patched below
    b.u8(0);   // visible
    b.u8(0);   // worksheet
    b.u8(static_cast<uint8_t>(name.size()));
    b.u8(0x01);
    b.utf16(name);
    boundSheetPositions.push_back(globals.size() + 4);
    globals.record(kBoundSheet, b);
  }
  writeStringTable(globals, table);
  globals.record(kEof, Bytes());

  std::string stream = globals.data();
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const uint32_t offset = static_cast<uint32_t>(stream.size() + sheetOffsets[i]);
    for (int b = 0; b < 4; ++b)
      stream[boundSheetPositions[i] + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
  }
  stream += sheets.data();
  // Streams under 4096 bytes would go to the compound file's small-block
  // area, which some readers handle poorly; padding after the last EOF is
  // never read.
  if (stream.size() < 4096) stream.resize(4096, '\0');
  return stream;
}

bool writeXls(const std::string& path, const Workbook& book) {
  const std::string stream = biff8WorkbookStream(book);
  return !stream.empty() && writeXlsContainer(path, stream);
}

}  // namespace exchange
