// Lays a grid's rows out over the pages of a PreviewDocument: from a start
// point on the last page, in the grid's column widths (canvas pixels, 96 to
// the inch), starting a new page whenever the next row would come closer to
// the page's bottom margin than the cut-off distance. The fixed (title) rows
// can be repeated at the top of every page. Two hooks let the owner act on
// each new page and draw each cell itself.
//
// A printed number is never cut: a column is widened to its widest cell
// that reads as a number (digits with , . + - / : as in amounts and dates).
// A grid that then runs past the page's right margin is brought back onto
// the paper by its columns of text, which give way in proportion to their
// width and are cut at their end instead (never narrower than their own
// numbers).
//
// Only the page breaks are worked out when the grid is printed (from the
// row heights); the cells of a page are drawn when that page is shown or
// printed, so the grid, and whatever the cell hook reads, must outlive the
// document.
#pragma once

#include "platform/page_canvas.h"

#include <QFont>
#include <QPen>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTableView;

namespace platform {

// What the grid printer reads of a grid. Rows count the fixed rows first.
class GridSource {
 public:
  virtual ~GridSource() = default;
  virtual int rowCount() const = 0;
  virtual int columnCount() const = 0;
  virtual int fixedRows() const = 0;
  virtual int columnWidth(int column) const = 0;  // pixels
  virtual int rowHeight(int row) const = 0;       // pixels
  virtual QString cellText(int column, int row) const = 0;
  virtual QFont font() const = 0;
};

// A QTableView as a grid: when its horizontal header is shown, the header
// is the one fixed row (row 0) and the model's rows follow.
class TableViewGrid : public GridSource {
 public:
  explicit TableViewGrid(const QTableView& view) : view_(view) {}
  int rowCount() const override;
  int columnCount() const override;
  int fixedRows() const override;
  int columnWidth(int column) const override;
  int rowHeight(int row) const override;
  QString cellText(int column, int row) const override;
  QFont font() const override;
  const QTableView& view() const { return view_; }

 private:
  const QTableView& view_;
};

class GridPrinter {
 public:
  // rect is in canvas pixels.
  using DrawCell = std::function<void(PageCanvas& canvas, int column, int row, const QRectF& rect)>;
  using NewPage = std::function<void()>;

  explicit GridPrinter(PageCanvas& canvas);

  void setGrid(const GridSource* grid) { grid_ = grid; }
  const GridSource* grid() const { return grid_; }
  void setCellFont(const QFont& font) { cellFont_ = font; }
  void setFixedFont(const QFont& font) { fixedFont_ = font; }
  const QFont& cellFont() const { return cellFont_; }
  const QFont& fixedFont() const { return fixedFont_; }
  void setCellPen(const QPen& pen) { cellPen_ = pen; }
  const QPen& cellPen() const { return cellPen_; }
  // Repeat the fixed rows at the top of every page.
  void setFixedRowPerPage(bool on) { fixedRowPerPage_ = on; }
  // Distance kept free above the bottom margin.
  void setCutOff(double distance, Unit unit) { cutOff_ = toPixels(distance, unit); }

  // Called after each new page is started, before anything is drawn on it;
  // the page's top margin is read afterwards.
  void setNewPageHandler(NewPage handler) { onNewPage_ = std::move(handler); }
  // Draws each cell when its page is drawn; without it, defaultDrawCell.
  // The handler is kept with the pages as it is at the time of print().
  void setDrawCellHandler(DrawCell handler) { onDrawCell_ = std::move(handler); }

  // The width each column is printed in, from x (canvas pixels) on the
  // current page, as described at the top of this file.
  std::vector<double> printedWidths(double x);

  // Whether the grid printer keeps a cell's text whole.
  static bool readsAsNumber(const QString& text);

  // Lays the whole grid out from (x, y), starting pages as needed, and
  // leaves on each page a drawing of its rows. Returns the y (canvas
  // pixels) just below the last row, on the last page.
  double print(double x, double y, Unit unit);

  // The cell framed in the cell pen, its text left and top in the cell's font.
  static void defaultDrawCell(PageCanvas& canvas, const GridSource& grid, const QPen& pen, int column,
                              int row, const QRectF& rect);

 private:
  struct Style;
  struct Run;
  // Adds the drawing of a run of rows beginning at (x, y) to the last page.
  std::shared_ptr<Run> startRun(const std::shared_ptr<const Style>& style, double x, double y, bool titles);

  PageCanvas& canvas_;
  const GridSource* grid_ = nullptr;
  QFont cellFont_;
  QFont fixedFont_;
  QPen cellPen_{QColor(Qt::black), 1.0};
  bool fixedRowPerPage_ = false;
  double cutOff_ = 0;
  NewPage onNewPage_;
  DrawCell onDrawCell_;
};

}  // namespace platform
