// Printer calibration: most printers put a page a few millimetres off, and
// some shrink it. For each printer (by the name in platform::printers()) the
// user keeps an offset across and down in millimetres and a scale in
// percent, in the table PrinterCalibration. Every layout page printed on
// that printer is scaled about the paper's top-left corner and then moved
// by the offset; a printer without a row prints unchanged.
//
// The alignment page measures it: a millimetre grid with a rule numbered
// every 10 mm along the top and the left edge, and a crosshair at
// alignmentMark, all printed through the same calibration. With no
// calibration, where the crosshair lands on the paper gives the offset to
// enter (crosshair 3 mm too far right: across -3).
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

class vortlDatabase;

namespace platform {
class PreviewDocument;
}

namespace layouts {

struct Calibration {
  double across = 0;   // millimetres, positive to the right
  double down = 0;     // millimetres, positive downwards
  double scale = 100;  // percent

  bool isNone() const { return across == 0 && down == 0 && scale == 100; }
  // From page millimetres to paper millimetres.
  QPointF apply(const QPointF& millimetres) const;
  // The same for a painter working in device pixels of `dotsPerInch`,
  // drawing a page in canvas pixels (96 to the inch).
  QTransform deviceTransform(double dotsPerInch) const;
};

// The stored calibration of the printer, or none.
Calibration readCalibration(vortlDatabase& database, const QString& printerName);
// Stores (or, for none, removes) the printer's calibration and commits.
// False, with the transaction rolled back, when the database refuses.
bool writeCalibration(vortlDatabase& database, const QString& printerName, const Calibration& calibration);

// The known point of the alignment page, in millimetres.
constexpr double alignmentMarkLeft = 100;
constexpr double alignmentMarkTop = 100;

// Draws the alignment page onto the document: one page of `paper`
// millimetres (portrait), grid lines every 5 mm, rules numbered every 10 mm
// along the top and left edges, a crosshair with a circle at the mark and
// the printer's name and calibration as a caption.
void drawAlignmentPage(platform::PreviewDocument& document, const QSizeF& paper, const QString& printerName,
                       const Calibration& calibration);

}  // namespace layouts
