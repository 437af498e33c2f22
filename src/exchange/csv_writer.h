// Writes one sheet as comma-separated GB18030 text, one line per row ended
// by CR LF. A field holding a comma, a quote or a line break is quoted, its
// quotes written twice.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

bool writeCsv(const std::string& path, const Sheet& sheet);

// The text alone, in UTF-8.
std::string csvText(const Sheet& sheet);

}  // namespace exchange
