/*
 * Offers a spreadsheet handle with sheet selection and cell text access over an in-memory
 * exchange::Workbook. The constructor sets started_, reads the named file or falls back to an
 * empty workbook with no file name, and selects the first sheet. Cell calls then read and change
 * the active sheet in memory until saveWorkbook writes it out. Sheet and cell calls do nothing
 * while no workbook is open, and shutDown, which the destructor also runs, drops the workbook.
 */
#include "exchange/vortl_excel.h"

#include "platform/text.h"

namespace {

// File names arrive as narrow text; the file system takes UTF-8.
std::string fileSystemPath(const std::string& narrow) { return platform::narrowToUtf8(narrow); }

}  // namespace

TVortlExcel::TVortlExcel(const std::string& fileName) : started_(true), fileName_(fileName) {
  openWorkbook();
  selectSheet(1);
}

TVortlExcel::~TVortlExcel() { shutDown(); }

void TVortlExcel::setVisible(bool) {}

void TVortlExcel::selectSheet(int n) {
  if (!workbookOpen_) return;
  // Sheet numbers count from 1; an out-of-range number keeps the current sheet.
  if (n >= 1 && n <= static_cast<int>(workbook_.sheets.size())) workbook_.activeSheet = n - 1;
}

std::string TVortlExcel::getCell(int column, int row) {
  if (!workbookOpen_) return std::string();
  const exchange::Sheet& sheet = workbook_.sheets[workbook_.activeSheet];
  const exchange::Cell& cell = sheet.cell(column, row);
  if (cell.kind == exchange::Cell::Kind::Empty) return std::string();
  return platform::utf8ToNarrow(exchange::cellText(cell));
}

void TVortlExcel::setCell(int column, int row, const std::string& text) {
  if (!workbookOpen_) return;
  exchange::Cell cell;
  if (!text.empty()) {
    cell.kind = exchange::Cell::Kind::Text;
    // Narrow text is stored as UTF-8, and getCell converts it back. Empty text stores a
    // default-constructed cell instead of a text cell.
    cell.text = platform::narrowToUtf8(text);
  }
  workbook_.sheets[workbook_.activeSheet].setCell(column, row, std::move(cell));
}

void TVortlExcel::saveWorkbook(const std::string& name) {
  if (!workbookOpen_) return;
  // fileName_ changes only when the write succeeds.
  if (exchange::writeWorkbookFile(fileSystemPath(name), workbook_)) fileName_ = name;
}

void TVortlExcel::shutDown() {
  if (!started_) return;
  closeWorkbook();
  started_ = false;
}

bool TVortlExcel::workbookOpen() const { return workbookOpen_; }

void TVortlExcel::openWorkbook() {
  if (!started_) return;
  closeWorkbook();
  if (!fileName_.empty() && exchange::readWorkbookFile(fileSystemPath(fileName_), workbook_)) {
    workbookOpen_ = true;
    return;
  }
  newWorkbook();
}

void TVortlExcel::newWorkbook() {
  if (!started_) return;
  workbook_ = exchange::Workbook::empty();
  workbookOpen_ = true;
  // A new workbook has no file, so a later openWorkbook starts empty again instead of rereading a
  // file.
  fileName_.clear();
}

void TVortlExcel::closeWorkbook() {
  if (!workbookOpen_) return;
  workbook_ = exchange::Workbook();
  workbookOpen_ = false;
}
