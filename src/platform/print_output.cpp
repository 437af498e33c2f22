/*
 * preparePrinter gives the printer the document's page layout. printPages clamps the range, opens
 * a painter and plays each page scaled from canvas pixels to the printer's resolution.
 */
#include "platform/print_output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace platform {

void preparePrinter(QPrinter& printer, const PreviewDocument& document) {
  // ExactMatch keeps the custom size instead of snapping it to a nearby named size.
  QPageSize size(document.paperSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  QPageLayout::Orientation orientation =
      document.orientation() == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  // Full page with zero margins puts the painter's origin at the paper's corner.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool printPages(const PreviewDocument& document, QPrinter& printer, int fromPage, int toPage) {
  fromPage = std::max(fromPage, 1);
  toPage = std::min(toPage, document.pageCount());
  if (fromPage > toPage) return false;
  preparePrinter(printer, document);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  // At 600 dpi one canvas pixel covers 6.25 device pixels.
  double scale = printer.resolution() / pixelsPerInch;
  for (int page = fromPage; page <= toPage; ++page) {
    // begin already opens the first page, so newPage is called only between pages.
    if (page > fromPage) printer.newPage();
    painter.save();
    painter.scale(scale, scale);
    document.paintPage(painter, page);
    painter.restore();
  }
  return painter.end();
}

bool printAllPages(const PreviewDocument& document, QPrinter& printer) {
  return printPages(document, printer, 1, document.pageCount());
}

bool printCurrentPage(const PreviewDocument& document, QPrinter& printer) {
  return printPages(document, printer, document.currentPage(), document.currentPage());
}

}  // namespace platform
