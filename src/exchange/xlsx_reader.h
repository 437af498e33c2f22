// Reads an .xlsx workbook: the zip container through minizip, its small
// XML parts with QXmlStreamReader and the large ones with expat
// (xlsx_sheet_parser.h). Shared and inline strings, numbers, booleans,
// errors (as their text) and dates, told from numbers by the cell's number
// format in the styles part.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

bool readXlsx(const std::string& path, Workbook& book);

}  // namespace exchange
