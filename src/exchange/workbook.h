// The in-memory workbook behind TVortlExcel: sheets of typed cells, with the
// text of every cell held as UTF-8. The readers fill it from a file and the
// writers save it; TVortlExcel converts to and from the program's narrow
// text at its own boundary.
#pragma once

#include <string>
#include <vector>

namespace exchange {

struct Cell {
  // Duration: an elapsed time ([h]:mm:ss), which may pass 24 hours.
  enum class Kind { Empty, Text, Number, Boolean, Date, DateTime, Time, Duration };
  Kind kind = Kind::Empty;
  std::string text;     // Text: UTF-8
  double number = 0;    // Number, Boolean (0 or 1); dates and times as a
                        // serial day number of the 1900 date system;
                        // durations in days
  bool damaged = false;  // read from a damaged record, a character replaced
};

// Rows and columns count from 1. The largest sheet a .xlsx file can hold;
// cells beyond it are ignored.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

class Sheet {
 public:
  explicit Sheet(std::string name = "Sheet1") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // The cell at (column, row); an empty cell when nothing is there.
  const Cell& cell(int column, int row) const;
  // Stores a cell; an empty cell clears the place. Ignored out of range.
  void setCell(int column, int row, Cell cell);

  // The highest row holding a row vector (may end in empty cells).
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The cells of one row, column 1 first; shorter than the widest row when
  // its tail is empty.
  const std::vector<Cell>& row(int row) const { return rows_[row - 1]; }

 private:
  std::string name_;
  std::vector<std::vector<Cell>> rows_;
};

struct Workbook {
  std::vector<Sheet> sheets;
  // The sheet the program works on, from 0.
  int activeSheet = 0;

  // A workbook as a fresh one starts: one empty sheet.
  static Workbook empty();
};

// File types, from the name's extension (case-insensitive).
enum class FileType { Unknown, Xls, Xlsx, Csv };
FileType fileTypeOf(const std::string& path);

// Reads a whole file into `book`. False (and `book` untouched) when the
// file is missing, of an unknown type or cannot be read as its type; when
// the reader can say why in a way the user can act on, `refusal` (when
// given) is that sentence.
bool readWorkbookFile(const std::string& path, Workbook& book, std::string* refusal = nullptr);

// Writes `book` under `path` in the type of its extension. The file is
// written beside the target under a temporary name and renamed over the
// target only when complete, so a failed save leaves any old file as it
// was. False when the type is unknown, a cell does not fit the format or
// writing fails.
bool writeWorkbookFile(const std::string& path, const Workbook& book);

// The names the sheets are saved under: at most 31 characters, none of
// []:*?/\ and none empty, each different from the others.
std::vector<std::string> sheetNames(const Workbook& book);

// The text of a cell: strings as they are, whole numbers without a decimal
// point, other numbers in their shortest exact form, TRUE or FALSE, dates
// as yyyy-mm-dd, date-times as yyyy-mm-dd hh:mm:ss, times as hh:mm:ss,
// durations as hh:mm:ss with all their hours (36:00:00).
std::string cellText(const Cell& cell);

}  // namespace exchange
