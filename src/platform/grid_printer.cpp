#include "platform/grid_printer.h"

#include <QHeaderView>
#include <QTableView>

namespace platform {

int TableViewGrid::fixedRows() const { return view_.horizontalHeader()->isHidden() ? 0 : 1; }

int TableViewGrid::rowCount() const {
  return (view_.model() ? view_.model()->rowCount() : 0) + fixedRows();
}

int TableViewGrid::columnCount() const { return view_.model() ? view_.model()->columnCount() : 0; }

int TableViewGrid::columnWidth(int column) const {
  return view_.isColumnHidden(column) ? 0 : view_.columnWidth(column);
}

int TableViewGrid::rowHeight(int row) const {
  if (row < fixedRows()) return view_.horizontalHeader()->sizeHint().height();
  int height = view_.rowHeight(row - fixedRows());
  return height > 0 ? height : view_.verticalHeader()->defaultSectionSize();
}

QString TableViewGrid::cellText(int column, int row) const {
  const QAbstractItemModel* model = view_.model();
  if (!model) return {};
  if (row < fixedRows()) return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  return model->data(model->index(row - fixedRows(), column), Qt::DisplayRole).toString();
}

QFont TableViewGrid::font() const { return view_.font(); }

GridPrinter::GridPrinter(PageCanvas& canvas) : canvas_(canvas) {}

double GridPrinter::drawRow(int row, double x, double y) {
  double height = grid_->rowHeight(row);
  canvas_.setFont(row < grid_->fixedRows() ? fixedFont_ : cellFont_);
  for (int column = 0; column < grid_->columnCount(); ++column) {
    int width = grid_->columnWidth(column);
    if (width <= 0) continue;
    QRectF rect(x, y, width, height);
    if (onDrawCell_) {
      onDrawCell_(canvas_, column, row, rect);
    } else {
      defaultDrawCell(column, row, rect);
    }
    x += width;
  }
  return y + height;
}

double GridPrinter::print(double x, double y, Unit unit) {
  if (!grid_) return toPixels(y, unit);
  PreviewDocument& document = canvas_.document();
  x = toPixels(x, unit);
  y = toPixels(y, unit);
  QFont savedFont = canvas_.font();
  QPen savedPen = canvas_.pen();
  int fixed = std::min(grid_->fixedRows(), grid_->rowCount());
  for (int row = 0; row < fixed; ++row) y = drawRow(row, x, y);
  // A page just begun takes at least one row, however tall, so the layout
  // always moves on; any other page breaks before a row that does not fit.
  bool freshPage = false;
  for (int row = fixed; row < grid_->rowCount(); ++row) {
    double limit = document.pageHeight(Unit::Pixels) - toPixels(document.margins().bottom, Unit::Millimeters) - cutOff_;
    if (!freshPage && y + grid_->rowHeight(row) > limit) {
      document.newPage();
      if (onNewPage_) onNewPage_();
      y = toPixels(document.margins().top, Unit::Millimeters);
      if (fixedRowPerPage_) {
        for (int fixedRow = 0; fixedRow < fixed; ++fixedRow) y = drawRow(fixedRow, x, y);
      }
      freshPage = true;
    }
    y = drawRow(row, x, y);
    freshPage = false;
  }
  canvas_.setFont(savedFont);
  canvas_.setPen(savedPen);
  return y;
}

void GridPrinter::defaultDrawCell(int column, int row, const QRectF& rect) {
  canvas_.setPen(cellPen_);
  canvas_.rectangle(rect.left(), rect.top(), rect.right(), rect.bottom(), Unit::Pixels);
  canvas_.textBox(rect.adjusted(2, 2, -2, -2), grid_->cellText(column, row), Qt::AlignLeft | Qt::AlignTop,
                  Unit::Pixels);
}

}  // namespace platform
