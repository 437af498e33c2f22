// Categories and customer types: two small tables of names that the
// customer editor maintains and the main window filters by. A list shows
// the names in the order of "order by name"; the item at position i stands
// for the i-th row of a fresh selection in that order, so every operation
// refills the list in that order and selects by position.
#pragma once

#include <string>

#include "objstore/types.h"

class QComboBox;
class QWidget;
class vortlDatabase;

enum class NameTable { Category, Type };

// Fills the list with every name in name order and selects nothing.
// Returns the number of names.
int fillNameList(QComboBox& list, NameTable table, vortlDatabase& database);

// The main window's filter: "所有" followed by the names, with the item
// `position` + 1 selected (so "所有" for -1).
void fillNameFilter(QComboBox& filter, NameTable table, vortlDatabase& database, int position);

// The row at a list position, 0 when there is none.
db_oid nameAt(NameTable table, vortlDatabase& database, int position);
// The list position of a row, -1 when it is not there.
int positionOfName(NameTable table, vortlDatabase& database, db_oid row);

// The editor's buttons. Each returns true when it changed the table (the
// editor's change mark) and has committed or rolled back before returning.
// Add: asks for a name, inserts it, selects it.
bool addName(QComboBox& list, NameTable table, vortlDatabase& database, QWidget* owner);
// Delete: asks, refuses a name still used by a customer, else removes it
// and leaves nothing selected.
bool deleteName(QComboBox& list, NameTable table, vortlDatabase& database, QWidget* owner);
// Rename: asks for the new name, stores it and selects the row at its new
// place in name order.
bool renameName(QComboBox& list, NameTable table, vortlDatabase& database, QWidget* owner);
