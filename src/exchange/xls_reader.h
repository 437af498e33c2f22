// Reads an .xls workbook (BIFF8, and the older BIFF5) with libfreexl.
#pragma once

#include <string>

#include "exchange/workbook.h"

namespace exchange {

bool readXls(const std::string& path, Workbook& book);

}  // namespace exchange
