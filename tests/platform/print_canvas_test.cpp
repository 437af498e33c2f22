// Pages drawn on the canvas and printed to PDF land where they were placed,
// checked from outside the program with poppler's tools.
#include "platform/page_canvas.h"
#include "platform/print_output.h"
#include "platform/print_test_pdf.h"
#include "support/temp_folder.h"

#include <QPrinter>
#include <gtest/gtest.h>

using platform::PageCanvas;
using platform::PreviewDocument;
using platform::Unit;

namespace {

// The print result goes through EXPECT rather than ASSERT, so a failed print is reported but the
// path is still returned for the later PDF read.
QString printToPdf(const PreviewDocument& document, const TempFolder& folder, const char* name) {
  QString path = QString::fromStdString(folder.file(name));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  EXPECT_TRUE(platform::printAllPages(document, printer));
  return path;
}

}  // namespace

TEST(PrintCanvas, TextLandsAtItsPositionInMillimetresAndPixels) {
  TempFolder folder;
  PreviewDocument document;
  PageCanvas canvas(document);
  QFont font("DejaVu Sans");
  font.setPointSize(12);
  canvas.setFont(font);
  struct Case { const char* text; double x, y; Unit unit; double xMm, yMm; };
  // Expected positions are in millimetres; pixels convert at 25.4 mm per 96 pixels, so 96 px is
  // 25.4 mm and 480 px is 5 × 25.4 = 127 mm.
  const Case cases[] = {
      {"Alpha", 10, 10, Unit::Millimeters, 10, 10},
      {"Bravo", 120.5, 200, Unit::Millimeters, 120.5, 200},
      {"Charlie", 96, 480, Unit::Pixels, 25.4, 127},  // 96 pixels to the inch
      {"Delta", 0, 0, Unit::Millimeters, 0, 0},
  };
  for (const Case& c : cases) canvas.textOutLeft(c.x, c.y, QString::fromUtf8(c.text), c.unit);
  // textOutRight anchors the text's right edge at x, which is why the check below reads
  // echo->right instead of left.
  canvas.textOutRight(150, 250, "Echo", Unit::Millimeters);
  // The Chinese text uses a CJK font at 18 points, so its printed width can be checked against
  // four square characters.
  canvas.setFont(QFont("AR PL UMing CN", 18));
  canvas.textOutLeft(60, 60, QString::fromUtf8("客户列表"), Unit::Millimeters);

  // All text was placed without a new page, so exactly one PDF page is expected.
  auto pages = printtest::readPdf(printToPdf(document, folder, "text.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  for (const Case& c : cases) {
    const printtest::Word* word = pages[0].find(QString::fromUtf8(c.text));
    ASSERT_TRUE(word) << c.text;
    // Each word's left and top edges, read back from the PDF, must fall within 0.5 mm of the
    // expected millimetre position.
    EXPECT_NEAR(word->left, c.xMm, 0.5) << c.text;
    EXPECT_NEAR(word->top, c.yMm, 0.5) << c.text;
  }
  const printtest::Word* echo = pages[0].find("Echo");
  ASSERT_TRUE(echo);
  EXPECT_NEAR(echo->right, 150, 0.5);
  EXPECT_NEAR(echo->top, 250, 0.5);
  const printtest::Word* chinese = pages[0].find(QString::fromUtf8("客户列表"));
  ASSERT_TRUE(chinese);
  EXPECT_NEAR(chinese->left, 60, 0.5);
  EXPECT_NEAR(chinese->top, 60, 0.5);
  // 18 points is 6.35 mm: four square characters.
  EXPECT_NEAR(chinese->right - chinese->left, 4 * 6.35, 0.5);
}

TEST(PrintCanvas, PictureLandsAtItsPositionAtNaturalSize) {
  TempFolder folder;
  PreviewDocument document;
  PageCanvas canvas(document);
  QImage picture(192, 96, QImage::Format_RGB32);  // 50.8 mm by 25.4 mm at 96 to the inch
  picture.fill(Qt::black);
  // A scale of 1.0 draws the image at its natural size, with the top-left corner at 30 mm, 40 mm.
  canvas.draw(30, 40, picture, 1.0, Unit::Millimeters);

  QString pdf = printToPdf(document, folder, "picture.pdf");
  // A picture has no words to find, so page 1 is rendered to an image and the box of drawn pixels
  // is measured, within 0.3 mm.
  QRectF ink = printtest::inkBox(printtest::renderPage(pdf, 1, QString::fromStdString(folder.file("page"))));
  EXPECT_NEAR(ink.left(), 30, 0.3);
  EXPECT_NEAR(ink.top(), 40, 0.3);
  EXPECT_NEAR(ink.width(), 50.8, 0.3);
  EXPECT_NEAR(ink.height(), 25.4, 0.3);
}

TEST(PrintCanvas, CustomPageSizeAndOrientationComeOutAsSet) {
  TempFolder folder;
  struct Case { double width, height; platform::Orientation orientation; double pageWidth, pageHeight; };
  // Landscape swaps the custom size: 100 by 150.5 comes out 150.5 wide and 100 high.
  const Case cases[] = {
      {180, 90, platform::Orientation::Portrait, 180, 90},
      {100, 150.5, platform::Orientation::Portrait, 100, 150.5},
      {100, 150.5, platform::Orientation::Landscape, 150.5, 100},  // the paper turned
  };
  int n = 0;
  for (const Case& c : cases) {
    PreviewDocument document;
    document.setOrientation(c.orientation);
    document.setCustomPageSize(c.width, c.height);
    PageCanvas canvas(document);
    canvas.textOutLeft(5, 5, "Page", Unit::Millimeters);
    // pageWidth already reports the turned width before anything is printed.
    EXPECT_DOUBLE_EQ(document.pageWidth(Unit::Millimeters), c.pageWidth);
    // Each case writes its own file (size0.pdf to size2.pdf), so earlier output is not
    // overwritten.
    std::string name = "size" + std::to_string(n++) + ".pdf";
    auto pages = printtest::readPdf(printToPdf(document, folder, name.c_str()));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width, c.pageWidth, 0.2);
    EXPECT_NEAR(pages[0].height, c.pageHeight, 0.2);
    const printtest::Word* word = pages[0].find("Page");
    ASSERT_TRUE(word);
    EXPECT_NEAR(word->left, 5, 0.5);
    EXPECT_NEAR(word->top, 5, 0.5);
  }
}

TEST(PrintCanvas, PageRangesPrintOnlyTheirPages) {
  TempFolder folder;
  PreviewDocument document;
  PageCanvas canvas(document);
  for (int page = 1; page <= 5; ++page) {
    // The document starts with page 1, so newPage is called only for pages 2 to 5.
    if (page > 1) document.newPage();
    canvas.textOutLeft(20, 20, QString("Page%1").arg(page), Unit::Millimeters);
  }
  ASSERT_EQ(document.pageCount(), 5);
  struct Case { int from, to; std::vector<int> printed; };
  // An end past the last page is limited to the pages that exist: 4 to 99 prints pages 4 and 5.
  const Case cases[] = {{2, 3, {2, 3}}, {4, 99, {4, 5}}, {5, 5, {5}}};
  int n = 0;
  for (const Case& c : cases) {
    QString path = QString::fromStdString(folder.file("range" + std::to_string(n++) + ".pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(platform::printPages(document, printer, c.from, c.to));
    auto pages = printtest::readPdf(path);
    ASSERT_EQ(pages.size(), c.printed.size()) << c.from << "-" << c.to;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_TRUE(pages[i].contains(QString("Page%1").arg(c.printed[i])));
    }
  }
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(folder.file("none.pdf")));
  // A range that starts after page 5 has no pages to print and returns false.
  EXPECT_FALSE(platform::printPages(document, printer, 6, 9));

  // The same printer is reused with a new output file; printCurrentPage prints only the page set
  // as current.
  document.setCurrentPage(3);
  QString current = QString::fromStdString(folder.file("current.pdf"));
  printer.setOutputFileName(current);
  ASSERT_TRUE(platform::printCurrentPage(document, printer));
  auto pages = printtest::readPdf(current);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].contains("Page3"));
}
