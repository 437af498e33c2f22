// The main window's "输入" command: customers read from a spreadsheet (.xls,
// .xlsx or .csv) in the column order of the export, added with the next free
// numbers and the category and type chosen in the list's filters.
#pragma once

#include <QString>
#include <functional>

#include "objstore/objstore.h"

class QWidget;
struct Category;
struct CustomerType;

struct ImportResult {
  enum class Status {
    Imported,    // committed (possibly nothing: an empty first row)
    Unreadable,  // the file could not be opened or read; nothing changed
    Failed,      // the database failed; everything was rolled back
  };
  Status status = Status::Imported;
  int rowsRead = 0;    // imported and duplicates together
  int duplicates = 0;  // rows left out for an e-mail already present
  // Cells of the rows read (columns 1 to 11) that came from a damaged part
  // of the file, read with a replacement character where one was cut.
  int damagedCells = 0;
  // Unreadable: why, when the reader could say it in words the user can
  // act on (a quote never closed, a formula without its result).
  QString refusal;
};

// Reads the file from row 2 down to the first row whose column 1 is blank
// and inserts one customer per row, skipping a row whose e-mail (column 10,
// trimmed) is already a customer's, earlier rows of this file included.
// Commits at the end; an error on the way rolls the whole import back.
ImportResult importCustomerFile(dbDatabase& database, const QString& fileName,
                                dbReference<Category> category, dbReference<CustomerType> type);

// The category and type at a filter position: position 0 is "所有", then
// the rows in name order. Null when the position names none.
dbReference<Category> categoryAtFilterPosition(dbDatabase& database, int position);
dbReference<CustomerType> typeAtFilterPosition(dbDatabase& database, int position);

// The whole command, with its messages, through the standard dialogs.
// `refreshList` fills the list again after a committed import.
void importCustomers(dbDatabase& database, int categoryPosition, int typePosition,
                     QWidget* owner, const std::function<void()>& refreshList);
