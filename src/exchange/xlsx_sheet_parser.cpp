/*
 * Parses the shared-strings part and the worksheet parts of an .xlsx with expat, which calls back
 * into small handler structs for each element start, element end and run of character data.
 * runExpat connects a handler's start, end and characters methods to one parser and gives it the
 * whole buffer in a single call. SharedStringsHandler appends one decoded string per <si>.
 * WorksheetHandler gathers one cell's type, style, value, formula and inline text between <c> and
 * </c>, then either builds a Cell through makeCell or queues a PendingFormula when the formula has
 * no stored result. Worksheets look up context.sharedStrings, so the shared strings must be parsed
 * before any worksheet.
 */
#include "exchange/xlsx_sheet_parser.h"

#include <QDateTime>
#include <QString>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <expat.h>

#include "exchange/spreadsheet_dates.h"
#include "exchange/xlsx_escapes.h"

namespace exchange {

namespace {

// Element names without a namespace prefix ("x:c" -> "c").
const char* localName(const char* name) {
  // Cuts at the last colon, so "a:b:c" gives "c"; a name without a colon is returned whole.
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

bool is(const char* name, const char* local) { return std::strcmp(name, local) == 0; }

// expat hands attributes over as a null-terminated array of name, value pairs, so the loop steps
// by two and returns the value after the first matching name, or null when none matches.
const char* attribute(const char** attributes, const char* wanted) {
  for (int i = 0; attributes[i]; i += 2)
    if (is(localName(attributes[i]), wanted)) return attributes[i + 1];
  return nullptr;
}

std::string_view trimmedView(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string_view(text).substr(begin, end - begin);
}

// std::from_chars does not accept a leading '+', so one is skipped. The trimmed text must be used
// up entirely, so " 3.5 " gives 3.5 while "12abc" and "" fail.
bool parseNumber(const std::string& text, double& number) {
  const std::string_view view = trimmedView(text);
  if (view.empty()) return false;
  const char* begin = view.data();
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, view.data() + view.size(), number);
  return error == std::errc() && end == view.data() + view.size();
}

// Runs expat over the bytes with the handlers of `Handler`.
template <class Handler>
bool runExpat(const QByteArray& xml, Handler& handler) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (!parser) return false;
  XML_SetUserData(parser, &handler);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        static_cast<Handler*>(data)->start(localName(name), attributes);
      },
      [](void* data, const XML_Char* name) { static_cast<Handler*>(data)->end(localName(name)); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    static_cast<Handler*>(data)->characters(text, length);
  });
  // The final argument marks the buffer as the whole document, so malformed or truncated XML fails
  // here rather than waiting for more input.
  const bool ok = XML_Parse(parser, xml.constData(), static_cast<int>(xml.size()), 1) ==
                  XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// Collects the text of <t> elements inside a string item, leaving out
// phonetic runs (<rPh>) and phonetic properties.
struct StringItemText {
  std::string text;
  bool inText = false;
  // Counts how deeply phonetic elements are nested, so text inside nested <rPh> or <phoneticPr>
  // stays excluded until the outermost one closes.
  int skipped = 0;

  void start(const char* name) {
    if (is(name, "rPh") || is(name, "phoneticPr")) ++skipped;
    else if (is(name, "t") && skipped == 0) inText = true;
  }
  void end(const char* name) {
    if (is(name, "rPh") || is(name, "phoneticPr")) --skipped;
    else if (is(name, "t")) inText = false;
  }
  void characters(const char* data, int length) {
    if (inText) text.append(data, static_cast<size_t>(length));
  }
};

struct SharedStringsHandler {
  explicit SharedStringsHandler(std::vector<std::string>& target) : strings(target) {}

  std::vector<std::string>& strings;
  StringItemText item;
  bool inItem = false;

  void start(const char* name, const char**) {
    if (is(name, "si")) {
      inItem = true;
      // A fresh collector for each <si> keeps text from the previous item out of this one.
      item = StringItemText();
    } else if (inItem) {
      item.start(name);
    }
  }
  void end(const char* name) {
    if (is(name, "si")) {
      // An empty <si> still adds an entry, so the positions of later strings still match the
      // indices that "s" cells store.
      strings.push_back(decodeXlsxEscapes(item.text));
      inItem = false;
    } else if (inItem) {
      item.end(name);
    }
  }
  void characters(const char* data, int length) {
    if (inItem) item.characters(data, length);
  }
};

Cell makeCell(const std::string& type, int style, const std::string& value,
              const std::string& inlineText, bool hasInline, const XlsxContext& context) {
  Cell cell;
  // The value is an index into the shared strings. An index outside the table or one naming an
  // empty string leaves the cell Empty.
  if (type == "s") {
    double index = 0;
    if (parseNumber(value, index) && index >= 0 && index < context.sharedStrings.size() &&
        !context.sharedStrings[static_cast<size_t>(index)].empty()) {
      cell.kind = Cell::Kind::Text;
      cell.text = context.sharedStrings[static_cast<size_t>(index)];
    }
  } else if (type == "inlineStr" || type == "str" || type == "e") {
    const std::string& text = hasInline ? inlineText : value;
    if (!text.empty()) {
      cell.kind = Cell::Kind::Text;
      cell.text = type == "e" ? text : decodeXlsxEscapes(text);
    }
  } else if (type == "b") {
    // A blank value leaves the cell empty. Only a trimmed "1" is true, so "true" or "2" become 0.
    if (!trimmedView(value).empty()) {
      cell.kind = Cell::Kind::Boolean;
      cell.number = trimmedView(value) == "1" ? 1 : 0;
    }
  } else if (type == "d") {
    // Tries a full ISO date-time first and falls back to a date-only text at midnight. A result
    // exactly at midnight becomes Date, and any other time becomes DateTime.
    const QString text = QString::fromStdString(std::string(trimmedView(value)));
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) moment = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    if (moment.isValid()) {
      const QDate date = moment.date();
      const QTime time = moment.time();
      cell.number = serialFromDateTime(date.year(), date.month(), date.day(), time.hour(),
                                       time.minute(), time.second());
      cell.kind = time == QTime(0, 0) ? Cell::Kind::Date : Cell::Kind::DateTime;
    }
  } else if (!value.empty()) {
    double number = 0;
    if (parseNumber(value, number)) {
      const Cell::Kind kind = style >= 0 && style < static_cast<int>(context.styleKinds.size())
                                  ? context.styleKinds[style]
                                  : Cell::Kind::Number;
      cell = numberCell(number, kind, context.date1904);
    } else {
      cell.kind = Cell::Kind::Text;
      cell.text = value;
    }
  }
  return cell;
}

struct WorksheetHandler {
  WorksheetHandler(const XlsxContext& bookContext, Sheet& target,
                   std::vector<PendingFormula>& pendingFormulas)
      : context(bookContext), sheet(target), pending(pendingFormulas) {}

  const XlsxContext& context;
  Sheet& sheet;
  std::vector<PendingFormula>& pending;
  // Both are 1-based once a row or cell has been seen; they stay 0 before that.
  int row = 0, column = 0;
  // the cell being read
  bool inCell = false, inValue = false, inInline = false, hasInline = false;
  bool inFormula = false, hasFormula = false, formulaUsable = false;
  std::string type, value, formula;
  int style = 0;
  StringItemText inlineText;

  // A formula written without its result: a number cell (no type, or "n")
  // whose value is missing or empty (an empty text result is written with
  // the type "str"); or, in a book to be calculated on opening, a stored
  // 0, the placeholder of writers that do not calculate.
  bool resultMissing() const {
    if (!hasFormula) return false;
    const std::string_view stored = trimmedView(value);
    // In a book marked for calculation on load, a stored "0" in a number cell is treated as a
    // missing result.
    if (context.resultsUnsure && stored == "0" && (type.empty() || type == "n")) return true;
    // For example, type "" with value "" counts as missing, while type "str" with value "" is a
    // real empty text result. An empty "b" or "e" value also counts as missing.
    return stored.empty() && type != "str" && type != "s" && type != "inlineStr";
  }

  void start(const char* name, const char** attributes) {
    // Inside <is> every element goes to inlineText, which keeps <t> text and skips phonetic runs.
    if (inInline) {
      inlineText.start(name);
    } else if (inCell) {
      if (is(name, "v")) {
        inValue = true;
      } else if (is(name, "is")) {
        inInline = hasInline = true;
      } else if (is(name, "f")) {
        // The text of a shared formula's first cell is right only for
        // that cell, and array formulas span cells: neither is computed.
        const char* kind = attribute(attributes, "t");
        inFormula = hasFormula = true;
        // Only formulas with no t attribute or t="normal" are parsed later. Shared and array
        // formulas are still queued as pending, but marked as not understood.
        formulaUsable = !kind || is(kind, "normal");
      }
    } else if (is(name, "row")) {
      const char* number = attribute(attributes, "r");
      const int r = number ? std::atoi(number) : 0;
      // A row whose r is missing or not positive follows the previous row. The column resets, so
      // cells without a reference count from column 1.
      row = r > 0 ? r : row + 1;
      column = 0;
    } else if (is(name, "c")) {
      const char* reference = attribute(attributes, "r");
      int referenceColumn = 0, referenceRow = 0;
      // A parsed reference sets both column and row. Without one, the column advances from the
      // previous cell, so an unreferenced cell after C5 becomes D5 (column 4).
      if (reference && parseCellReference(reference, referenceColumn, referenceRow)) {
        column = referenceColumn;
        row = referenceRow;
      } else {
        ++column;
      }
      const char* t = attribute(attributes, "t");
      const char* s = attribute(attributes, "s");
      type = t ? t : "";
      // atoi gives 0 for a missing or non-numeric s, which selects style 0.
      style = s ? std::atoi(s) : 0;
      value.clear();
      formula.clear();
      inlineText = StringItemText();
      inCell = true;
      // Resets every per-cell flag so a formula, value or inline text from the previous cell
      // cannot leak into this one.
      hasInline = inValue = inInline = inFormula = hasFormula = false;
    }
  }
  void end(const char* name) {
    if (inInline) {
      if (is(name, "is")) inInline = false;
      else inlineText.end(name);
    } else if (inCell && is(name, "v")) {
      inValue = false;
    } else if (inCell && is(name, "f")) {
      inFormula = false;
    } else if (inCell && is(name, "c")) {
      inCell = false;
      // A pending formula leaves the sheet cell unset. It carries numberKind and date1904 so its
      // computed result can be typed like a stored number with the same style. Entries at column
      // or row 0 are dropped.
      if (resultMissing()) {
        PendingFormula formulaCell;
        formulaCell.column = column;
        formulaCell.row = row;
        formulaCell.understood =
            formulaUsable && parseFormulaText(decodeXlsxEscapes(formula), formulaCell.formula);
        formulaCell.numberKind = style >= 0 && style < static_cast<int>(context.styleKinds.size())
                                     ? context.styleKinds[style]
                                     : Cell::Kind::Number;
        formulaCell.date1904 = context.date1904;
        if (column >= 1 && row >= 1) pending.push_back(std::move(formulaCell));
        return;
      }
      Cell cell = makeCell(type, style, value, inlineText.text, hasInline, context);
      // Empty results are not stored, so blank <c> elements leave no cell behind.
      if (cell.kind != Cell::Kind::Empty) sheet.setCell(column, row, std::move(cell));
    }
  }
  // Inline text is checked first because its <t> sits inside <is>; otherwise character data goes
  // to whichever of <v> or <f> is open.
  void characters(const char* data, int length) {
    if (inInline) inlineText.characters(data, length);
    else if (inValue) value.append(data, static_cast<size_t>(length));
    else if (inFormula) formula.append(data, static_cast<size_t>(length));
  }
};

}  // namespace

// Letters count in base 26 with A=1, so "BC" is 2*26+3 = 55. Limits are checked at each step to
// stop overflow. At least one letter and at least one digit are required, so "A", "12" and "$A$1"
// all fail.
bool parseCellReference(const char* reference, int& column, int& row) {
  int letters = 0, number = 0;
  const char* p = reference;
  for (; std::isalpha(static_cast<unsigned char>(*p)); ++p) {
    letters = letters * 26 + (std::toupper(static_cast<unsigned char>(*p)) - 'A' + 1);
    if (letters > kMaxColumns) return false;
  }
  if (p == reference || !*p) return false;
  for (; *p; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    number = number * 10 + (*p - '0');
    if (number > kMaxRows) return false;
  }
  column = letters;
  row = number;
  return true;
}

// Appends to `strings` without clearing it first.
bool parseSharedStrings(const QByteArray& xml, std::vector<std::string>& strings) {
  SharedStringsHandler handler(strings);
  return runExpat(xml, handler);
}

bool parseWorksheet(const QByteArray& xml, const XlsxContext& context, Sheet& sheet,
                    std::vector<PendingFormula>& pending) {
  WorksheetHandler handler(context, sheet, pending);
  return runExpat(xml, handler);
}

}  // namespace exchange
