// Drawing onto the last page of a PreviewDocument, in millimetres or in the
// canvas's pixel measure (96 pixels to the inch), from the page's top-left
// corner. Like a Windows canvas it keeps a current font (with its colour),
// pen and brush, which each drawing call copies at the time of the call.
// Text positions name the top-left corner of the text.
#pragma once

#include "platform/preview_document.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRectF>
#include <QString>

namespace platform {

class PageCanvas {
 public:
  explicit PageCanvas(PreviewDocument& document);

  // A font given in points is measured at 96 pixels to the inch.
  void setFont(const QFont& font);
  const QFont& font() const { return font_; }
  void setFontColor(const QColor& color) { fontColor_ = color; }
  const QColor& fontColor() const { return fontColor_; }
  void setPen(const QPen& pen) { pen_ = pen; }
  const QPen& pen() const { return pen_; }
  void setBrush(const QBrush& brush) { brush_ = brush; }
  const QBrush& brush() const { return brush_; }

  // Text on one line with its top-left corner at (x, y).
  void textOutLeft(double x, double y, const QString& text, Unit unit);
  // Text on one line ending at x, its top at y.
  void textOutRight(double x, double y, const QString& text, Unit unit);
  // Text inside a box, aligned in it (Qt::AlignLeft | Qt::AlignTop and so
  // on), on one line, cut to the whole characters that fit the box: a
  // right-aligned text loses its start, any other its end.
  void textBox(const QRectF& box, const QString& text, Qt::Alignment alignment, Unit unit);

  // A picture with its top-left corner at (x, y). At scale 1.0 a picture is
  // drawn at its natural size: one image pixel to one canvas pixel.
  void draw(double x, double y, const QImage& image, double scale, Unit unit);

  void line(double x1, double y1, double x2, double y2, Unit unit);
  void rectangle(double x1, double y1, double x2, double y2, Unit unit);
  void ellipse(double x1, double y1, double x2, double y2, Unit unit);

  double textWidth(const QString& text, Unit unit) const;
  // The height of a line of the current font: ascent plus descent.
  double textHeight(Unit unit) const;

  double pageWidth(Unit unit) const { return document_.pageWidth(unit); }
  double pageHeight(Unit unit) const { return document_.pageHeight(unit); }
  PreviewDocument& document() { return document_; }

  // The size of a font in canvas pixels.
  static double fontPixels(const QFont& font);

 private:
  // A rectangle or an ellipse in the box between the two corners.
  void shape(double x1, double y1, double x2, double y2, Unit unit, bool ellipse);
  PreviewDocument& document_;
  QFont font_;
  QFont drawnFont_;  // font_ as set for drawing (see page_canvas.cpp)
  QColor fontColor_ = Qt::black;
  QPen pen_{QColor(Qt::black), 1.0};
  QBrush brush_ = Qt::NoBrush;
};

}  // namespace platform
