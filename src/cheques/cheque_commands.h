// The main window's "支票 F8": a cheque for the selected customers. One
// customer: the cheque window shows the customer's name, remembered amount,
// layout and back text; afterwards the amount, layout and back text are
// remembered for the customer. Several customers: one cheque each, in list
// order, printed in one job without showing the window, each with the
// customer's amount and layout (the first layout when none is remembered).
#pragma once

#include <vector>

#include "objstore/objstore.h"

class QWidget;
class vortlDatabase;

void writeCheques(vortlDatabase& database, const std::vector<db_oid>& customers, QWidget* owner);
