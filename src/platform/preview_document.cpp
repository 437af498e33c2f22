#include "platform/preview_document.h"

#include <QPainter>

#include <algorithm>

namespace platform {

double toPixels(double value, Unit unit) {
  return unit == Unit::Millimeters ? value * pixelsPerMillimeter : value;
}

double fromPixels(double pixels, Unit unit) {
  return unit == Unit::Millimeters ? pixels / pixelsPerMillimeter : pixels;
}

PreviewDocument::PreviewDocument(QObject* parent) : QObject(parent), pages_(1) {}

void PreviewDocument::beginUpdate() { ++updates_; }

void PreviewDocument::endUpdate() {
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
  return orientation_ == Orientation::Landscape ? paper_.transposed() : paper_;
}

double PreviewDocument::pageWidth(Unit unit) const {
  return unit == Unit::Millimeters ? pageSize().width() : toPixels(pageSize().width(), Unit::Millimeters);
}

double PreviewDocument::pageHeight(Unit unit) const {
  return unit == Unit::Millimeters ? pageSize().height() : toPixels(pageSize().height(), Unit::Millimeters);
}

void PreviewDocument::setMargins(double leftMm, double topMm, double rightMm, double bottomMm) {
  margins_ = PageMargins{leftMm, topMm, rightMm, bottomMm};
}

void PreviewDocument::setTopMargin(double mm) { margins_.top = mm; }

void PreviewDocument::clear() {
  pages_.assign(1, {});
  current_ = 1;
  touched();
}

void PreviewDocument::newPage() {
  pages_.emplace_back();
  touched();
}

void PreviewDocument::setCurrentPage(int page) {
  current_ = std::clamp(page, 1, pageCount());
  touched();
}

void PreviewDocument::addOperation(Operation operation) {
  pages_.back().push_back(std::move(operation));
  touched();
}

void PreviewDocument::paintPage(QPainter& painter, int page) const {
  if (page < 1 || page > pageCount()) return;
  for (const Operation& operation : pages_[page - 1]) {
    painter.save();
    operation(painter);
    painter.restore();
  }
}

}  // namespace platform
