// A print job that a queue refuses, or a PDF that cannot be written, is
// reported instead of passing as done. Runs against a private CUPS
// scheduler with one queue that accepts jobs and one set to reject them.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include "platform/print_job_check.h"
#include "support/cups_scheduler.h"
#include "support/temp_folder.h"

namespace {

bool printOnePage(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.drawText(100, 100, QStringLiteral("Brisko"));
  return painter.end();
}

class PrintJobCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cups.running()) GTEST_SKIP() << cups.why();
    ASSERT_TRUE(cups.addQueue("Office", true));
    ASSERT_TRUE(cups.addQueue("Refusing", false));
  }
  CupsScheduler cups;
};

TEST_F(PrintJobCheckTest, AJobOnAnAcceptingQueueIsFound) {
  QPrinter printer;
  printer.setPrinterName(QStringLiteral("Office"));
  platform::PrintJobCheck check(printer);
  QString message;
  ASSERT_TRUE(check.ready(message)) << message.toStdString();
  ASSERT_TRUE(printOnePage(printer));
  EXPECT_TRUE(check.succeeded(message)) << message.toStdString();
}

TEST_F(PrintJobCheckTest, ARefusingQueueIsToldBeforeAndAfterPrinting) {
  QPrinter printer;
  printer.setPrinterName(QStringLiteral("Refusing"));
  platform::PrintJobCheck check(printer);
  QString message;
  EXPECT_FALSE(check.ready(message));
  EXPECT_TRUE(message.contains(QStringLiteral("不接受"))) << message.toStdString();
  // Printed anyway, the engine returns as if done; the check finds no job.
  printOnePage(printer);
  message.clear();
  EXPECT_FALSE(check.succeeded(message));
  EXPECT_TRUE(message.contains(QStringLiteral("Refusing"))) << message.toStdString();
}

TEST(PrintJobCheckPdf, APdfThatCannotBeWrittenIsTold) {
  TempFolder folder;
  for (const auto& [file, written] : {std::pair{folder.file("page.pdf"), true},
                                      std::pair{folder.file("no/such/folder/page.pdf"), false}}) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    platform::PrintJobCheck check(printer);
    QString message;
    EXPECT_TRUE(check.ready(message));
    printOnePage(printer);
    EXPECT_EQ(check.succeeded(message), written) << file;
    EXPECT_EQ(message.isEmpty(), written) << message.toStdString();
  }
}

}  // namespace
