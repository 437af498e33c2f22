// The main window's customer commands: insert, update and delete. Each runs
// its windows modally, checks the input against the database, writes,
// commits, and returns what the main window must refresh; the main window's
// handlers only call these and apply the result.
#pragma once

#include <string>
#include <vector>

#include "objstore/types.h"

class QComboBox;
class QWidget;
class vortlDatabase;

namespace platform {
class StringGrid;
}

struct CustomerCommandResult {
  // Insert and delete: fill the list again.
  bool refill = false;
  // Update: the changed customer's row in the list's 13 columns (the row
  // identifier first), to be written over its row; empty when nothing was
  // stored.
  std::vector<std::string> row;
  // The editor's change marks, and its category and type positions when it
  // closed (-1: none selected).
  bool categoryChanged = false;
  bool typeChanged = false;
  bool labelChanged = false;
  int categoryPosition = -1;
  int typePosition = -1;
};

// "加入 F2": proposes the highest number plus one (1 for none), preselects
// the category of the main window's filter (its index, 0 = "所有"), shows the
// editor until its input passes the checks or it is cancelled, inserts.
CustomerCommandResult insertCustomer(vortlDatabase& database, int categoryFilterIndex,
                                     QWidget* owner);

// "更改 F4": the first of the selected customers (row identifiers in list
// order) in the editor; after the checks its row is updated.
CustomerCommandResult updateCustomer(vortlDatabase& database, const std::vector<db_oid>& selected,
                                     QWidget* owner);

// "删除 F3": after the question moves the selected customers with their
// events to the recycle bin ("已删除客户"). Nothing happens without a
// selection.
CustomerCommandResult deleteCustomers(vortlDatabase& database,
                                      const std::vector<db_oid>& selected, QWidget* owner);

// Helpers for the main window's handlers.
// The row identifiers of the grid's selected rows, in row order.
std::vector<db_oid> selectedCustomers(const platform::StringGrid& grid);
// The row identifiers of every row of the grid, in row order.
std::vector<db_oid> listedCustomers(const platform::StringGrid& grid);
// Refills the main window's category and type filters after the editor
// changed them, selecting the editor's entry (or "所有").
void refreshNameFilters(const CustomerCommandResult& result, QComboBox& categoryFilter,
                        QComboBox& typeFilter, vortlDatabase& database);
// Writes an updated row over the first selected row of the grid.
void rewriteSelectedRow(platform::StringGrid& grid, const CustomerCommandResult& result);
