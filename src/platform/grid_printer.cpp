/*
 * Prints a grid in two passes. print() uses only the row heights to split the rows over pages, and
 * for each page it adds a drawing holding a Run (a row range and its start point). All the Runs of
 * one print() share one Style, which holds the fonts, the pen, the cell hook and the column widths
 * from printedWidths(). When a page is drawn later, Run::draw hands each row to Style::drawRow,
 * which reads the cells through GridSource. TableViewGrid is that source for a QTableView.
 */
#include "platform/grid_printer.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace platform {

// The header counts as a fixed row only while it is shown; rowCount, rowHeight and cellText shift
// model rows by this count.
int TableViewGrid::fixedRows() const { return view_.horizontalHeader()->isHidden() ? 0 : 1; }

int TableViewGrid::rowCount() const {
  return (view_.model() ? view_.model()->rowCount() : 0) + fixedRows();
}

int TableViewGrid::columnCount() const { return view_.model() ? view_.model()->columnCount() : 0; }

int TableViewGrid::columnWidth(int column) const {
  // A hidden column gets 0, which printedWidths and drawRow treat as not printed.
  return view_.isColumnHidden(column) ? 0 : view_.columnWidth(column);
}

int TableViewGrid::rowHeight(int row) const {
  // A model row that the view reports as 0 pixels high, as it does for a hidden row, prints at the
  // default section height.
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

// What the drawing of a page needs of the printer, fixed at print().
struct GridPrinter::Style {
  const GridSource* grid;
  QFont cellFont;
  QFont fixedFont;
  QPen cellPen;
  DrawCell drawCell;
  std::vector<double> widths;

  double drawRow(PageCanvas& canvas, int row, double x, double y) const {
    double height = grid->rowHeight(row);
    canvas.setFont(row < grid->fixedRows() ? fixedFont : cellFont);
    // Bounded by both the grid's current column count and the widths fixed at print(), since
    // drawing happens later. A zero width is skipped without moving x.
    for (int column = 0; column < grid->columnCount() && column < static_cast<int>(widths.size()); ++column) {
      double width = widths[static_cast<std::size_t>(column)];
      if (width <= 0) continue;
      QRectF rect(x, y, width, height);
      if (drawCell) {
        drawCell(canvas, column, row, rect);
      } else {
        defaultDrawCell(canvas, *grid, cellPen, column, row, rect);
      }
      x += width;
    }
    return y + height;
  }
};

// The rows [first, end) of one page, from (x, y), after the fixed rows when
// `titles` is set.
struct GridPrinter::Run {
  double x = 0;
  double y = 0;
  bool titles = false;
  int first = 0;
  int end = 0;

  void draw(PageCanvas& canvas, const Style& style) const {
    double top = y;
    if (titles) {
      for (int row = 0; row < std::min(style.grid->fixedRows(), style.grid->rowCount()); ++row)
        top = style.drawRow(canvas, row, x, top);
    }
    for (int row = first; row < end; ++row) top = style.drawRow(canvas, row, x, top);
  }
};

GridPrinter::GridPrinter(PageCanvas& canvas) : canvas_(canvas) {}

std::shared_ptr<GridPrinter::Run> GridPrinter::startRun(const std::shared_ptr<const Style>& style, double x,
                                                        double y, bool titles) {
  auto run = std::make_shared<Run>();
  run->x = x;
  run->y = y;
  run->titles = titles;
  // The drawing owns the Style and the Run through shared pointers, so they live as long as the
  // page. print() still raises run->end after this call, and the page draws the range as it stands
  // at drawing time.
  canvas_.document().addDrawing([style, run](PageCanvas& canvas) { run->draw(canvas, *style); });
  return run;
}

double GridPrinter::print(double x, double y, Unit unit) {
  if (!grid_) return toPixels(y, unit);
  PreviewDocument& document = canvas_.document();
  x = toPixels(x, unit);
  y = toPixels(y, unit);
  auto style =
      std::make_shared<const Style>(Style{grid_, cellFont_, fixedFont_, cellPen_, onDrawCell_, printedWidths(x)});
  int fixed = std::min(grid_->fixedRows(), grid_->rowCount());
  double titleHeight = 0;
  for (int row = 0; row < fixed; ++row) titleHeight += grid_->rowHeight(row);
  // The first page shows the titles whenever there are fixed rows, even if they are not repeated
  // per page. Its run starts empty at the first body row.
  std::shared_ptr<Run> run = startRun(style, x, y, fixed > 0);
  run->first = run->end = fixed;
  y += titleHeight;
  // A row that does not fit starts a new page and goes onto it however
  // tall it is, so the layout always moves on.
  for (int row = fixed; row < grid_->rowCount(); ++row) {
    double height = grid_->rowHeight(row);
    // Recomputed for each row. For example, with a limit of 1066, a row 20 high at y 1050 would
    // end at 1070, so it goes to a new page.
    double limit = document.pageHeight(Unit::Pixels) - toPixels(document.margins().bottom, Unit::Millimeters) - cutOff_;
    if (y + height > limit) {
      document.newPage();
      if (onNewPage_) onNewPage_();
      // The top margin is read after the new-page hook has run.
      y = toPixels(document.margins().top, Unit::Millimeters);
      run = startRun(style, x, y, fixedRowPerPage_ && fixed > 0);
      run->first = row;
      if (run->titles) y += titleHeight;
    }
    y += height;
    run->end = row + 1;
  }
  return y;
}

// True only for text with at least one digit and nothing but digits, the characters , . + - / :
// and space. "020-38881234" passes; "-", "" and "12 kg" do not.
bool GridPrinter::readsAsNumber(const QString& text) {
  bool digit = false;
  for (QChar c : text) {
    if (c.isDigit())
      digit = true;
    else if (!QStringLiteral(",.+-/: ").contains(c))
      return false;
  }
  return digit;
}

std::vector<double> GridPrinter::printedWidths(double x) {
  const int columns = grid_->columnCount();
  std::vector<double> widths(static_cast<std::size_t>(columns), 0);
  std::vector<double> numbers(static_cast<std::size_t>(columns), 0);  // width of the widest number
  // The drawn cell keeps 2 pixels free on each side; one more for rounding.
  constexpr double padding = 5;
  const QFont saved = canvas_.font();
  for (int column = 0; column < columns; ++column)
    widths[static_cast<std::size_t>(column)] = std::max(grid_->columnWidth(column), 0);
  // The widest character a number can hold, so that a number that surely
  // fits is not measured (a long list has many).
  auto widestCharacter = [this] {
    double widest = 0;
    for (QChar c : QStringLiteral("0123456789,.+-/: ")) widest = std::max(widest, canvas_.textWidth(c, Unit::Pixels));
    return widest;
  };
  double character = 0;
  for (int row = 0; row < grid_->rowCount(); ++row) {
    // The font changes at row 0 and at the first body row, so the widest character is measured
    // again at each. With no fixed rows, both are row 0.
    if (row == 0 || row == grid_->fixedRows()) {
      canvas_.setFont(row < grid_->fixedRows() ? fixedFont_ : cellFont_);
      character = widestCharacter();
    }
    for (int column = 0; column < columns; ++column) {
      double& widest = numbers[static_cast<std::size_t>(column)];
      const double width = widths[static_cast<std::size_t>(column)];
      if (width <= 0) continue;
      const QString text = grid_->cellText(column, row);
      // Skips the measuring when even a string of widest characters would fit the column or its
      // widest number. For example, with a character width of 8, a 4-character cell needs 37,
      // which is at most 80, so it is not measured.
      if (text.size() * character + padding <= std::max(widest, width) || !readsAsNumber(text)) continue;
      widest = std::max(widest, canvas_.textWidth(text, Unit::Pixels) + padding);
    }
  }
  canvas_.setFont(saved);

  double total = 0;
  double slack = 0;  // what the text columns may give up
  for (int column = 0; column < columns; ++column) {
    double& width = widths[static_cast<std::size_t>(column)];
    const double widest = numbers[static_cast<std::size_t>(column)];
    // A visible column grows to its widest number. slack adds up how much each column is wider
    // than its numbers; a column with no numbers adds its whole width.
    if (width > 0) width = std::max(width, widest);
    total += width;
    slack += width - std::min(width, widest);
  }
  const PreviewDocument& document = canvas_.document();
  const double room = document.pageWidth(Unit::Pixels) - toPixels(document.margins().right, Unit::Millimeters) - x;
  if (total <= room || slack <= 0) return widths;
  // The text columns give up the excess in proportion to what they can give.
  const double share = std::min(1.0, (total - room) / slack);
  for (int column = 0; column < columns; ++column) {
    double& width = widths[static_cast<std::size_t>(column)];
    width -= share * (width - std::min(width, numbers[static_cast<std::size_t>(column)]));
  }
  return widths;
}

void GridPrinter::defaultDrawCell(PageCanvas& canvas, const GridSource& grid, const QPen& pen, int column, int row,
                                  const QRectF& rect) {
  canvas.setPen(pen);
  // The frame fills the whole cell, and the text keeps 2 pixels inside it on each side, which the
  // padding of printedWidths allows for.
  canvas.rectangle(rect.left(), rect.top(), rect.right(), rect.bottom(), Unit::Pixels);
  canvas.textBox(rect.adjusted(2, 2, -2, -2), grid.cellText(column, row), Qt::AlignLeft | Qt::AlignTop,
                 Unit::Pixels);
}

}  // namespace platform
