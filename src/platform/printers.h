// The printer list of the print windows: the system's printers, then one
// more entry, "PDF 文件", that prints into a PDF file the user names, so a
// machine without a printer can still print. The PDF entry comes last, so a
// stored index of a real printer keeps its meaning.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace platform {

QString pdfPrinterName();  // "PDF 文件"

// The system's printers and, last, the PDF entry.
QStringList printers();

// The index of the system's default printer in printers(), or 0 when there
// is none (the list is never empty).
int currentPrinterIndex();

bool isPdfPrinter(int index);

// Points the printer at entry `index`: a system printer by name, or, for the
// PDF entry, PDF output into pdfFileName. False for an index outside the
// list or the PDF entry without a file name.
bool selectPrinter(QPrinter& printer, int index, const QString& pdfFileName = QString());

// Points the printer at entry `index` as a print command does: for the PDF
// entry it first asks, through the save dialog, where to write the file.
// False when the user gave up that question or the index is outside the
// list.
bool choosePrinter(QPrinter& printer, int index, QWidget* owner);

}  // namespace platform
