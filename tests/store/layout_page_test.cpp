// A layout page drawn the way every layout window draws it, printed to PDF
// and read back from outside.
#include "store/layout_page.h"

#include "platform/colorref.h"
#include "platform/logfont.h"
#include "platform/preview_document.h"
#include "platform/preview_widget.h"
#include "platform/print_output.h"
#include "platform/print_test_pdf.h"
#include "platform/text.h"
#include "support/temp_folder.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace store;

namespace {

// Builds a text element from a UTF-8 literal, converted by platform::fromUi, at the given
// millimetre position; setElementStyle writes the font and colour into it.
LayoutElement element(const char* utf8, int left, int top, const QFont& font, QColor color) {
  LayoutElement e;
  e.text = platform::fromUi(QString::fromUtf8(utf8));
  e.left = left;
  e.top = top;
  setElementStyle(e, font, color);
  return e;
}

}  // namespace

TEST(LayoutPage, PicturesAndTextsLandAtTheirMillimetres) {
  TempFolder folder;
  QFont big("DejaVu Sans");
  big.setPixelSize(32);
  big.setBold(true);
  QFont small("DejaVu Sans");
  small.setPixelSize(12);

  // vertical is true, so the page keeps its 180 by 90 mm size; the landscape test shows the turned
  // case.
  LayoutPage page;
  page.width = 180;
  page.height = 90;
  page.vertical = true;
  QImage picture(96, 96, QImage::Format_RGB32);  // one inch square
  picture.fill(Qt::blue);
  page.pictures.push_back(LayoutPicture{100, 50, picture});
  page.pictures.push_back(LayoutPicture{5, 5, QImage()});  // an empty box draws nothing
  page.texts.push_back(element("Payee", 20, 15, big, Qt::red));
  page.texts.push_back(element("壹佰元整", 20, 30, small, Qt::black));
  LayoutElement foreign = element("Memo", 0, 0, small, Qt::black);
  foreign.font.resize(12);  // not written by the program: the default font
  page.texts.push_back(foreign);

  platform::PreviewDocument document;
  // The last argument is the font for elements without a written font, such as "Memo", whose
  // expected height below is 20 points.
  drawLayoutPage(document, page, QFont("DejaVu Sans", 20));
  drawLayoutPage(document, page, QFont("DejaVu Sans", 20));  // redrawing replaces the page
  // Drawing twice must leave one page, not append a second one.
  ASSERT_EQ(document.pageCount(), 1);

  QString pdf = QString::fromStdString(folder.file("layout.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(platform::printAllPages(document, printer));

  auto pages = printtest::readPdf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].width, 180, 0.2);
  EXPECT_NEAR(pages[0].height, 90, 0.2);
  struct Expected { const char* text; double left, top, height; };
  // Expected heights in millimetres: pixel sizes at 96 per inch, so 32 px is about 8.47 mm and 12
  // px 3.175 mm; the default font uses 72 points per inch, so 20 pt is about 7.06 mm.
  const Expected expected[] = {
      {"Payee", 20, 15, 32 * 25.4 / 96},
      {"壹佰元整", 20, 30, 12 * 25.4 / 96},
      {"Memo", 0, 0, 20 * 25.4 / 72},  // 20 points
  };
  for (const Expected& e : expected) {
    const printtest::Word* word = pages[0].find(QString::fromUtf8(e.text));
    ASSERT_TRUE(word) << e.text;
    EXPECT_NEAR(word->left, e.left, 0.5) << e.text;
    EXPECT_NEAR(word->top, e.top, 0.5) << e.text;
    // The line box of the font grows with its size: the size came through.
    EXPECT_NEAR((word->bottom - word->top) / e.height, 1.17, 0.15) << e.text;
  }

  // The pixel probes below assume about ten pixels per millimetre: the red search box, x 200 to
  // 400 and y 150 to 250, covers 20 to 40 mm by 15 to 25 mm, where "Payee" starts at (20, 15).
  QImage rendered = printtest::renderPage(pdf, 1, QString::fromStdString(folder.file("layout")));
  bool foundRed = false;
  // A whole box is searched because a single pixel could fall between the glyph strokes.
  for (int x = 200; x < 400 && !foundRed; ++x)
    for (int y = 150; y < 250 && !foundRed; ++y) {
      QColor c = rendered.pixelColor(x, y);
      foundRed = c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_TRUE(foundRed) << "the element's colour is used";
  // The blue square: 25.4 mm at (100, 50).
  QColor blue = rendered.pixelColor(1120, 620);
  EXPECT_GT(blue.blue(), 200);
  EXPECT_LT(blue.red(), 60);
  EXPECT_GT(rendered.pixelColor(990, 620).red(), 200);   // left of it: paper
  EXPECT_GT(rendered.pixelColor(1260, 620).red(), 200);  // right of 125.4 mm: paper
}

// With vertical false, a 220 by 110 page reports width 110 and height 220.
TEST(LayoutPage, LandscapeTurnsThePaper) {
  LayoutPage page;
  page.width = 220;
  page.height = 110;
  page.vertical = false;
  platform::PreviewDocument document;
  drawLayoutPage(document, page, QFont());
  EXPECT_DOUBLE_EQ(document.pageWidth(platform::Unit::Millimeters), 110);
  EXPECT_DOUBLE_EQ(document.pageHeight(platform::Unit::Millimeters), 220);
}

// Starting at 60 with increment 25, zoomOut gives 35, then 10, then stays at 10, since a further
// step would go below the increment; twelve zoomIns would pass 300 but stop at 200.
TEST(LayoutPage, ZoomOutStopsAtTheIncrementAndZoomInAtTheMaximum) {
  platform::PreviewDocument document;
  platform::PreviewWidget preview(document);
  setUpLayoutPreview(preview, 60);
  EXPECT_EQ(preview.zoom(), 60);
  preview.setZoomIncrement(25);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    preview.zoomOut();
    seen.push_back(preview.zoom());
  }
  EXPECT_EQ(seen, (std::vector<int>{35, 10, 10, 10}));
  for (int i = 0; i < 12; ++i) preview.zoomIn();
  EXPECT_EQ(preview.zoom(), 200);
}
