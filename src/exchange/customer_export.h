// The main window's "输出" command: the selected customers written to a
// spreadsheet, one row each under a row of titles, eleven text columns.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "objstore/objstore.h"

class QWidget;
namespace platform {
class StringGrid;
}

// The column titles of a customer file, in column order (narrow text).
const std::vector<std::string>& customerFileTitles();

// The row identifiers the list keeps in `idColumn` of its selected rows,
// top to bottom.
std::vector<db_oid> selectedRowIds(const platform::StringGrid& grid, int idColumn);

// Writes the titles and the customers of `rowIds` (in that order; a row
// that no longer exists is left out) to `fileName` (a path as the file
// dialog gives it). The file is replaced only when it is complete. Returns
// the number of customers written, or -1 when the file could not be written
// (an old file is then kept). Ends the read transaction.
int writeCustomerFile(dbDatabase& database, const std::vector<db_oid>& rowIds,
                      const QString& fileName);

// The whole command, asking and telling through the standard dialogs:
// nothing selected, the save dialog (.xls or .xlsx), "replace it?", "store N
// records?", the export, and "open it?".
void exportCustomers(dbDatabase& database, const std::vector<db_oid>& rowIds, QWidget* owner);
