// Export of the cheque register's grid: the title row, then every data row,
// the six shown columns (the hidden identifier column is left out), as
// comma-separated GB18030 text or as an .xls or .xlsx workbook. The file
// type follows the name's extension, whatever its case.
#pragma once

#include <QString>
#include <string>

class QWidget;
namespace platform {
class StringGrid;
}

enum class RegisterFileType { Unknown, Csv, Xls, Xlsx };

RegisterFileType registerFileType(const QString& fileName);

// The CSV bytes: fields joined by ",", commas inside a field removed (so
// grouped amounts lose their separators), a field holding a quote or a
// line break quoted; each line ended by CR LF; no byte-order mark.
std::string registerCsv(const platform::StringGrid& grid);

// Writes the file beside its target and renames it over the target only
// when complete, so a failure keeps the old file. False, with a message,
// on failure or an unknown extension.
bool writeRegisterFile(const platform::StringGrid& grid, const QString& fileName, QString& error);

// The "输出" command: the save dialog, "replace it?", the export, and
// "N records exported to …; open it?".
void exportRegister(const platform::StringGrid& grid, QWidget* owner);
