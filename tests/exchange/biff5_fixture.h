// A small BIFF5 workbook (the .xls of older spreadsheet programs, with
// texts in a code page instead of UTF-16), written record by record into an
// OLE2 "Book" stream: no maintained Python module writes BIFF5.
#pragma once

#include <string>

// One sheet named "Sheet1" in code page 936 (GBK): A1 and B1 the two
// texts (GBK bytes), A2 the number, B2 empty, C2 the text "end".
bool writeBiff5Fixture(const std::string& path, const std::string& gbkA1,
                       const std::string& gbkB1, double a2);
