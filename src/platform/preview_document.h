// The pages of a print preview. A page is a list of drawing operations in
// the canvas's pixel measure: 96 pixels to the inch, measured from the
// page's top-left corner. The same list is played onto the screen at any
// zoom and onto a printer at its resolution, so the screen and the paper
// always show the same page. (We record our own operations rather than a
// QPicture: a QPicture played onto a printer rescales fonts by the device
// resolution, which would move text.)
//
// Long documents draw their pages on demand: a page may hold drawings,
// steps that record their operations only when the page is shown or
// printed and are dropped again afterwards. A list of 100,000 rows then
// keeps only where each page begins, so its preview opens at once and
// printing streams the pages through a bounded amount of memory.
#pragma once

#include <QObject>
#include <QSizeF>

#include <functional>
#include <variant>
#include <vector>

class QPainter;

namespace platform {

class PageCanvas;

// The canvas measure: 96 pixels to the inch.
constexpr double pixelsPerInch = 96.0;
constexpr double pixelsPerMillimeter = pixelsPerInch / 25.4;

enum class Unit { Millimeters, Pixels };

double toPixels(double value, Unit unit);
double fromPixels(double pixels, Unit unit);

enum class Orientation { Portrait, Landscape };

struct PageMargins {
  double left = 0, top = 0, right = 0, bottom = 0;  // millimetres
};

class PreviewDocument : public QObject {
  Q_OBJECT

 public:
  // One drawing step; the painter is in canvas pixels of the page.
  using Operation = std::function<void(QPainter&)>;
  // A part of a page drawn when the page is shown or printed: it draws
  // through the canvas it is given, onto that page alone, and must not
  // start pages. Whatever it reads must outlive the document.
  using Drawing = std::function<void(PageCanvas&)>;

  explicit PreviewDocument(QObject* parent = nullptr);

  // Changes between begin and end are announced once, at the end.
  void beginUpdate();
  void endUpdate();

  // The paper is given in portrait terms; landscape turns it, so the page is
  // then as wide as the paper is high (as a printer driver does).
  void setOrientation(Orientation orientation);
  Orientation orientation() const { return orientation_; }
  void setCustomPageSize(double widthMm, double heightMm);
  QSizeF paperSize() const { return paper_; }  // millimetres, as set
  QSizeF pageSize() const;                     // millimetres, as oriented
  double pageWidth(Unit unit) const;
  double pageHeight(Unit unit) const;

  void setMargins(double leftMm, double topMm, double rightMm, double bottomMm);
  void setTopMargin(double mm);
  const PageMargins& margins() const { return margins_; }

  // Removes every page and starts one empty page.
  void clear();
  // Starts a new page after the last; drawing goes onto it from now on.
  void newPage();
  int pageCount() const { return static_cast<int>(pages_.size()); }

  // The page shown, counted from 1.
  int currentPage() const { return current_; }
  void setCurrentPage(int page);

  // Appends a drawing step to the last page.
  void addOperation(Operation operation);
  // Appends a drawing made on demand to the last page.
  void addDrawing(Drawing drawing);
  // Plays page `page` (from 1) onto a painter set up in canvas pixels; its
  // drawings are made for this one playing.
  void paintPage(QPainter& painter, int page) const;

 signals:
  void changed();

 private:
  void touched();

  using Step = std::variant<Operation, Drawing>;
  std::vector<std::vector<Step>> pages_;
  int current_ = 1;
  int updates_ = 0;
  bool pending_ = false;
  Orientation orientation_ = Orientation::Portrait;
  QSizeF paper_{210.0, 297.0};
  PageMargins margins_;
};

}  // namespace platform
