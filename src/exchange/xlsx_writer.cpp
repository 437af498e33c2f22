/*
 * Writes a Workbook to .xlsx through libxlsxwriter: one worksheet per sheet, named from
 * sheetNames, with each cell kind mapped to a write call. Date, date-time, time and duration cells
 * are written as their serial numbers under one of four number formats, and that format is what
 * lets a reader tell them apart from plain numbers. The first failed write stops all further
 * writing, but the workbook is still closed.
 */
#include "exchange/xlsx_writer.h"

#include <xlsxwriter.h>

#include "exchange/xlsx_escapes.h"

namespace exchange {

bool writeXlsx(const std::string& path, const Workbook& book) {
  // Texts go to the shared string table, as spreadsheet programs write
  // them: each distinct text is stored once.
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (!workbook) return false;

  // The four formats belong to the workbook and are shared by every sheet.
  lxw_format* date = workbook_add_format(workbook);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* dateTime = workbook_add_format(workbook);
  format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
  lxw_format* time = workbook_add_format(workbook);
  format_set_num_format(time, "hh:mm:ss");
  lxw_format* duration = workbook_add_format(workbook);
  format_set_num_format(duration, "[h]:mm:ss");

  bool ok = true;
  const std::vector<std::string> names = sheetNames(book);
  for (size_t i = 0; ok && i < book.sheets.size(); ++i) {
    const Sheet& sheet = book.sheets[i];
    // names is indexed in parallel with book.sheets.
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, names[i].c_str());
    if (!worksheet) {
      ok = false;
      break;
    }
    if (static_cast<int>(i) == book.activeSheet) worksheet_activate(worksheet);
    // Sheet rows are 1-based, while libxlsxwriter rows and columns are 0-based: row 1 with column
    // index 0 lands in A1.
    for (int row = 1; ok && row <= sheet.rowCount(); ++row) {
      const std::vector<Cell>& cells = sheet.row(row);
      for (size_t column = 0; ok && column < cells.size(); ++column) {
        const Cell& cell = cells[column];
        const lxw_row_t r = static_cast<lxw_row_t>(row - 1);
        const lxw_col_t c = static_cast<lxw_col_t>(column);
        lxw_error result = LXW_NO_ERROR;
        switch (cell.kind) {
          // An empty cell writes nothing, so it leaves a gap in the sheet.
          case Cell::Kind::Empty: break;
          case Cell::Kind::Text:
            // libxlsxwriter escapes control characters as _xHHHH_ but
            // leaves a text that already reads so as it is.
            result = worksheet_write_string(worksheet, r, c,
                                            escapeXlsxLiterals(cell.text).c_str(), nullptr);
            break;
          case Cell::Kind::Number:
            result = worksheet_write_number(worksheet, r, c, cell.number, nullptr);
            break;
          case Cell::Kind::Boolean:
            // Booleans keep their value in number; any non-zero value is written as true.
            result = worksheet_write_boolean(worksheet, r, c, cell.number != 0, nullptr);
            break;
          case Cell::Kind::Date:
            result = worksheet_write_number(worksheet, r, c, cell.number, date);
            break;
          case Cell::Kind::DateTime:
            result = worksheet_write_number(worksheet, r, c, cell.number, dateTime);
            break;
          case Cell::Kind::Time:
            result = worksheet_write_number(worksheet, r, c, cell.number, time);
            break;
          case Cell::Kind::Duration:
            result = worksheet_write_number(worksheet, r, c, cell.number, duration);
            break;
        }
        // A failed write ends both loops and also the sheet loop, through ok.
        ok = result == LXW_NO_ERROR;
      }
    }
  }
  // Closing writes the file; it also frees the book when writing failed.
  const lxw_error closed = workbook_close(workbook);
  // workbook_close is called even after a failure, so the library always frees the workbook.
  return ok && closed == LXW_NO_ERROR;
}

}  // namespace exchange
