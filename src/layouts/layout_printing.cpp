/*
 * Runs one print job from printer choice to its end. open picks the printer entry and reads its
 * calibration, printPage starts the painter on the first page and adds a page on each later one,
 * and finish ends the painter and turns a queue refusal or a failed job check into the message for
 * the user. painter_ marks that the job has started, and failed_ makes every later printPage
 * return false without touching the printer. open must come before printPage, and finish leaves
 * the job closed.
 */
#include "layouts/layout_printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include "platform/print_job_check.h"
#include "platform/preview_document.h"
#include "platform/printers.h"

namespace layouts {

// A negative index, or one at or past the end of the list, falls back to the current printer:
// index 5 with three printers gives currentPrinterIndex().
int printerIndexOrDefault(int index) {
  if (index >= 0 && index < platform::printers().size()) return index;
  return platform::currentPrinterIndex();
}

LayoutPrintJob::LayoutPrintJob(vortlDatabase& database, QWidget* owner) : database_(database), owner_(owner) {}

LayoutPrintJob::~LayoutPrintJob() {
  // Ends a job that was started but never finished, so the painter is not destroyed while still
  // active on the printer.
  if (painter_ && painter_->isActive()) painter_->end();
}

bool LayoutPrintJob::open(int printerIndex) {
  int index = printerIndexOrDefault(printerIndex);
  if (!platform::choosePrinter(printer_, index, owner_)) return false;
  name_ = platform::printers().value(index);
  calibration_ = readCalibration(database_, name_);
  check_ = std::make_unique<platform::PrintJobCheck>(printer_);
  open_ = true;
  return true;
}

bool LayoutPrintJob::printPage(const platform::PreviewDocument& document, PaperChoice paper) {
  if (!open_ || failed_) return false;
  // The page's paper and orientation are set before the page starts.
  QPageSize size = paper == PaperChoice::A4
                       ? QPageSize(QPageSize::A4)
                       : QPageSize(document.paperSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  QPageLayout::Orientation orientation = document.orientation() == platform::Orientation::Landscape
                                             ? QPageLayout::Landscape
                                             : QPageLayout::Portrait;
  QPageLayout layout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  if (!painter_) {
    // The queue check runs once, before the first page; its refusal text stays in refusal_ for
    // finish to report.
    if (!check_->ready(refusal_)) {
      failed_ = true;
      return false;
    }
    // Full page with zero margins puts page millimetre 0,0 at the paper's corner, the point the
    // calibration is scaled about.
    printer_.setFullPage(true);
    printer_.setPageLayout(layout);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_)) {
      failed_ = true;
      return false;
    }
  } else {
    // The layout is set before newPage so that each page can have its own paper size and
    // orientation.
    printer_.setPageLayout(layout);
    if (!printer_.newPage()) {
      failed_ = true;
      return false;
    }
  }
  // save and restore keep one page's transform and hints from carrying over into the next page.
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing);
  painter_->setTransform(calibration_.deviceTransform(printer_.resolution()));
  document.paintPage(*painter_, document.currentPage());
  painter_->restore();
  return true;
}

bool LayoutPrintJob::finish(QString& message) {
  // end() is only attempted when the job started and no page failed.
  bool printed = !failed_ && painter_ && painter_->end();
  painter_.reset();
  open_ = false;
  // A queue that took no job, or a PDF file not written, is a failure too.
  if (!refusal_.isEmpty()) message = refusal_;
  else if (check_ && !check_->succeeded(message)) printed = false;
  check_.reset();
  // The generic text is used only when neither the refusal nor the job check gave a message.
  if (!printed && message.isEmpty()) message = QStringLiteral("列印失败.");
  return printed;
}

}  // namespace layouts
