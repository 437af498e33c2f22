// Reads comma-separated text into one sheet: a field that begins with a
// quote is quoted, with a quote written twice inside, and may hold commas
// and line breaks; a quote anywhere else is an ordinary character. The
// encoding (UTF-8 or GB18030) is decided in csv_encoding.h. Every field is
// a text cell.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

// False when the file cannot be read, or when a quoted field never closes:
// then `refusal` (when given) says on which line it began, and `book` is
// untouched.
bool readCsv(const std::string& path, Workbook& book, std::string* refusal = nullptr);

// The parsing step alone, on UTF-8 text. False when a quoted field runs to
// the end of the text; `unclosedLine` (when given) is then the line of the
// text, from 1, on which it began.
bool parseCsv(const std::string& utf8, Sheet& sheet, int* unclosedLine = nullptr);

}  // namespace exchange
