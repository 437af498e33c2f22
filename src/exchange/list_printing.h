// The main window's "列印": the customer list in the print preview, under
// the title "客户列表", in landscape when its columns together are wider
// than 700 pixels.
#pragma once

class QTableView;
class QWidget;

// The sum of the list's column widths in pixels.
int listWidth(const QTableView& list);

// Builds the preview of the list and shows it modally.
void printCustomerList(const QTableView& list, QWidget* owner = nullptr);
