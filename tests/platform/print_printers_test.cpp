// The printer list: the system's printers, then "PDF 文件", which prints into
// the file named.
#include "platform/page_canvas.h"
#include "platform/print_output.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"
#include "support/temp_folder.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

// The list must hold one entry per printer name Qt reports plus one more, and that extra "PDF 文件"
// entry must sit at index size() - 1. The current index must fall inside the list, and only the
// last index is checked by isPdfPrinter.
TEST(PrintPrinters, PdfEntryComesLastAndPrintsIntoTheNamedFile) {
  QStringList names = platform::printers();
  ASSERT_EQ(names.size(), QPrinterInfo::availablePrinterNames().size() + 1);
  EXPECT_EQ(names.back(), QString::fromUtf8("PDF 文件"));
  int current = platform::currentPrinterIndex();
  EXPECT_GE(current, 0);
  EXPECT_LT(current, names.size());
  EXPECT_TRUE(platform::isPdfPrinter(names.size() - 1));

  TempFolder folder;
  QString pdf = QString::fromStdString(folder.file("out.pdf"));
  QPrinter printer;
  // selectPrinter returns false for the PDF entry with no file name, for an index one past the end
  // and for -1. The PDF entry succeeds only when the path is passed as the third argument.
  EXPECT_FALSE(platform::selectPrinter(printer, names.size() - 1)) << "no file named";
  EXPECT_FALSE(platform::selectPrinter(printer, names.size(), pdf));
  EXPECT_FALSE(platform::selectPrinter(printer, -1, pdf));
  ASSERT_TRUE(platform::selectPrinter(printer, names.size() - 1, pdf));

  platform::PreviewDocument document;
  platform::PageCanvas canvas(document);
  canvas.textOutLeft(10, 10, "Hello", platform::Unit::Millimeters);
  // One word placed 10 mm from the page's top-left corner is printed through the chosen entry.
  // Read back with pdftotext, the file must have exactly one page that holds "Hello".
  ASSERT_TRUE(platform::printAllPages(document, printer));
  auto pages = printtest::readPdf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].contains("Hello"));
}
