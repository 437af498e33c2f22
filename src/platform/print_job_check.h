// Makes sure a print job really reached its printer. A CUPS queue that is set
// to reject jobs takes nothing, and the print engine says so to no one; a
// PDF file may fail to be written. The check asks CUPS before printing
// whether the queue accepts jobs, and after printing whether a new job was
// created (or, for PDF output, whether the file is there), so the window can
// tell the user instead of returning as if done.
#pragma once

#include <QString>

class QPrinter;

namespace platform {

class PrintJobCheck {
 public:
  // Notes the queue's newest job before printing. The printer must already
  // be pointed at its queue or PDF file (selectPrinter).
  explicit PrintJobCheck(const QPrinter& printer);

  // Before printing: false, with the message for the user, when the queue
  // does not exist or does not accept jobs.
  bool ready(QString& message) const;

  // After printing: false, with the message for the user, when no new job
  // was created on the queue, or the PDF file was not written.
  bool succeeded(QString& message) const;

 private:
  QString printerName_;
  QString pdfFile_;
  int lastJobBefore_ = 0;
};

}  // namespace platform
