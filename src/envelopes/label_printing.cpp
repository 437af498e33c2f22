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

// The labels [begin, end) of one sheet, the first at position `first` of
// the sheet (from 0).
void drawSheet(platform::PageCanvas& canvas, const LabelSheet& sheet, const std::vector<LabelAddress>& labels,
               std::size_t begin, std::size_t end, int first) {
  // The program's Song/Ming face at 12 points, plain.
  canvas.setFont(platform::pixelFont(QStringLiteral("SimSun"), 16));
  canvas.setFontColor(Qt::black);
  for (std::size_t k = begin; k < end; ++k) {
    const int position = first + static_cast<int>(k - begin);
    const double x = sheet.width * (position % 2) + sheet.left;
    const double y = sheet.height * (position / 2) + sheet.top;
    for (const LabelLine& line : labelLines(labels[k]))
      canvas.textOutLeft(x, y + line.offset, platform::toUi(line.text), Unit::Millimeters);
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
    document.addDrawing([sheet, labels, begin, end, first](platform::PageCanvas& canvas) {
      drawSheet(canvas, sheet, *labels, begin, end, static_cast<int>(first));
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
