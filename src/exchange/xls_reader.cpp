#include "exchange/xls_reader.h"

#include <freexl.h>

#include "exchange/spreadsheet_dates.h"
#include "exchange/xls_booleans.h"

namespace exchange {

namespace {

// Closes the handle on every path; freexl wants a close even after a
// failed open.
struct FreexlHandle {
  const void* handle = nullptr;
  ~FreexlHandle() {
    if (handle) freexl_close(handle);
  }
};

Cell cellOf(const FreeXL_CellValue& value) {
  Cell cell;
  switch (value.type) {
    case FREEXL_CELL_INT:
      cell.kind = Cell::Kind::Number;
      cell.number = value.value.int_value;
      break;
    case FREEXL_CELL_DOUBLE:
      cell.kind = Cell::Kind::Number;
      cell.number = value.value.double_value;
      break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      if (value.value.text_value && *value.value.text_value) {
        cell.kind = Cell::Kind::Text;
        cell.text = value.value.text_value;
      }
      break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      // freexl gives dates as text in our own three forms; keep the serial
      // so that a saved copy is still a date.
      if (value.value.text_value && serialFromText(value.value.text_value, cell.number)) {
        cell.kind = value.type == FREEXL_CELL_DATE       ? Cell::Kind::Date
                    : value.type == FREEXL_CELL_DATETIME ? Cell::Kind::DateTime
                                                         : Cell::Kind::Time;
      }
      break;
    default: break;
  }
  return cell;
}

}  // namespace

bool readXls(const std::string& path, Workbook& book) {
  FreexlHandle xls;
  if (freexl_open(path.c_str(), &xls.handle) != FREEXL_OK) return false;
  unsigned int sheetCount = 0;
  if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) return false;
  book.sheets.clear();
  for (unsigned int index = 0; index < sheetCount; ++index) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.handle, index, &name) != FREEXL_OK) return false;
    Sheet sheet(name ? name : "");
    if (freexl_select_active_worksheet(xls.handle, index) != FREEXL_OK) return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK) return false;
    for (unsigned int row = 0; row < rows; ++row) {
      for (unsigned short column = 0; column < columns; ++column) {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(xls.handle, row, column, &value) != FREEXL_OK) continue;
        Cell cell = cellOf(value);
        if (cell.kind != Cell::Kind::Empty)
          sheet.setCell(column + 1, static_cast<int>(row) + 1, std::move(cell));
      }
    }
    book.sheets.push_back(std::move(sheet));
  }
  applyXlsBooleans(path, book);
  return true;
}

}  // namespace exchange
