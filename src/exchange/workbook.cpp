/*
 * Holds the in-memory workbook and its file access. A sheet keeps its cells as ragged rows that
 * grow only when a non-empty cell is stored, and reads outside them return a shared empty cell.
 * readWorkbookFile and writeWorkbookFile choose a reader or writer from the path's extension. A
 * read replaces the caller's workbook only on success, and a write puts its bytes at a
 * ReplacingFile's partial path before committing. cellText turns a typed cell into the text
 * callers see.
 */
#include "exchange/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QString>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "exchange/csv_reader.h"
#include "exchange/csv_writer.h"
#include "exchange/spreadsheet_dates.h"
#include "exchange/xls_reader.h"
#include "exchange/xls_writer_biff8.h"
#include "exchange/xlsx_reader.h"
#include "exchange/xlsx_writer.h"
#include "platform/replace_file.h"

namespace exchange {

namespace {

// Every position that holds nothing returns a reference to this one object, so it must outlive any
// caller's reference; a namespace-scope constant does.
const Cell kEmptyCell;

std::string numberText(double value) {
  // NaN and the infinities get fixed words first, so the floor and magnitude tests below see only
  // finite values.
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "INF" : "-INF");
  if (value == 0) return "0";  // also -0
  const double magnitude = std::fabs(value);
  // Whole numbers up to 15 digits are written out in full: a telephone
  // number stored as a number must read back as its digits.
  if (value == std::floor(value) && magnitude < 1e15)
    return QString::number(value, 'f', 0).toStdString();
  // Plain decimals from 1e-9 up to 1e21, exponent form outside that range, with the fewest digits
  // that read back as the same double: 0.1 gives "0.1", while 1e-12 takes the exponent form.
  const char format = (magnitude >= 1e-9 && magnitude < 1e21) ? 'f' : 'g';
  return QString::number(value, format, QLocale::FloatingPointShortest).toStdString();
}

}  // namespace

const Cell& Sheet::cell(int column, int row) const {
  // Row or column below 1, rows past the last stored row and columns past that row's length all
  // read as the empty cell, so reading never grows the sheet.
  if (row < 1 || column < 1 || row > rowCount()) return kEmptyCell;
  const std::vector<Cell>& cells = rows_[row - 1];
  if (column > static_cast<int>(cells.size())) return kEmptyCell;
  return cells[column - 1];
}

void Sheet::setCell(int column, int row, Cell cell) {
  // Positions past the .xlsx limits, such as column 16385, are dropped without any sign.
  if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return;
  // Emptying overwrites in place and never shrinks a row, so rowCount may go on counting rows
  // whose cells are all empty.
  if (cell.kind == Cell::Kind::Empty) {
    if (row <= rowCount() && column <= static_cast<int>(rows_[row - 1].size()))
      rows_[row - 1][column - 1] = Cell();
    return;
  }
  // Example: storing at column 3, row 5 in a two-row sheet adds rows 3 to 5; rows 3 and 4 stay
  // empty vectors and row 5 gets three cells.
  if (row > rowCount()) rows_.resize(row);
  std::vector<Cell>& cells = rows_[row - 1];
  if (column > static_cast<int>(cells.size())) cells.resize(column);
  cells[column - 1] = std::move(cell);
}

Workbook Workbook::empty() {
  Workbook book;
  book.sheets.emplace_back("Sheet1");
  return book;
}

FileType fileTypeOf(const std::string& path) {
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  if (suffix == "xls") return FileType::Xls;
  if (suffix == "xlsx") return FileType::Xlsx;
  if (suffix == "csv") return FileType::Csv;
  return FileType::Unknown;
}

bool readWorkbookFile(const std::string& path, Workbook& book, std::string* refusal) {
  // A missing path or a directory fails before any reader runs, leaving book untouched.
  if (!QFileInfo(QString::fromStdString(path)).isFile()) return false;
  Workbook read;
  bool ok = false;
  switch (fileTypeOf(path)) {
    case FileType::Xls: ok = readXls(path, read, refusal); break;
    case FileType::Xlsx: ok = readXlsx(path, read, refusal); break;
    case FileType::Csv: ok = readCsv(path, read, refusal); break;
    case FileType::Unknown: break;
  }
  // Readers fill a local workbook, so a reader that fails halfway leaves the caller's book as it
  // was.
  if (!ok) return false;
  // A file that yields no sheets still gets one, so activeSheet 0 always names a sheet afterwards.
  if (read.sheets.empty()) read.sheets.emplace_back("Sheet1");
  read.activeSheet = 0;
  book = std::move(read);
  return true;
}

bool writeWorkbookFile(const std::string& path, const Workbook& book) {
  const FileType type = fileTypeOf(path);
  if (type == FileType::Unknown || book.sheets.empty()) return false;
  const QString target = QString::fromStdString(path);
  const QFileInfo info(target);
  // The folder must exist and the path must not itself be a folder.
  if (!info.dir().exists() || info.isDir()) return false;
  // The target is replaced only once the new file is complete.
  platform::ReplacingFile file(path);
  const std::string& temporaryPath = file.partialPath();
  bool ok = false;
  switch (type) {
    case FileType::Xls: ok = writeXls(temporaryPath, book); break;
    case FileType::Xlsx: ok = writeXlsx(temporaryPath, book); break;
    // CSV holds a single sheet, so only the active one is written; activeSheet must index
    // book.sheets.
    case FileType::Csv: ok = writeCsv(temporaryPath, book.sheets[book.activeSheet]); break;
    case FileType::Unknown: break;
  }
  // commit is reached only when the writer succeeded, so a failed write never renames the partial
  // file over the target.
  ok = ok && file.commit();
  return ok;
}

std::vector<std::string> sheetNames(const Workbook& book) {
  std::vector<std::string> names;
  QStringList taken;
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    QString name = QString::fromStdString(book.sheets[i].name());
    name.remove(QRegularExpression(R"([\[\]:*?/\\])"));
    name = name.left(31).trimmed();
    // Numbered by position from 1, so a third sheet whose name is all forbidden characters becomes
    // Sheet3.
    if (name.isEmpty()) name = QString("Sheet%1").arg(i + 1);
    const QString base = name;
    // Duplicates compare case-insensitively: a second "data" after "Data" becomes "data (2)", and
    // a 31-character base is cut to 27 so that " (2)" still fits.
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
      const QString suffix = QString(" (%1)").arg(n);
      name = base.left(31 - suffix.size()) + suffix;
    }
    taken << name;
    names.push_back(name.toStdString());
  }
  return names;
}

std::string cellText(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::Empty: return std::string();
    case Cell::Kind::Text: return cell.text;
    case Cell::Kind::Number: return numberText(cell.number);
    case Cell::Kind::Boolean: return cell.number != 0 ? "TRUE" : "FALSE";
    case Cell::Kind::Date:
    case Cell::Kind::DateTime:
    case Cell::Kind::Time:
    case Cell::Kind::Duration:
      // A serial that dateInRange rejects is shown as a plain number rather than as a broken date.
      return dateInRange(cell.number, cell.kind) ? dateText(cell.number, cell.kind)
                                                 : numberText(cell.number);
  }
  return std::string();
}

}  // namespace exchange
