// The print preview window: a long grid over pages, page ranges, navigation
// and page numbers, all printed to PDF through the window's own buttons and
// read back with pdftotext.
#include "exchange/print_preview_form.h"
#include "platform/preview_widget.h"
#include "platform/print_test_pdf.h"
#include "print_preview_fixture.h"
#include "support/temp_folder.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

using printtest::narrow;

namespace {

std::string amountOf(int row) {
  static const char* amounts[] = {"7", "1,234.50", "88.00", "12,345,678.90"};
  return amounts[row % 4];
}

}  // namespace

TEST(PrintPreviewGrid, LongGridRepeatsItsTitleOnEveryPageAndKeepsEveryRow) {
  TempFolder folder;
  auto grid = printtest::makeGrid({"Name", "City", "Amount"}, {140, 120, 120}, 200, [](int r, int c) {
    if (c == 1) return "Row" + std::to_string(r);
    if (c == 2) return narrow("上海");
    return amountOf(r);
  });
  TPrintPreviewForm form;
  form.printTitle(QString::fromUtf8("客户列表"), "", "");
  form.printGrid(50, 130, *grid, 2);  // columns after 2 (Amount) right-aligned
  ASSERT_GE(form.document().pageCount(), 4);

  QString pdf = QString::fromStdString(folder.file("grid.pdf"));
  form.FormShow();
  printtest::printWithButton(form, form.printButton, pdf);
  auto pages = printtest::readPdf(pdf);
  ASSERT_EQ(static_cast<int>(pages.size()), form.document().pageCount());

  std::set<QString> rowsSeen;
  for (size_t p = 0; p < pages.size(); ++p) {
    const printtest::Page& page = pages[p];
    const printtest::Word* title = page.find("Name");
    ASSERT_TRUE(title) << "title row on page " << p + 1;
    ASSERT_TRUE(page.find("Amount"));
    // The first printed column starts at x = 50 pixels (its text 2 pixels
    // in): the 1-pixel identifier column takes no room.
    EXPECT_NEAR(title->left, 52 * 25.4 / 96, 0.1);
    if (p == 0) {
      EXPECT_NEAR(title->top, 130 * 25.4 / 96, 0.8);
    } else {
      EXPECT_NEAR(title->top, 15, 0.8) << "page " << p + 1 << " starts 15 mm from the top";
    }
    double amountRight = -1;
    for (const printtest::Word& word : page.words) {
      EXPECT_FALSE(word.text.startsWith("ID")) << "identifier column printed on page " << p + 1;
      EXPECT_LT(word.bottom, page.height - 10) << word.text.toStdString() << " below the cut-off";
      if (word.text.startsWith("Row")) {
        EXPECT_TRUE(rowsSeen.insert(word.text).second) << word.text.toStdString() << " twice";
        EXPECT_GT(word.top, title->bottom - 0.1) << "rows follow the title";
      }
      if (word.text.front().isDigit()) {
        // Amounts are right-aligned: every one ends at the same place.
        if (amountRight < 0) amountRight = word.right;
        EXPECT_NEAR(word.right, amountRight, 0.3) << word.text.toStdString();
      }
    }
    EXPECT_GT(amountRight, 0);
  }
  EXPECT_EQ(rowsSeen.size(), 200u);
  // The hidden identifier column keeps its width on screen.
  EXPECT_EQ(grid->columnWidth(0), 1);
}

TEST(PrintPreviewGrid, PageRangesAndTheCurrentPage) {
  TempFolder folder;
  TPrintPreviewForm form;
  for (int page = 1; page <= 5; ++page) {
    if (page > 1) form.document().newPage();
    form.canvas().textOutLeft(100, 100, QString("Page%1").arg(page), platform::Unit::Pixels);
  }
  form.FormShow();
  EXPECT_EQ(form.toPage->text(), "5");

  struct Case { const char* from; const char* to; std::vector<int> printed; };
  const Case cases[] = {{"2", "3", {2, 3}}, {"4", "99", {4, 5}}, {"1", "5", {1, 2, 3, 4, 5}}};
  int n = 0;
  for (const Case& c : cases) {
    form.fromPage->setText(c.from);
    form.toPage->setText(c.to);
    QString pdf = QString::fromStdString(folder.file("range" + std::to_string(n++) + ".pdf"));
    printtest::printWithButton(form, form.printButton, pdf);
    auto pages = printtest::readPdf(pdf);
    ASSERT_EQ(pages.size(), c.printed.size()) << c.from << " to " << c.to;
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i].contains(QString("Page%1").arg(c.printed[i])));
  }

  form.nextButtonClick();
  form.nextButtonClick();
  QString current = QString::fromStdString(folder.file("current.pdf"));
  printtest::printWithButton(form, form.printPageButton, current);
  auto pages = printtest::readPdf(current);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].contains("Page3"));

  // A page number that is not a number prints nothing and says why.
  printtest::DialogAnswers answers;
  form.fromPage->setText("x2");
  QString nothing = QString::fromStdString(folder.file("nothing.pdf"));
  printtest::printWithButton(form, form.printButton, nothing);
  EXPECT_FALSE(QFileInfo::exists(nothing));
  ASSERT_EQ(answers.messages.size(), 1u);
  EXPECT_TRUE(answers.messages[0].contains("x2"));
}

TEST(PrintPreviewGrid, NavigationButtonsAndPageTexts) {
  TPrintPreviewForm form;
  for (int page = 2; page <= 4; ++page) form.document().newPage();
  form.FormShow();
  EXPECT_EQ(form.pageCountPanel->text(), QString::fromUtf8("总 4 页"));

  auto state = [&form] {
    return std::vector<bool>{form.firstButton->isEnabled(), form.priorButton->isEnabled(),
                             form.nextButton->isEnabled(), form.lastButton->isEnabled()};
  };
  using B = std::vector<bool>;
  EXPECT_EQ(form.currentPagePanel->text(), QString::fromUtf8("第 1 页"));
  EXPECT_EQ(state(), (B{false, false, true, true}));
  form.nextButton->click();
  EXPECT_EQ(form.currentPagePanel->text(), QString::fromUtf8("第 2 页"));
  EXPECT_EQ(state(), (B{true, true, true, true}));
  form.lastButton->click();
  EXPECT_EQ(form.currentPagePanel->text(), QString::fromUtf8("第 4 页"));
  EXPECT_EQ(state(), (B{true, true, false, false}));
  form.priorButton->click();
  EXPECT_EQ(form.currentPagePanel->text(), QString::fromUtf8("第 3 页"));
  form.firstButton->click();
  EXPECT_EQ(state(), (B{false, false, true, true}));

  // Enter in the from-page box: a page of the document is shown; the others
  // are refused with a message; text that is no number is ignored.
  printtest::DialogAnswers answers;
  struct Case { const char* typed; const char* message; const char* shown; };
  const Case cases[] = {{"3", nullptr, "第 3 页"},
                        {"0", "页数不能少过零.", "第 3 页"},
                        {"-2", "页数不能少过零.", "第 3 页"},
                        {"5", "页数不能太过总页数.", "第 3 页"},
                        {"abc", nullptr, "第 3 页"},
                        {"4", nullptr, "第 4 页"}};
  for (const Case& c : cases) {
    answers.messages.clear();
    form.fromPage->setText(c.typed);
    QTest::keyClick(form.fromPage, Qt::Key_Return);
    if (c.message) {
      ASSERT_EQ(answers.messages.size(), 1u) << c.typed;
      EXPECT_EQ(answers.messages[0], QString::fromUtf8(c.message));
    } else {
      EXPECT_TRUE(answers.messages.empty()) << c.typed;
    }
    EXPECT_EQ(form.currentPagePanel->text(), QString::fromUtf8(c.shown)) << c.typed;
  }

  // Zoom starts at 80 % and never falls to zero.
  EXPECT_EQ(form.preview->zoom(), 80);
  for (int i = 0; i < 20; ++i) form.zoomOutButton->click();
  EXPECT_EQ(form.preview->zoom(), form.preview->zoomIncrement());
  form.zoomInButton->click();
  EXPECT_EQ(form.preview->zoom(), 2 * form.preview->zoomIncrement());
}

// Pages are drawn when shown or printed, long after printGrid: each grid
// still prints its own cells with its own alignment, and the second grid
// (the one exported) does not take the place of the first.
TEST(PrintPreviewGrid, TwoGridsInOnePreviewEachPrintTheirOwnCells) {
  TempFolder folder;
  auto first = printtest::makeGrid({"First", "Sum"}, {140, 120}, 3, [](int r, int c) {
    return c == 1 ? "Alpha" + std::to_string(r) : std::string("1,000");
  });
  auto second = printtest::makeGrid({"Second", "Sum"}, {140, 120}, 2, [](int r, int c) {
    return c == 1 ? "Beta" + std::to_string(r) : std::string("2");
  });
  TPrintPreviewForm form;
  form.printGrid(50, 50, *first, 1);   // Sum right-aligned
  form.printGrid(50, 400, *second, 2);  // nothing right-aligned
  EXPECT_EQ(form.attachedGrid()->cellText(1, 1), "Beta0");

  QString pdf = QString::fromStdString(folder.file("two.pdf"));
  form.FormShow();
  printtest::printWithButton(form, form.printButton, pdf);
  auto pages = printtest::readPdf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  for (const char* word : {"First", "Alpha0", "Alpha2", "Second", "Beta0", "Beta1"})
    EXPECT_TRUE(pages[0].contains(word)) << word;
  EXPECT_FALSE(pages[0].contains("Beta2"));
  const printtest::Word* rightAligned = pages[0].find("1000");
  if (!rightAligned) rightAligned = pages[0].find("1,000");
  ASSERT_TRUE(rightAligned);
  const printtest::Word* leftAligned = pages[0].find("2");
  ASSERT_TRUE(leftAligned);
  EXPECT_NEAR(rightAligned->right, (50 + 140 + 120 - 2) * 25.4 / 96, 0.3);
  EXPECT_NEAR(leftAligned->left, (50 + 140 + 2) * 25.4 / 96, 0.3);
}
