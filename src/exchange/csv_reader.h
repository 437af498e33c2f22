// Reads comma-separated text into one sheet: fields may be quoted, with a
// quote written twice inside, and a quoted field may hold commas and line
// breaks. The text is GB18030 unless it starts with a UTF-8 byte-order mark
// or is wholly valid UTF-8. Every field is a text cell.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

bool readCsv(const std::string& path, Workbook& book);

// The parsing step alone, on UTF-8 text.
void parseCsv(const std::string& utf8, Sheet& sheet);

}  // namespace exchange
