/*
 * Turns a printer's stored calibration into paper coordinates and painter transforms, reads and
 * writes it in the PrinterCalibration table under the printer's name, and draws the alignment page
 * used to measure it. The read falls back to the default separately for each field whose stored
 * value is unusable. The write removes the selected rows when the calibration is none, updates
 * them otherwise, and inserts a row only when none matched and there is something to store. Both
 * functions commit the transaction they use, and the write rolls back on any refusal.
 */
#include "layouts/printer_calibration.h"

#include <cmath>

#include <QPen>

#include "platform/page_canvas.h"
#include "platform/preview_document.h"
#include "platform/text.h"
#include "store/vortl_database.h"

namespace layouts {

QPointF Calibration::apply(const QPointF& millimetres) const {
  // Scales about the origin, then offsets: across 2, down -1, scale 98 maps (100, 50) to (2 + 98,
  // -1 + 49) = (100, 48).
  return QPointF(across + millimetres.x() * scale / 100.0, down + millimetres.y() * scale / 100.0);
}

QTransform Calibration::deviceTransform(double dotsPerInch) const {
  // The scale factor also converts canvas pixels (96 per inch) to device dots, while the offset is
  // converted from millimetres and is not scaled. At 600 dpi and scale 100 the factor is 6.25, and
  // across 2 mm becomes about 47.2 dots.
  double dotsPerMillimetre = dotsPerInch / 25.4;
  double factor = dotsPerInch / platform::pixelsPerInch * scale / 100.0;
  return QTransform(factor, 0, 0, factor, across * dotsPerMillimetre, down * dotsPerMillimetre);
}

namespace {

std::string condition(const QString& printerName) {
  // Rows are matched on the name converted by fromUi, the same conversion writeCalibration stores
  // it with.
  return "printer=" + dbQuoted(platform::fromUi(printerName));
}

}  // namespace

Calibration readCalibration(vortlDatabase& database, const QString& printerName) {
  Calibration calibration;
  vortlCursor<PrinterCalibration> cursor(&database);
  if (cursor.select(condition(printerName)) > 0) {
    // A value that is not a finite number (a row written by other means)
    // reads as none; a row written without a scale keeps the page's size.
    if (std::isfinite(cursor->across)) calibration.across = cursor->across;
    if (std::isfinite(cursor->down)) calibration.down = cursor->down;
    // A scale of zero or below stays at 100, so a bad row never shrinks the page to nothing.
    if (std::isfinite(cursor->scale) && cursor->scale > 0) calibration.scale = cursor->scale;
  }
  // The commit ends the read transaction even when no row matched.
  database.commit();
  return calibration;
}

bool writeCalibration(vortlDatabase& database, const QString& printerName, const Calibration& calibration) {
  vortlCursor<PrinterCalibration> cursor(&database, dbCursorForUpdate);
  bool stored = true;
  if (cursor.select(condition(printerName)) > 0) {
    // Removing the row for none makes "no row" and "no calibration" the same state.
    if (calibration.isNone()) {
      stored = cursor.removeAllSelected();
    } else {
      cursor->across = calibration.across;
      cursor->down = calibration.down;
      cursor->scale = calibration.scale;
      stored = cursor.update();
    }
  } else if (!calibration.isNone()) {
    PrinterCalibration row;
    row.printer = platform::fromUi(printerName);
    row.across = calibration.across;
    row.down = calibration.down;
    row.scale = calibration.scale;
    stored = static_cast<bool>(database.insert(row));
  }
  // A failed select looks like "no rows" and may have led to an insert, so selectFailed forces a
  // rollback too.
  if (!stored || cursor.selectFailed() || !database.commit()) {
    database.rollback();
    return false;
  }
  return true;
}

void drawAlignmentPage(platform::PreviewDocument& document, const QSizeF& paper, const QString& printerName,
                       const Calibration& calibration) {
  using platform::Unit;
  const double width = paper.width();
  const double height = paper.height();
  document.beginUpdate();
  // The alignment page is always portrait at the given paper size, whatever layouts use.
  document.setOrientation(platform::Orientation::Portrait);
  document.setCustomPageSize(width, height);
  document.clear();
  platform::PageCanvas canvas(document);

  // The grid: a thin line every 5 mm, a darker one every 10 mm.
  for (int mm = 5; mm < width; mm += 5) {
    canvas.setPen(QPen(mm % 10 ? QColor(210, 210, 210) : QColor(150, 150, 150), 0.5));
    canvas.line(mm, 0, mm, height, Unit::Millimeters);
  }
  for (int mm = 5; mm < height; mm += 5) {
    canvas.setPen(QPen(mm % 10 ? QColor(210, 210, 210) : QColor(150, 150, 150), 0.5));
    canvas.line(0, mm, width, mm, Unit::Millimeters);
  }

  // The rules: ticks every millimetre along the top and the left edge,
  // longer every 5 and 10 mm; each 10 mm numbered just right of and below
  // its tick, so a number's left (top) edge stands at its value plus 1 mm.
  QFont numbers(QStringLiteral("DejaVu Sans"));
  numbers.setPixelSize(9);
  canvas.setFont(numbers);
  canvas.setFontColor(Qt::black);
  canvas.setPen(QPen(Qt::black, 1.0));
  for (int mm = 1; mm < width; ++mm) {
    // Tick lengths: 6 mm at each 10, 4 mm at each other 5, and 2 mm otherwise.
    canvas.line(mm, 0, mm, mm % 10 == 0 ? 6 : mm % 5 == 0 ? 4 : 2, Unit::Millimeters);
    // Labels start at 20: "20" is drawn with its left edge at 21 mm and its top 1 mm below the top
    // edge.
    if (mm % 10 == 0 && mm > 10) canvas.textOutLeft(mm + 1, 1, QString::number(mm), Unit::Millimeters);
  }
  for (int mm = 1; mm < height; ++mm) {
    canvas.line(0, mm, mm % 10 == 0 ? 6 : mm % 5 == 0 ? 4 : 2, mm, Unit::Millimeters);
    if (mm % 10 == 0 && mm > 10) canvas.textOutLeft(1, mm + 1, QString::number(mm), Unit::Millimeters);
  }

  // The crosshair at the known point, with circles 2 and 5 mm round it.
  const double x = alignmentMarkLeft;
  const double y = alignmentMarkTop;
  canvas.setPen(QPen(Qt::red, 1.0));
  canvas.line(x - 15, y, x + 15, y, Unit::Millimeters);
  canvas.line(x, y - 15, x, y + 15, Unit::Millimeters);
  canvas.ellipse(x - 2, y - 2, x + 2, y + 2, Unit::Millimeters);
  canvas.ellipse(x - 5, y - 5, x + 5, y + 5, Unit::Millimeters);

  QFont caption(QStringLiteral("DejaVu Sans"));
  caption.setPixelSize(13);
  canvas.setFont(caption);
  // Caption lines are 6 mm apart, starting 8 mm right of and below the mark, which keeps them
  // outside the 5 mm circle.
  auto text = [&](double top, const QString& line) { canvas.textOutLeft(x + 8, top, line, Unit::Millimeters); };
  text(y + 8, QStringLiteral("校准页: 十字中心在 横 %1 mm, 直 %2 mm").arg(x).arg(y));
  text(y + 14, QStringLiteral("列印机: ") + printerName);
  text(y + 20, QStringLiteral("横向偏移 %1 mm, 直向偏移 %2 mm, 比例 %3 %")
                   .arg(calibration.across)
                   .arg(calibration.down)
                   .arg(calibration.scale));
  text(y + 26, QStringLiteral("量度十字实际的位置, 把差距输入校准."));
  // The drawing between beginUpdate and endUpdate is applied to the document as one update.
  document.endUpdate();
}

}  // namespace layouts
