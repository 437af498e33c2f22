#include "exchange/xls_reader.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <unordered_map>
#include <vector>

#include "exchange/biff_records.h"
#include "exchange/formula_results.h"
#include "exchange/spreadsheet_dates.h"
#include "exchange/utf16_text.h"
#include "exchange/xls_container.h"

namespace exchange {

namespace {

using biff::FieldReader;
using biff::le16;
using biff::le32;
using biff::Record;
using biff::RecordReader;

// Record types
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kDateMode = 0x0022,
                   kFilePass = 0x002F, kFormat = 0x041E, kXf = 0x00E0, kBoundSheet = 0x0085,
                   kSst = 0x00FC, kLabelSst = 0x00FD, kLabel = 0x0204, kRichString = 0x00D6,
                   kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kBoolErr = 0x0205,
                   kFormula = 0x0006, kString = 0x0207, kSharedFormula = 0x04BC,
                   kArray = 0x0221, kTable = 0x0236, kCountry = 0x008C;

constexpr uint16_t kXlsColumns = 256;

// BOUNDSHEET sheet types
constexpr uint8_t kWorksheet = 0, kMacroSheet = 1, kVisualBasicModule = 6;

// The 8-bit texts of a BIFF5 file, in the code page its CODEPAGE record
// names (GBK for a Chinese Windows). A code page iconv does not know is
// read as Latin-1, so the text still shows what it can.
class CodePage {
 public:
  CodePage() = default;
  ~CodePage() { close(); }
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  void select(int number) {
    close();
    std::string name;
    if (number == 936) name = "GB18030";  // GBK, and everything beyond it
    else if (number == 10000 || number == 32768) name = "MACINTOSH";
    else if (number == 32769) name = "CP1252";
    else if (number != 367 && number != 1200 && number > 0) name = "CP" + std::to_string(number);
    if (!name.empty()) handle_ = iconv_open("UTF-8", name.c_str());
  }

  std::string toUtf8(const std::string& bytes) const {
    std::string utf8;
    if (handle_ == kNone) {
      for (unsigned char c : bytes) latin1(utf8, c);
      return utf8;
    }
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
      utf8.append(buffer, static_cast<size_t>(out - buffer));
      if (result == static_cast<size_t>(-1) && errno != E2BIG) {
        // a byte the code page does not have, or a character cut short
        utf8 += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return utf8;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  static void latin1(std::string& utf8, unsigned char c) {
    const char16_t unit = c;
    appendUtf16(utf8, &unit, 1);
  }
  void close() {
    if (handle_ != kNone) iconv_close(handle_);
    handle_ = kNone;
  }
  iconv_t handle_ = kNone;
};

struct SheetEntry {
  uint32_t offset = 0;
  uint8_t type = kWorksheet;
  std::string name;
};

// What the workbook globals say about every sheet.
struct Globals {
  bool biff8 = true;
  bool date1904 = false;
  CodePage codePage;
  // The language of the writer's built-in number formats: from the
  // COUNTRY record, else from an East Asian code page.
  FormatLanguage language = FormatLanguage::Unknown;
  FormatLanguage codePageLanguage = FormatLanguage::Unknown;
  std::vector<std::string> strings;                    // the shared string table
  std::vector<bool> damagedStrings;                    // read with a character cut
  std::unordered_map<uint16_t, Cell::Kind> formats;    // custom number formats
  std::vector<uint16_t> xfFormats;                     // number format of each cell format
  std::vector<Cell::Kind> xfKinds;                     // and what it shows
  std::vector<SheetEntry> sheets;
};

// A text: in BIFF8 a length of `lengthSize` bytes, an option byte, the
// counts of rich and phonetic runs where the options say so, the
// characters, then the runs (skipped); in BIFF5 a length and bytes in the
// file's code page.
bool readText(FieldReader& in, const Globals& globals, int lengthSize, std::string& utf8) {
  size_t count = 0;
  if (lengthSize == 1) {
    uint8_t length = 0;
    if (!in.u8(length)) return false;
    count = length;
  } else {
    uint16_t length = 0;
    if (!in.u16(length)) return false;
    count = length;
  }
  if (!globals.biff8) {
    std::string bytes;
    if (!in.bytes(count, bytes)) return false;
    utf8 = globals.codePage.toUtf8(bytes);
    return true;
  }
  uint8_t options = 0;
  uint16_t runs = 0;
  uint32_t phonetic = 0;
  if (!in.u8(options)) return false;
  if ((options & 0x08) && !in.u16(runs)) return false;
  if ((options & 0x04) && !in.u32(phonetic)) return false;
  return in.characters(count, options & 0x01, utf8) && in.skip(4 * size_t(runs)) &&
         in.skip(phonetic);
}

bool readStringTable(const Record& record, Globals& globals) {
  FieldReader in(record);
  uint32_t total = 0, unique = 0;
  if (!in.u32(total) || !in.u32(unique)) return false;
  // Never trust the count for the allocation: each string takes three bytes
  // at the least.
  globals.strings.reserve(
      std::min<size_t>(unique, (record.body.size() + record.continues.size()) / 3));
  // Some writers count more strings than they write; the table ends with
  // its records.
  for (uint32_t i = 0; i < unique && !in.atEnd(); ++i) {
    std::string text;
    if (!readText(in, globals, 2, text)) return false;
    globals.strings.push_back(std::move(text));
    globals.damagedStrings.push_back(in.takeDamage());
  }
  return true;
}

bool readGlobals(std::string_view stream, Globals& globals) {
  RecordReader reader(stream, 0);
  Record record;
  if (!reader.next(record) || record.type != kBof || record.body.size() < 4) return false;
  const uint16_t version = le16(record.body.data());
  if (le16(record.body.data() + 2) != 0x0005) return false;  // not workbook globals
  globals.biff8 = version >= 0x0600;
  while (reader.next(record)) {
    const std::string_view body = record.body;
    switch (record.type) {
      case kEof: return true;
      case kFilePass: return false;  // encrypted
      case kCodePage:
        if (body.size() >= 2) {
          globals.codePage.select(le16(body.data()));
          globals.codePageLanguage = formatLanguageOfCodePage(le16(body.data()));
        }
        break;
      case kCountry:
        // the country of the writer's own version, then of the system
        if (body.size() >= 4) {
          globals.language = formatLanguageOfCountry(le16(body.data()));
          if (globals.language == FormatLanguage::Unknown)
            globals.language = formatLanguageOfCountry(le16(body.data() + 2));
        }
        break;
      case kDateMode:
        if (body.size() >= 2) globals.date1904 = le16(body.data()) == 1;
        break;
      case kFormat: {
        FieldReader in(record);
        uint16_t index = 0;
        std::string code;
        if (!in.u16(index) || !readText(in, globals, globals.biff8 ? 2 : 1, code)) return false;
        globals.formats[index] = dateKindOfFormatCode(code);
        break;
      }
      case kXf:
        if (body.size() < 4) return false;
        globals.xfFormats.push_back(le16(body.data() + 2));
        break;
      case kBoundSheet: {
        FieldReader in(record);
        SheetEntry entry;
        uint8_t visibility = 0;
        if (!in.u32(entry.offset) || !in.u8(visibility) || !in.u8(entry.type) ||
            !readText(in, globals, 1, entry.name))
          return false;
        globals.sheets.push_back(std::move(entry));
        break;
      }
      case kSst:
        if (globals.biff8 && !readStringTable(record, globals)) return false;
        break;
      default: break;
    }
  }
  return false;  // the stream ended before the globals did
}

std::string errorText(uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#ERROR";
  }
}

// The parsed tokens of a formula (its reverse Polish form, as the file
// stores it), as far as formula_results.h computes them: literals,
// references to single cells and the operators & + - * /. False for any
// other token.
bool readFormulaTokens(std::string_view tokens, const Globals& globals, Formula& formula) {
  size_t i = 0;
  auto need = [&](size_t count) { return i + count <= tokens.size(); };
  const char* at = tokens.data();
  while (i < tokens.size()) {
    const uint8_t id = static_cast<uint8_t>(at[i++]);
    FormulaToken token;
    switch (id) {
      case 0x03: token.kind = FormulaToken::Kind::Add; break;
      case 0x04: token.kind = FormulaToken::Kind::Subtract; break;
      case 0x05: token.kind = FormulaToken::Kind::Multiply; break;
      case 0x06: token.kind = FormulaToken::Kind::Divide; break;
      case 0x08: token.kind = FormulaToken::Kind::Concatenate; break;
      case 0x12: token.kind = FormulaToken::Kind::Identity; break;
      case 0x13: token.kind = FormulaToken::Kind::Negate; break;
      case 0x15: continue;  // parentheses: the order is already in the tokens
      case 0x17: {  // a text
        if (!need(1)) return false;
        const size_t count = static_cast<uint8_t>(at[i++]);
        token.kind = FormulaToken::Kind::Text;
        if (!globals.biff8) {
          if (!need(count)) return false;
          token.text = globals.codePage.toUtf8(std::string(at + i, count));
          i += count;
          break;
        }
        if (!need(1)) return false;
        const bool wide = at[i++] & 0x01;
        if (!need(count * (wide ? 2 : 1))) return false;
        std::u16string units;
        for (size_t n = 0; n < count; ++n)
          units.push_back(wide ? static_cast<char16_t>(le16(at + i + 2 * n))
                               : static_cast<char16_t>(static_cast<uint8_t>(at[i + n])));
        appendUtf16(token.text, units.data(), units.size());
        i += count * (wide ? 2 : 1);
        break;
      }
      case 0x19:  // an attribute: only spaces (0x40) carry no meaning
        if (!need(3) || static_cast<uint8_t>(at[i]) != 0x40) return false;
        i += 3;
        continue;
      case 0x1C:  // an error
        if (!need(1)) return false;
        token.kind = FormulaToken::Kind::Error;
        token.text = errorText(static_cast<uint8_t>(at[i++]));
        break;
      case 0x1D:
        if (!need(1)) return false;
        token.kind = FormulaToken::Kind::Boolean;
        token.number = at[i++] != 0 ? 1 : 0;
        break;
      case 0x1E:
        if (!need(2)) return false;
        token.kind = FormulaToken::Kind::Number;
        token.number = le16(at + i);
        i += 2;
        break;
      case 0x1F:
        if (!need(8)) return false;
        token.kind = FormulaToken::Kind::Number;
        token.number = biff::le64Double(at + i);
        i += 8;
        break;
      case 0x24: case 0x44: case 0x64:  // a cell of this sheet
        token.kind = FormulaToken::Kind::Reference;
        if (globals.biff8) {
          if (!need(4)) return false;
          token.row = le16(at + i) + 1;
          token.column = (le16(at + i + 2) & 0x00FF) + 1;
          i += 4;
        } else {
          if (!need(3)) return false;
          token.row = (le16(at + i) & 0x3FFF) + 1;
          token.column = static_cast<uint8_t>(at[i + 2]) + 1;
          i += 3;
        }
        break;
      default: return false;  // functions, ranges, names, other sheets...
    }
    formula.push_back(std::move(token));
  }
  return !formula.empty();
}

// An RK number: a 30-bit integer or the high 30 bits of a double, either
// perhaps to be divided by 100.
double rkValue(uint32_t rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<int32_t>(rk & 0xFFFFFFFC) / 4;
  } else {
    const uint64_t bits = uint64_t(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 0x01) ? value / 100 : value;
}

// Reads the cells of one worksheet substream into `sheet`. `budget` is the
// number of stream bytes all sheets may still walk: sheets of an honest
// file never overlap, so a file whose sheet offsets make it walk more is
// damaged (and would otherwise take quadratic time).
class SheetReader {
 public:
  SheetReader(std::string_view stream, const Globals& globals, Sheet& sheet)
      : stream_(stream), globals_(globals), sheet_(sheet) {}

  // Formulas stored with an empty text as their result: programs that do
  // not calculate write every formula so.
  std::vector<PendingFormula>& pending() { return pending_; }
  // Whether a formula of this sheet had a result other than an empty text.
  bool sawResults() const { return sawResults_; }

  bool read(size_t offset, size_t& budget) {
    RecordReader reader(stream_, offset);
    Record record;
    if (!reader.next(record) || record.type != kBof) return false;
    int depth = 1;  // embedded charts bring BOF-EOF pairs of their own
    while (depth > 0) {
      if (!reader.next(record) || reader.position() - offset > budget) return false;
      if (record.type == kBof) ++depth;
      else if (record.type == kEof) --depth;
      else if (depth == 1 && !cellRecord(record)) return false;
    }
    budget -= reader.position() - offset;
    return true;
  }

 private:
  // A .xls sheet has 256 columns; a cell beyond them is damage, and would
  // make every row of the sheet that wide.
  void put(uint16_t row, uint16_t column, Cell cell) {
    if (cell.kind != Cell::Kind::Empty && column < kXlsColumns)
      sheet_.setCell(column + 1, row + 1, std::move(cell));
  }

  Cell number(double value, uint16_t xf) const {
    const Cell::Kind kind = xf < globals_.xfKinds.size() ? globals_.xfKinds[xf] : Cell::Kind::Number;
    return numberCell(value, kind, globals_.date1904);
  }

  static Cell text(std::string utf8, bool damaged = false) {
    Cell cell;
    if (!utf8.empty()) {
      cell.kind = Cell::Kind::Text;
      cell.text = std::move(utf8);
      cell.damaged = damaged;
    }
    return cell;
  }

  static Cell boolOrError(uint8_t value, bool isError) {
    Cell cell;
    if (isError) {
      cell.kind = Cell::Kind::Text;
      cell.text = errorText(value);
    } else {
      cell.kind = Cell::Kind::Boolean;
      cell.number = value != 0 ? 1 : 0;
    }
    return cell;
  }

  bool cellRecord(const Record& record) {
    const std::string_view body = record.body;
    const char* at = body.data();
    // The text result of a formula comes in the STRING record after it; the
    // records of shared and array formulas may stand between.
    if (record.type != kString && record.type != kSharedFormula && record.type != kArray &&
        record.type != kTable)
      pendingString_ = false;
    switch (record.type) {
      case kNumber:
        if (body.size() < 14) return false;
        put(le16(at), le16(at + 2), number(biff::le64Double(at + 6), le16(at + 4)));
        return true;
      case kRk:
        if (body.size() < 10) return false;
        put(le16(at), le16(at + 2), number(rkValue(le32(at + 6)), le16(at + 4)));
        return true;
      case kMulRk: {
        if (body.size() < 6 || (body.size() - 6) % 6 != 0) return false;
        const uint16_t row = le16(at);
        const uint16_t first = le16(at + 2);
        const size_t count = (body.size() - 6) / 6;
        for (size_t i = 0; i < count; ++i) {
          const char* entry = at + 4 + 6 * i;
          put(row, static_cast<uint16_t>(first + i), number(rkValue(le32(entry + 2)), le16(entry)));
        }
        return true;
      }
      case kLabelSst: {
        if (!globals_.biff8 || body.size() < 10) return false;
        const uint32_t index = le32(at + 6);
        if (index >= globals_.strings.size()) return false;
        put(le16(at), le16(at + 2), text(globals_.strings[index], globals_.damagedStrings[index]));
        return true;
      }
      case kLabel:
      case kRichString: {
        FieldReader in(record);
        uint16_t row = 0, column = 0;
        std::string utf8;
        if (!in.u16(row) || !in.u16(column) || !in.skip(2) || !readText(in, globals_, 2, utf8))
          return false;
        put(row, column, text(std::move(utf8), in.takeDamage()));
        return true;
      }
      case kBoolErr:
        if (body.size() < 8) return false;
        put(le16(at), le16(at + 2), boolOrError(static_cast<uint8_t>(at[6]), at[7] != 0));
        return true;
      case kFormula: {
        if (body.size() < 20) return false;
        const uint16_t row = le16(at), column = le16(at + 2);
        const char* result = at + 6;
        if (le16(result + 6) != 0xFFFF) {
          sawResults_ = true;
          put(row, column, number(biff::le64Double(result), le16(at + 4)));
          return true;
        }
        if (static_cast<uint8_t>(result[0]) == 3) {
          pendingFormula(row, column, le16(at + 4), body.substr(20));
          return true;
        }
        sawResults_ = true;
        switch (static_cast<uint8_t>(result[0])) {
          case 0:  // text: in the STRING record that follows
            pendingString_ = true;
            pendingRow_ = row;
            pendingColumn_ = column;
            break;
          case 1: put(row, column, boolOrError(static_cast<uint8_t>(result[2]), false)); break;
          case 2: put(row, column, boolOrError(static_cast<uint8_t>(result[2]), true)); break;
          default: break;  // an empty text
        }
        return true;
      }
      case kString: {
        if (!pendingString_) return true;  // none expected: ignored
        pendingString_ = false;
        FieldReader in(record);
        std::string utf8;
        if (!readText(in, globals_, 2, utf8)) return false;
        put(pendingRow_, pendingColumn_, text(std::move(utf8), in.takeDamage()));
        return true;
      }
      default: return true;
    }
  }

  // A formula whose stored result is an empty text: a result, or none at
  // all; decided once the whole book is read.
  void pendingFormula(uint16_t row, uint16_t column, uint16_t xf, std::string_view rest) {
    if (column >= kXlsColumns) return;
    PendingFormula formula;
    formula.column = column + 1;
    formula.row = row + 1;
    formula.numberKind = xf < globals_.xfKinds.size() ? globals_.xfKinds[xf] : Cell::Kind::Number;
    formula.date1904 = globals_.date1904;
    if (rest.size() >= 2) {
      const size_t length = le16(rest.data());
      if (rest.size() >= 2 + length)
        formula.understood = readFormulaTokens(rest.substr(2, length), globals_, formula.formula);
    }
    pending_.push_back(std::move(formula));
  }

  std::string_view stream_;
  const Globals& globals_;
  Sheet& sheet_;
  std::vector<PendingFormula> pending_;
  bool sawResults_ = false;
  bool pendingString_ = false;
  uint16_t pendingRow_ = 0, pendingColumn_ = 0;
};

}  // namespace

bool readXlsStream(std::string_view stream, Workbook& book, std::string* refusal) {
  Globals globals;
  if (!readGlobals(stream, globals)) return false;
  const FormatLanguage language = globals.language != FormatLanguage::Unknown
                                      ? globals.language
                                      : globals.codePageLanguage;
  for (uint16_t format : globals.xfFormats) {
    const auto custom = globals.formats.find(format);
    globals.xfKinds.push_back(custom != globals.formats.end()
                                  ? custom->second
                                  : dateKindOfBuiltinFormat(format, language));
  }
  std::vector<Sheet> sheets;
  std::vector<std::vector<PendingFormula>> pending;
  bool sawResults = false;
  size_t budget = stream.size();
  for (const SheetEntry& entry : globals.sheets) {
    if (entry.type == kVisualBasicModule) continue;  // code, not a sheet
    Sheet sheet(entry.name);
    pending.emplace_back();
    if (entry.type == kWorksheet || entry.type == kMacroSheet) {
      SheetReader reader(stream, globals, sheet);
      if (!reader.read(entry.offset, budget)) return false;
      pending.back() = std::move(reader.pending());
      sawResults = sawResults || reader.sawResults();
    }
    // a chart sheet reads as an empty sheet
    sheets.push_back(std::move(sheet));
  }
  // Formulas whose result is an empty text are computed where they can
  // be. In a book that holds other results too, its writer calculates and
  // the empty text is the result; in a book where every formula has it,
  // the writer stored none, and a formula that cannot be computed would
  // be read as empty: such a book is refused.
  for (size_t i = 0; i < sheets.size(); ++i) {
    int column = 0, row = 0;
    if (!computeFormulas(sheets[i], pending[i], column, row) && !sawResults) {
      if (refusal) *refusal = missingResultRefusal(sheets[i].name(), sheets.size() > 1, column, row);
      return false;
    }
  }
  book.sheets = std::move(sheets);
  return true;
}

bool readXls(const std::string& path, Workbook& book, std::string* refusal) {
  std::string stream;
  return readXlsContainer(path, stream) && readXlsStream(stream, book, refusal);
}

}  // namespace exchange
