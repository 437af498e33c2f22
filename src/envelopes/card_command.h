// The main window's "咭片 F5": the card picture of the first selected
// customer in the card window.
#pragma once

#include <vector>

#include "objstore/types.h"

class QWidget;
class vortlDatabase;

// `selected` holds the row identifiers of the selected customers in list
// order. Without a selection: "请先选择资料."; a customer without a card:
// "选择客户没有咭片."; a card that cannot be decoded is reported too. The
// window is shown modally; nothing is written to the database.
void showCustomerCard(vortlDatabase& database, const std::vector<db_oid>& selected, QWidget* owner);
