// libfreexl reports a BIFF8 boolean or error cell as a plain integer. This
// walks the worksheet records of the file once more and gives those cells
// their true kind: TRUE/FALSE, or the error's text ("#N/A").
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

// Corrects the boolean and error cells of `book`, read by freexl from the
// same file. Does nothing for a file it cannot walk.
void applyXlsBooleans(const std::string& path, Workbook& book);

}  // namespace exchange
