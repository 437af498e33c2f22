// Dates in spreadsheets are serial day numbers: in the 1900 date system day
// 1 is 1900-01-01 and day 60 the 29 February 1900 that never was (kept for
// compatibility by every spreadsheet program); in the 1904 system day 0 is
// 1904-01-01. A number is a date only through its cell's number format.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

// Serial of the 1900 system for a date and time of day.
double serialFromDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0);

// A 1904-system serial as a 1900-system one.
double serialFrom1904(double serial);

// Whether a serial can be shown as its kind: dates and times of day from
// 1900-01-01 (times from 1899-12-31, serial 0) to 9999-12-31, durations
// whose seconds fit a 64-bit count. Others read as their number.
bool dateInRange(double serial, Cell::Kind kind);

// "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or "hh:mm:ss" of a 1900-system serial,
// rounded to the second; for a duration "hh:mm:ss" with all its hours.
// Defined for serials in range only (see dateInRange).
std::string dateText(double serial, Cell::Kind kind);

// Parses the three forms above back into a serial; false when the text is
// none of them.
bool serialFromText(const std::string& text, double& serial);

// Whether a number format shows a date, a date and time, a time, an
// elapsed time, a boolean ("TRUE";"TRUE";"FALSE", as LibreOffice formats
// a formula's truth value) or a plain number (Cell::Kind::Number).
// Built-in formats go by their number, custom ones by their code.
// Built-in formats 27 to 36 and 50 to 58 mean different things in each
// East Asian language; a file that does not say its language is read with
// the Simplified Chinese table.
enum class FormatLanguage { Unknown, SimplifiedChinese, TraditionalChinese, Japanese, Korean };
FormatLanguage formatLanguageOfCountry(int country);    // telephone country code
FormatLanguage formatLanguageOfCodePage(int codePage);  // Windows code page
Cell::Kind dateKindOfBuiltinFormat(int id, FormatLanguage language = FormatLanguage::Unknown);
Cell::Kind dateKindOfFormatCode(const std::string& code);

// A number cell of the kind its format shows; dates of a 1904-system
// workbook moved to the 1900 system.
Cell numberCell(double number, Cell::Kind kind, bool date1904);

}  // namespace exchange
