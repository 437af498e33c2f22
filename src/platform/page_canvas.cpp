#include "platform/page_canvas.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace platform {
namespace {

// Qt takes whole pixel sizes. Text is set in a font this many times larger
// and drawn under a matching reduction, so a size of 24.67 canvas pixels
// (18.5 points) is kept, and measured and drawn alike.
constexpr double magnify = 16.0;

QFont magnified(const QFont& font) {
  QFont large = font;
  large.setPixelSize(std::max(1, static_cast<int>(std::lround(PageCanvas::fontPixels(font) * magnify))));
  return large;
}

// The whole characters of `text` that fit in `width` (drawn-font pixels):
// the end is cut, or the start when the text is right-aligned.
QString cutToWidth(const QString& text, const QFont& font, double width, bool fromStart) {
  QFontMetricsF metrics(font);
  if (metrics.horizontalAdvance(text) <= width) return text;
  qsizetype low = 0, high = text.size();  // the longest part that fits: between low and high
  auto part = [&](qsizetype length) { return fromStart ? text.right(length) : text.left(length); };
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(part(middle)) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  // Never half of a surrogate pair.
  if (low > 0 && low < text.size()) {
    const QChar edge = fromStart ? text.at(text.size() - low) : text.at(low - 1);
    if (fromStart ? edge.isLowSurrogate() : edge.isHighSurrogate()) --low;
  }
  return part(low);
}

}  // namespace

PageCanvas::PageCanvas(PreviewDocument& document) : document_(document), drawnFont_(magnified(font_)) {}

// Every drawing call shares this one font, so a grid of many cells holds one
// font, not one per cell.
void PageCanvas::setFont(const QFont& font) {
  if (font == font_ && font.pixelSize() == font_.pixelSize()) return;
  font_ = font;
  drawnFont_ = magnified(font);
}

double PageCanvas::fontPixels(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
  return points * pixelsPerInch / 72.0;
}

void PageCanvas::textOutLeft(double x, double y, const QString& text, Unit unit) {
  const QFont& font = drawnFont_;
  QColor color = fontColor_;
  QPointF at(toPixels(x, unit), toPixels(y, unit));
  document_.addOperation([font, color, at, text](QPainter& painter) {
    painter.translate(at);
    painter.scale(1.0 / magnify, 1.0 / magnify);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
  });
}

void PageCanvas::textOutRight(double x, double y, const QString& text, Unit unit) {
  textOutLeft(toPixels(x, unit) - textWidth(text, Unit::Pixels), toPixels(y, unit), text, Unit::Pixels);
}

void PageCanvas::textBox(const QRectF& box, const QString& whole, Qt::Alignment alignment, Unit unit) {
  const QFont& font = drawnFont_;
  QColor color = fontColor_;
  QRectF rect(toPixels(box.x(), unit), toPixels(box.y(), unit), toPixels(box.width(), unit),
              toPixels(box.height(), unit));
  // What does not fit is left out, not only clipped: a file printed to PDF
  // then holds just the text that shows.
  const QString text = cutToWidth(whole, font, rect.width() * magnify, alignment & Qt::AlignRight);
  document_.addOperation([font, color, rect, text, alignment](QPainter& painter) {
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    painter.scale(1.0 / magnify, 1.0 / magnify);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, rect.width() * magnify, rect.height() * magnify),
                     static_cast<int>(alignment) | Qt::TextSingleLine, text);
  });
}

void PageCanvas::draw(double x, double y, const QImage& image, double scale, Unit unit) {
  if (image.isNull()) return;
  QRectF target(toPixels(x, unit), toPixels(y, unit), image.width() * scale, image.height() * scale);
  document_.addOperation([image, target](QPainter& painter) {
    painter.drawImage(target, image);
  });
}

void PageCanvas::line(double x1, double y1, double x2, double y2, Unit unit) {
  QLineF segment(toPixels(x1, unit), toPixels(y1, unit), toPixels(x2, unit), toPixels(y2, unit));
  QPen pen = pen_;
  document_.addOperation([pen, segment](QPainter& painter) {
    painter.setPen(pen);
    painter.drawLine(segment);
  });
}

void PageCanvas::rectangle(double x1, double y1, double x2, double y2, Unit unit) {
  shape(x1, y1, x2, y2, unit, false);
}

void PageCanvas::ellipse(double x1, double y1, double x2, double y2, Unit unit) {
  shape(x1, y1, x2, y2, unit, true);
}

void PageCanvas::shape(double x1, double y1, double x2, double y2, Unit unit, bool ellipse) {
  QRectF rect = QRectF(QPointF(toPixels(x1, unit), toPixels(y1, unit)), QPointF(toPixels(x2, unit), toPixels(y2, unit)))
                    .normalized();
  QPen pen = pen_;
  QBrush brush = brush_;
  document_.addOperation([pen, brush, rect, ellipse](QPainter& painter) {
    painter.setPen(pen);
    painter.setBrush(brush);
    if (ellipse)
      painter.drawEllipse(rect);
    else
      painter.drawRect(rect);
  });
}

double PageCanvas::textWidth(const QString& text, Unit unit) const {
  return fromPixels(QFontMetricsF(drawnFont_).horizontalAdvance(text) / magnify, unit);
}

double PageCanvas::textHeight(Unit unit) const {
  QFontMetricsF metrics(drawnFont_);
  return fromPixels((metrics.ascent() + metrics.descent()) / magnify, unit);
}

}  // namespace platform
