// The independent reader and writer of the exchange tests: xlrd, xlwt and
// openpyxl through tests/exchange/spreadsheet_helper.py, run by
// /usr/bin/python3 (where Debian's modules live).
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <string>

// The book in the helper's JSON form; an empty object (and a test failure)
// when the helper fails.
QJsonObject dumpWithPython(const std::string& path);

// Writes `book` (the helper's JSON form) to `path`; false on failure.
bool writeWithPython(const std::string& path, const QJsonObject& book);

// The cell at (column, row), both from 1, of a dumped sheet; null when
// outside the sheet.
QJsonValue dumpedCell(const QJsonObject& book, int sheet, int column, int row);

// {"date": text}
QJsonObject jsonDate(const char* text);

// A one-sheet book from rows of cells.
QJsonObject jsonBook(const char* sheetName, const QJsonArray& rows);

// One part of a zip archive (an .xlsx file) as UTF-8 text; empty on failure.
QString zipPartWithPython(const std::string& path, const char* part);

// Writes a zip archive of the parts (name -> UTF-8 text); false on failure.
bool zipWithPython(const std::string& path, const QJsonObject& parts);
