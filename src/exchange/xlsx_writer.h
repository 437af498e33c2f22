// Writes an .xlsx workbook with libxlsxwriter: texts, numbers, booleans,
// and dates, date-times and times as numbers with a date format.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

bool writeXlsx(const std::string& path, const Workbook& book);

}  // namespace exchange
