/*
 * Builds the printer list from Qt's printer info with the PDF entry appended last, and points a
 * QPrinter at an entry by its index. choosePrinter asks for the PDF file name through the save
 * dialog first and then hands over to selectPrinter, which treats the last index as the PDF entry.
 */
#include "platform/printers.h"

#include "platform/file_dialogs.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

QString pdfPrinterName() { return QString::fromUtf8("PDF 文件"); }

QStringList printers() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  names.append(pdfPrinterName());
  return names;
}

// An empty default name, or one not in the list, gives 0, which is the PDF entry when the system
// has no printers.
int currentPrinterIndex() {
  QString standard = QPrinterInfo::defaultPrinterName();
  int index = standard.isEmpty() ? -1 : QPrinterInfo::availablePrinterNames().indexOf(standard);
  return index < 0 ? 0 : index;
}

bool isPdfPrinter(int index) { return index == printers().size() - 1; }

bool selectPrinter(QPrinter& printer, int index, const QString& pdfFileName) {
  QStringList names = printers();
  if (index < 0 || index >= names.size()) return false;
  if (index == names.size() - 1) {
    if (pdfFileName.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFileName);
    return true;
  }
  // A file name left over from an earlier PDF choice is cleared, so the job goes to the named
  // printer.
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setOutputFileName(QString());
  printer.setPrinterName(names[index]);
  return true;
}

bool choosePrinter(QPrinter& printer, int index, QWidget* owner) {
  QString pdfFile;
  if (isPdfPrinter(index)) {
    pdfFile = saveFileName(owner, pdfPrinterName(), QString::fromUtf8("PDF 文件 (*.pdf)"), QString(),
                           QStringLiteral("pdf"));
    if (pdfFile.isEmpty()) return false;
  }
  return selectPrinter(printer, index, pdfFile);
}

}  // namespace platform
