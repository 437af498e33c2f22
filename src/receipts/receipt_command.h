// The main window's "收据 F9": the receipt window for the first selected
// customer (row identifiers in list order). The payer is the customer's
// name, the date today's, the layout the one the customer last used (the
// last layout when that one no longer exists) and the amount 0 with its
// words. When the window closes, the amount shown and the layout shown are
// remembered in the customer's record (amount and receiptSetup).
#pragma once

#include <vector>

#include "objstore/objstore.h"

class QWidget;
class vortlDatabase;

void printReceipt(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner);
