// Reads an .xls workbook: BIFF8 (Excel 97 and later) and the older BIFF5/7,
// records of our own reading inside the OLE2 compound file that libgsf
// opens. Texts, numbers, dates, booleans, errors and the cached results of
// formulas become the cells of workbook.h. The file is untrusted: a damaged
// or truncated file is refused, never read past its bytes.
#pragma once

#include <string>
#include <string_view>

#include "exchange/workbook.h"

namespace exchange {

// Formulas stored without a result are computed where formula_results.h
// can; where it cannot the file is refused, with `refusal` (when given)
// naming the first such cell.
bool readXls(const std::string& path, Workbook& book, std::string* refusal = nullptr);

// The same from the bytes of the workbook stream ("Workbook" or "Book").
bool readXlsStream(std::string_view stream, Workbook& book, std::string* refusal = nullptr);

}  // namespace exchange
