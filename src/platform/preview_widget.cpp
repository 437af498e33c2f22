/*
 * PageView holds a reference to the widget's zoom_, so it always paints at the current zoom.
 * refresh resizes it to the page size times the zoom and repaints it; it runs on construction, on
 * every changed() of the document and on every zoom change. Page navigation goes through the
 * document's clamped current page.
 */
#include "platform/preview_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The sheet of paper: white, at the zoomed size, showing the current page.
class PageView : public QWidget {
 public:
  PageView(PreviewDocument& document, const int& zoom, QWidget* parent)
      : QWidget(parent), document_(document), zoom_(zoom) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The document plays in canvas pixels; at 150 % one 96-pixel inch covers 144 screen pixels.
    painter.scale(zoom_ / 100.0, zoom_ / 100.0);
    document_.paintPage(painter, document_.currentPage());
  }

 private:
  PreviewDocument& document_;
  const int& zoom_;
};

}  // namespace

// At 195 with increment 10 and maximum 200 the result is 200, not 205.
int zoomedIn(int zoom, int increment, int maximum) { return std::min(zoom + increment, maximum); }

// At 15 with increment 10 the result is 5; at 10 it stays 10.
int zoomedOut(int zoom, int increment) { return zoom > increment ? zoom - increment : zoom; }

PreviewWidget::PreviewWidget(PreviewDocument& document, QWidget* parent)
    : QScrollArea(parent), document_(document), page_(new PageView(document, zoom_, this)) {
  setWidget(page_);
  setAlignment(Qt::AlignCenter);
  setBackgroundRole(QPalette::Dark);
  connect(&document_, &PreviewDocument::changed, this, &PreviewWidget::refresh);
  refresh();
}

void PreviewWidget::refresh() {
  // An A4 portrait page, about 793.7 × 1122.5 canvas pixels, gives 794 × 1123 at 100 %.
  QSize size(static_cast<int>(std::lround(document_.pageWidth(Unit::Pixels) * zoom_ / 100.0)),
             static_cast<int>(std::lround(document_.pageHeight(Unit::Pixels) * zoom_ / 100.0)));
  page_->resize(size);
  page_->update();
}

void PreviewWidget::setZoom(int percent) {
  zoom_ = std::clamp(percent, 1, maximum_);
  refresh();
}

void PreviewWidget::setMaximumZoom(int percent) {
  // Re-applying the current zoom pulls it under a lowered maximum.
  maximum_ = std::max(1, percent);
  setZoom(zoom_);
}

void PreviewWidget::zoomIn() { setZoom(zoomedIn(zoom_, increment_, maximum_)); }

void PreviewWidget::zoomOut() { setZoom(zoomedOut(zoom_, increment_)); }

void PreviewWidget::goToPage(int page) {
  document_.setCurrentPage(page);
  // The signal carries the page after the document's clamping, not the page asked for.
  emit pageChanged(document_.currentPage());
}

void PreviewWidget::firstPage() { goToPage(1); }
void PreviewWidget::previousPage() { goToPage(currentPage() - 1); }
void PreviewWidget::nextPage() { goToPage(currentPage() + 1); }
void PreviewWidget::lastPage() { goToPage(pageCount()); }

}  // namespace platform
