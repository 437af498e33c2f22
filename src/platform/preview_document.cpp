/*
 * Each page is a list of steps, each an operation or a drawing. Every change that should be shown
 * goes through touched(), which emits changed() at once or, between beginUpdate and endUpdate,
 * once when the outermost bracket closes. paintPage plays operations directly and makes each
 * drawing on a throwaway document of the same page size.
 */
#include "platform/preview_document.h"

#include "platform/page_canvas.h"

#include <QPainter>

#include <algorithm>

namespace platform {

// Millimetres are multiplied by 96/25.4, about 3.78, so 210 mm becomes about 793.7 pixels; pixel
// values pass through unchanged.
double toPixels(double value, Unit unit) {
  return unit == Unit::Millimeters ? value * pixelsPerMillimeter : value;
}

double fromPixels(double pixels, Unit unit) {
  return unit == Unit::Millimeters ? pixels / pixelsPerMillimeter : pixels;
}

// The document starts with one empty page, so pages_.back() in addOperation and addDrawing always
// has a page to append to.
PreviewDocument::PreviewDocument(QObject* parent) : QObject(parent), pages_(1) {}

void PreviewDocument::beginUpdate() { ++updates_; }

void PreviewDocument::endUpdate() {
  // The guard keeps an unmatched endUpdate from driving the count below zero; nested brackets
  // (begin, begin, end, end) announce once, at the second end, and only if something changed
  // inside them.
  if (updates_ > 0) --updates_;
  if (updates_ == 0 && pending_) {
    pending_ = false;
    emit changed();
  }
}

void PreviewDocument::touched() {
  if (updates_ > 0) {
    pending_ = true;
  } else {
    emit changed();
  }
}

void PreviewDocument::setOrientation(Orientation orientation) {
  orientation_ = orientation;
  touched();
}

void PreviewDocument::setCustomPageSize(double widthMm, double heightMm) {
  paper_ = QSizeF(widthMm, heightMm);
  touched();
}

QSizeF PreviewDocument::pageSize() const {
  // Landscape swaps the sides: the default 210 × 297 mm paper gives a 297 × 210 mm page.
  return orientation_ == Orientation::Landscape ? paper_.transposed() : paper_;
}

double PreviewDocument::pageWidth(Unit unit) const {
  return unit == Unit::Millimeters ? pageSize().width() : toPixels(pageSize().width(), Unit::Millimeters);
}

double PreviewDocument::pageHeight(Unit unit) const {
  return unit == Unit::Millimeters ? pageSize().height() : toPixels(pageSize().height(), Unit::Millimeters);
}

void PreviewDocument::setMargins(double leftMm, double topMm, double rightMm, double bottomMm) {
  // Margins are stored without announcing a change.
  margins_ = PageMargins{leftMm, topMm, rightMm, bottomMm};
}

void PreviewDocument::setTopMargin(double mm) { margins_.top = mm; }

void PreviewDocument::clear() {
  // Exactly one empty page is left, so pages_ is never empty and pageCount() is at least 1.
  pages_.assign(1, {});
  current_ = 1;
  touched();
}

void PreviewDocument::newPage() {
  pages_.emplace_back();
  touched();
}

void PreviewDocument::setCurrentPage(int page) {
  // pageCount() is at least 1, so the range is valid: 0 becomes 1, and 7 in a five-page document
  // becomes 5.
  current_ = std::clamp(page, 1, pageCount());
  touched();
}

void PreviewDocument::addOperation(Operation operation) {
  // Steps always go onto the last page, whatever page is currently shown.
  pages_.back().emplace_back(std::move(operation));
  touched();
}

void PreviewDocument::addDrawing(Drawing drawing) {
  pages_.back().emplace_back(std::move(drawing));
  touched();
}

void PreviewDocument::paintPage(QPainter& painter, int page) const {
  if (page < 1 || page > pageCount()) return;
  for (const Step& step : pages_[page - 1]) {
    if (const auto* operation = std::get_if<Operation>(&step)) {
      // save and restore keep each operation's translation, scale, clip, pen and font from leaking
      // into the next step.
      painter.save();
      (*operation)(painter);
      painter.restore();
      continue;
    }
    // The drawing records onto a one-page scratch document of this page's
    // size, which is played and dropped.
    PreviewDocument scratch;
    // Copying orientation, paper and margins lets the canvas report this page's size and margins
    // to the drawing.
    scratch.orientation_ = orientation_;
    scratch.paper_ = paper_;
    scratch.margins_ = margins_;
    // The scratch document starts with one page, so everything the drawing adds through this
    // canvas lands on its page 1.
    PageCanvas canvas(scratch);
    std::get<Drawing>(step)(canvas);
    // The scratch is destroyed at the end of this pass, so the drawing's recorded operations do
    // not stay in memory.
    scratch.paintPage(painter, 1);
  }
}

}  // namespace platform
