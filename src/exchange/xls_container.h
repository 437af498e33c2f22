// The OLE2 compound file around an .xls workbook, opened with libgsf.
#pragma once

#include <string>

namespace exchange {

// The bytes of the workbook stream: "Workbook" (BIFF8) or, in older files,
// "Book" (BIFF5/7). False when the file is no compound file, has neither
// stream or cannot be read.
bool readXlsContainer(const std::string& path, std::string& stream);

// Writes `stream` as the one stream, named `name`, of a new compound file.
bool writeXlsContainer(const std::string& path, const std::string& stream,
                       const char* name = "Workbook");

}  // namespace exchange
