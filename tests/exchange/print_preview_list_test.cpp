// The main window's "列印": the customer list in the print preview, printed
// to PDF through the preview's own button.
#include "exchange/list_printing.h"
#include "platform/print_test_pdf.h"
#include "print_preview_fixture.h"
#include "support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using printtest::narrow;

namespace {

// Builds a customer list of `rows` rows whose name column width is chosen by the caller. That
// width alone decides whether the printed list is wider than the 700-pixel limit.
std::unique_ptr<platform::StringGrid> customerList(int rows, int nameWidth) {
  static const char* names[] = {"宏图贸易有限公司", "陈记五金行", "Pacific Trading Co.", "华南电子厂", "林氏茶庄"};
  static const char* people[] = {"陈大文", "李小明", "John Lee", "王美玲", "林志强"};
  return printtest::makeGrid(
      {"编号", "公司名称", "联系人", "电话", "地址"}, {60, nameWidth, 90, 110, 220}, rows, [](int r, int c) {
        switch (c) {
          case 1: return std::to_string(1001 + r);
          case 2: return narrow(names[r % 5]);
          case 3: return narrow(people[r % 5]);
          // Row 2 gives "2" + 3456074, i.e. "23456074".
          case 4: return "2" + std::to_string(3456000 + r * 37);
          default: return narrow("香港九龙弥敦道") + std::to_string(100 + r) + narrow("号");
        }
      });
}

// Prints the list; returns the PDF's pages.
std::vector<printtest::Page> printList(const platform::StringGrid& list, const QString& pdf) {
  // Answers the preview dialog that printCustomerList opens. The preview prints itself to `pdf`
  // through its own button, then closes.
  printtest::DialogAnswers answers;
  int shown = 0;
  answers.onPreview = [&](TPrintPreviewForm& form) {
    ++shown;
    form.FormShow();
    printtest::printWithButton(form, form.printButton, pdf);
    form.closeButton->click();
  };
  // No owner widget is passed. The preview runs as a modal dialog, so it is finished before this
  // call returns.
  printCustomerList(list, nullptr);
  // Exactly one preview is shown for each list printed.
  EXPECT_EQ(shown, 1);
  return printtest::readPdf(pdf);
}

}  // namespace

TEST(PrintPreviewList, WideListsPrintInLandscapeUnderACentredTitle) {
  TempFolder folder;
  // 1 + 60 + 220 + 90 + 110 + 220 = 701 pixels: landscape; 700: portrait.
  struct Case { int nameWidth; bool landscape; };
  for (const Case& c : {Case{220, true}, Case{219, false}}) {
    auto list = customerList(60, c.nameWidth);
    // 1 (identifier) + 60 + 90 + 110 + 220 = 481, plus the name column.
    EXPECT_EQ(listWidth(*list), 481 + c.nameWidth);
    QString pdf = QString::fromStdString(folder.file("list" + std::to_string(c.nameWidth) + ".pdf"));
    auto pages = printList(*list, pdf);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0].width > pages[0].height, c.landscape) << c.nameWidth;

    const printtest::Word* title = pages[0].find(QString::fromUtf8("客户列表"));
    ASSERT_TRUE(title);
    // The title's horizontal middle must lie within half a millimetre of the page's middle.
    EXPECT_NEAR((title->left + title->right) / 2, pages[0].width / 2, 0.5) << "centred";
    // Pixels become millimetres at 96 pixels to the inch, so the title's top is 50 × 25.4 / 96 ≈
    // 13.2 mm.
    EXPECT_NEAR(title->top, 50 * 25.4 / 96, 0.8);
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("公司名称")));
    EXPECT_FALSE(pages[1].contains(QString::fromUtf8("客户列表"))) << "the title is on the first page only";
    EXPECT_TRUE(pages[1].contains(QString::fromUtf8("公司名称"))) << "the column titles on every page";
  }

  // The two rules under the title, at 80 and 85 pixels, from 50 pixels to
  // 50 pixels before the right edge.
  QString pdf = QString::fromStdString(folder.file("list220.pdf"));
  // To look at the printed list: BRISKO_LIST_PDF=/some/list.pdf keeps a copy.
  if (qEnvironmentVariableIsSet("BRISKO_LIST_PDF")) {
    // QFile::copy does not overwrite an existing file, so any old copy is removed first.
    QFile::remove(qEnvironmentVariable("BRISKO_LIST_PDF"));
    QFile::copy(pdf, qEnvironmentVariable("BRISKO_LIST_PDF"));
  }
  QImage page = printtest::renderPage(pdf, 1, QString::fromStdString(folder.file("list220")));
  // Collects the rows with dark pixels in one column of dots. Dots 150 to 299 cover both rules: 80
  // px ≈ 212 dots and 85 px ≈ 225 dots.
  auto darkRows = [&page](int x) {
    std::vector<int> rows;
    for (int y = 150; y < 300; ++y)
      if (qGray(page.pixel(x, y)) < 128) rows.push_back(y);
    return rows;
  };
  // 10 dots/mm × 25.4 mm / 96 px = 254 / 96 ≈ 2.65 dots per pixel.
  double pxToDots = 254.0 / 96;  // rendered at 10 dots to the millimetre
  // Checks the rules 60 pixels in from the left, at a quarter of the width, and 60 pixels before
  // the right edge, all inside the ruled span.
  for (int x : {int(60 * pxToDots), page.width() / 4, page.width() - int(60 * pxToDots)}) {
    std::vector<int> rows = darkRows(x);
    ASSERT_FALSE(rows.empty()) << x;
    EXPECT_NEAR(rows.front(), 80 * pxToDots, 2) << x;
    EXPECT_NEAR(rows.back(), 85 * pxToDots, 2) << x;
  }
  // At 40 pixels, left of where the rules start, the column must have no dark pixels at all.
  EXPECT_TRUE(darkRows(int(40 * pxToDots)).empty()) << "rules start at 50 pixels";
}
