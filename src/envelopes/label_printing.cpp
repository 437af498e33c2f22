#include "envelopes/label_printing.h"

#include <QComboBox>
#include <QPageSize>
#include <QPrinterInfo>
#include <QRadioButton>

#include "layouts/layout_printing.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/page_canvas.h"
#include "platform/printers.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

using platform::Unit;

namespace {

// The program's Song/Ming face, plain, at `scale` times 12 points.
QFont labelFont(double scale) {
  QFont font = platform::pixelFont(QStringLiteral("SimSun"), 16);
  if (scale < 1) font.setPointSizeF(12 * scale);
  return font;
}

// The smallest the text of a label is made to fit; what still does not fit
// is cut at its end.
constexpr double smallestScale = 0.5;
// Kept free at a label's right and bottom, so that its text never touches
// the next label's.
constexpr double labelGap = 1.0;

// One label's lines inside its rectangle: from (x, y) to the next label or
// the paper's edge, whichever comes first. A label whose lines would pass
// it is drawn smaller (the lines closer, the font smaller) and a line too
// long for its width is drawn smaller still.
void drawLabel(platform::PageCanvas& canvas, const LabelSheet& sheet, const QSizeF& paper, double x, double y,
               const LabelAddress& address) {
  const double width = std::min(x + sheet.width, paper.width()) - labelGap - x;
  const double height = std::min(y + sheet.height, paper.height()) - labelGap - y;
  if (width <= 0 || height <= 0) return;
  const std::vector<LabelLine> lines = labelLines(address);
  canvas.setFont(labelFont(1));
  const double lineHeight = canvas.textHeight(Unit::Millimeters);
  const double down = std::min(1.0, height / (lines.back().offset + lineHeight));
  for (const LabelLine& line : lines) {
    const QString text = platform::toUi(line.text);
    double scale = down;
    canvas.setFont(labelFont(scale));
    const double textWidth = canvas.textWidth(text, Unit::Millimeters);
    const double top = y + line.offset * down;
    if (scale >= 1 && textWidth <= width) {
      canvas.textOutLeft(x, top, text, Unit::Millimeters);
      continue;
    }
    // A font's width is not quite in proportion to its size: measure again.
    for (double wide = textWidth; wide > width && scale > smallestScale * down;) {
      scale = std::max(smallestScale * down, scale * width / wide * 0.995);
      canvas.setFont(labelFont(scale));
      wide = canvas.textWidth(text, Unit::Millimeters);
    }
    canvas.textBox(QRectF(x, top, width, canvas.textHeight(Unit::Millimeters)), text, Qt::AlignLeft | Qt::AlignTop,
                   Unit::Millimeters);
  }
}

// The labels [begin, end) of one sheet, the first at position `first` of
// the sheet (from 0).
void drawSheet(platform::PageCanvas& canvas, const LabelSheet& sheet, const QSizeF& paper,
               const std::vector<LabelAddress>& labels, std::size_t begin, std::size_t end, int first) {
  canvas.setFontColor(Qt::black);
  for (std::size_t k = begin; k < end; ++k) {
    const int position = first + static_cast<int>(k - begin);
    const double x = sheet.width * (position % 2) + sheet.left;
    const double y = sheet.height * (position / 2) + sheet.top;
    drawLabel(canvas, sheet, paper, x, y, labels[k]);
  }
}

// The paper of the printer: its default page size, A4 when it names none
// (and for PDF files).
QSizeF paperOf(int printerIndex) {
  QPageSize size(QPageSize::A4);
  if (!platform::isPdfPrinter(printerIndex)) {
    const QPageSize own = QPrinterInfo::printerInfo(platform::printers().value(printerIndex)).defaultPageSize();
    if (own.isValid()) size = own;
  }
  return size.size(QPageSize::Millimeter);
}

std::shared_ptr<std::vector<LabelAddress>> readAddresses(vortlDatabase& database, const std::vector<db_oid>& oids) {
  auto labels = std::make_shared<std::vector<LabelAddress>>();
  labels->reserve(oids.size());
  dbCursor<Customer> cursor(dbCursorViewOnly, &database);
  for (db_oid oid : oids) {
    if (const Customer* c = cursor.at(dbReference<Customer>(oid)))
      labels->push_back({c->name, c->address1, c->address2, c->address3, c->person});
  }
  database.commit();
  return labels;
}

}  // namespace

std::vector<LabelLine> labelLines(const LabelAddress& address) {
  std::vector<LabelLine> lines{{0, address.name}};
  const double addressOffsets[] = {6, 11, 16};
  int used = 0;
  for (const std::string* line : {&address.address1, &address.address2, &address.address3})
    if (!line->empty()) lines.push_back({addressOffsets[used++], *line});
  lines.push_back({used == 0 ? 6 : addressOffsets[used - 1] + 6, address.person});
  return lines;
}

void layOutLabels(platform::PreviewDocument& document, const QSizeF& paperMm, const LabelSheet& sheet,
                  std::shared_ptr<const std::vector<LabelAddress>> labels, int firstLabel) {
  document.beginUpdate();
  document.setOrientation(platform::Orientation::Portrait);
  document.setCustomPageSize(paperMm.width(), paperMm.height());
  document.clear();
  const std::size_t perSheet = 2 * static_cast<std::size_t>(sheet.rows);
  std::size_t begin = 0;
  std::size_t first = static_cast<std::size_t>(std::max(firstLabel, 1) - 1) % perSheet;
  while (begin < labels->size()) {
    if (begin > 0) document.newPage();
    const std::size_t end = std::min(labels->size(), begin + perSheet - first);
    document.addDrawing([sheet, paperMm, labels, begin, end, first](platform::PageCanvas& canvas) {
      drawSheet(canvas, sheet, paperMm, *labels, begin, end, static_cast<int>(first));
    });
    begin = end;
    first = 0;
  }
  document.endUpdate();
}

void printCustomerLabels(vortlDatabase& database, const std::vector<db_oid>& selected,
                         const std::vector<db_oid>& listed, QWidget* owner) {
  TLabelSetupForm form(database, owner);
  form.setSelectedCount(static_cast<int>(selected.size()));
  if (platform::showModal(form) != QDialog::Accepted) return;

  const int printerIndex = form.printer->currentIndex();
  auto labels = readAddresses(database, form.printAll->isChecked() ? listed : selected);
  platform::PreviewDocument document;
  layOutLabels(document, paperOf(printerIndex), form.sheet(), labels, form.firstLabel());

  layouts::LayoutPrintJob job(database, owner);
  if (!job.open(printerIndex)) return;
  for (int page = 1; page <= document.pageCount(); ++page) {
    document.setCurrentPage(page);
    if (!job.printPage(document, layouts::PaperChoice::LayoutSize)) break;
  }
  QString message;
  if (!job.finish(message)) showMessage(message, owner);
}
