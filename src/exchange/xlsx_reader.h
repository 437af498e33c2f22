// Reads an .xlsx workbook: the zip container through minizip, its small
// XML parts with QXmlStreamReader and the large ones with expat
// (xlsx_sheet_parser.h). Shared and inline strings, numbers, booleans,
// errors (as their text) and dates, told from numbers by the cell's number
// format in the styles part.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

// False when the file cannot be read; a formula without a stored result
// that cannot be computed (formula_results.h) refuses it, with `refusal`
// (when given) saying which.
bool readXlsx(const std::string& path, Workbook& book, std::string* refusal = nullptr);

}  // namespace exchange
