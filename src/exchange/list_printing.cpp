/*
 * Prints the customer list through the print preview form. listWidth sums the widths of the
 * columns that are not hidden, and that sum chooses portrait or landscape. Then the title and the
 * grid are drawn, and the preview is shown modally.
 */
#include "exchange/list_printing.h"

#include "exchange/print_preview_form.h"
#include "platform/modal.h"

#include <QTableView>

int listWidth(const QTableView& list) {
  int width = 0;
  const QAbstractItemModel* model = list.model();
  for (int column = 0; model && column < model->columnCount(); ++column) {
    if (!list.isColumnHidden(column)) width += list.columnWidth(column);
  }
  return width;
}

void printCustomerList(const QTableView& list, QWidget* owner) {
  TPrintPreviewForm form(owner);
  form.document().setOrientation(listWidth(list) > 700 ? platform::Orientation::Landscape
                                                       : platform::Orientation::Portrait);
  form.printTitle(QString::fromUtf8("客户列表"), QString(), QString());
  form.canvas().setFont(list.font());
  form.printGrid(50, 130, list, -1);
  platform::showModal(form);
}
