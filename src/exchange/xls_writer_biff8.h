// Writes an .xls workbook: BIFF8 records of our own inside the OLE2
// compound file that libgsf writes. Strings are stored as UTF-16 in the
// shared string table, so any text survives. A sheet holds at most 65536
// rows and 256 columns and a cell at most 32767 characters; a workbook that
// does not fit is refused rather than cut.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

// The rows of one .xls sheet.
constexpr int kXlsMaxRows = 65536;

bool writeXls(const std::string& path, const Workbook& book);

// The bytes of the "Workbook" stream alone; empty when the book does not
// fit the format.
std::string biff8WorkbookStream(const Workbook& book);

}  // namespace exchange
