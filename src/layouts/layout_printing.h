// Printing layout pages: one print job on one entry of platform::printers()
// (a system printer, or "PDF 文件", which asks for the file), each page
// moved and scaled by that printer's calibration.
//
//   LayoutPrintJob job(database, owner);
//   if (!job.open(printerIndex)) return;          // cancelled: nothing printed
//   job.printPage(document, PaperChoice::A4);     // once per page
//   QString message;
//   if (!job.finish(message)) showMessage(message);
//
// Several pages printed in one job come out as one document (one PDF file
// with a page each), in the order printed.
#pragma once

#include <QPrinter>
#include <QString>

#include <memory>

#include "layouts/printer_calibration.h"

class QPainter;
class QWidget;
class vortlDatabase;

namespace platform {
class PreviewDocument;
class PrintJobCheck;
}

namespace layouts {

// The paper a page is printed on: the layout's own page size (cheques,
// receipts) or A4 (envelopes, which are fed on A4 paper).
enum class PaperChoice { LayoutSize, A4 };

// An index outside platform::printers() means the default printer.
int printerIndexOrDefault(int index);

class LayoutPrintJob {
 public:
  LayoutPrintJob(vortlDatabase& database, QWidget* owner);
  ~LayoutPrintJob();
  LayoutPrintJob(const LayoutPrintJob&) = delete;
  LayoutPrintJob& operator=(const LayoutPrintJob&) = delete;

  // Chooses the printer (see printerIndexOrDefault) and reads its
  // calibration; for the PDF entry asks where to write the file. False when
  // the user cancelled that question.
  bool open(int printerIndex);
  bool isOpen() const { return open_; }
  QString printerName() const { return name_; }
  const Calibration& calibration() const { return calibration_; }
  // Used instead of the stored calibration (the alignment page of a
  // calibration not yet saved).
  void setCalibration(const Calibration& calibration) { calibration_ = calibration; }

  // Prints the document's current page on paper of the document's size and
  // orientation, or on A4 in the document's orientation. False when the
  // printer cannot be started.
  bool printPage(const platform::PreviewDocument& document, PaperChoice paper);

  // Ends the job; false, with the message for the user, when the queue
  // refuses jobs, a page could not be printed, or no job (no PDF file) came
  // of it.
  bool finish(QString& message);

 private:
  vortlDatabase& database_;
  QWidget* owner_;
  QPrinter printer_{QPrinter::HighResolution};
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<platform::PrintJobCheck> check_;
  QString refusal_;  // why the queue took no page
  QString name_;
  Calibration calibration_;
  bool open_ = false;
  bool failed_ = false;
};

}  // namespace layouts
