/*
 * The constructor notes either the PDF file name or the CUPS queue with its newest job id. ready
 * asks CUPS whether the queue exists and accepts jobs; succeeded checks the file, or compares the
 * queue's newest job id with the one noted before printing.
 */
#include "platform/print_job_check.h"

#include <cups/cups.h>

#include <QFileInfo>
#include <QPrinter>

namespace platform {

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// The highest job id CUPS knows for the queue, finished jobs included; 0
// when there is none or CUPS cannot be asked.
int newestJob(const QString& printerName) {
  cups_job_t* jobs = nullptr;
  const QByteArray name = printerName.toUtf8();
  // CUPS_WHICHJOBS_ALL includes completed jobs, so a job that has already finished still counts; a
  // count of zero or less skips the loop.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  return newest;
}

}  // namespace

PrintJobCheck::PrintJobCheck(const QPrinter& printer) {
  // PDF output skips every queue check; only the file is checked later.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    pdfFile_ = printer.outputFileName();
    return;
  }
  printerName_ = printer.printerName();
  lastJobBefore_ = newestJob(printerName_);
}

bool PrintJobCheck::ready(QString& message) const {
  if (printerName_.isEmpty()) return true;
  const QByteArray name = printerName_.toUtf8();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (!dest) {
    message = ui("找不到印表机 ") + printerName_ + ui(".");
    return false;
  }
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  // A missing option counts as accepting; only the exact text "false" refuses.
  const bool accepts = !accepting || QByteArray(accepting) != "false";
  cupsFreeDests(1, dest);
  if (!accepts) message = ui("印表机 ") + printerName_ + ui(" 现在不接受列印工作.");
  return accepts;
}

bool PrintJobCheck::succeeded(QString& message) const {
  if (!pdfFile_.isEmpty()) {
    const QFileInfo file(pdfFile_);
    if (file.isFile() && file.size() > 0) return true;
    message = ui("无法写入档案 ") + pdfFile_;
    return false;
  }
  // An empty printer name passes; any job id above the one noted before printing shows that a new
  // job was created.
  if (printerName_.isEmpty() || newestJob(printerName_) > lastJobBefore_) return true;
  message = ui("列印工作没有送到印表机 ") + printerName_ + ui(".");
  return false;
}

}  // namespace platform
