// The grid printer without a window: page breaking over a fake grid of
// known row heights on A4 (1122.5 pixels high at 96 to the inch), and column
// widths that never cut a number, checked in a PDF from outside.
#include "platform/grid_printer.h"
#include "platform/print_output.h"
#include "platform/print_test_pdf.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

#include <map>

namespace {

class FakeGrid : public platform::GridSource {
 public:
  int rowCount() const override { return 31; }  // one title row, 30 rows
  int columnCount() const override { return 3; }
  int fixedRows() const override { return 1; }
  int columnWidth(int column) const override { return column == 1 ? 0 : 100; }
  int rowHeight(int row) const override { return row == 0 ? 50 : 100; }
  QString cellText(int column, int row) const override { return QString("%1.%2").arg(row).arg(column); }
  QFont font() const override { return QFont(); }
};

}  // namespace

TEST(PrintGrid, BreaksPagesAtTheCutOffAndRepeatsTheTitleRow) {
  platform::PreviewDocument document;
  document.setMargins(0, 0, 0, 5);
  platform::PageCanvas canvas(document);
  platform::GridPrinter printer(canvas);
  FakeGrid grid;
  printer.setGrid(&grid);
  printer.setFixedRowPerPage(true);
  printer.setCutOff(5, platform::Unit::Millimeters);  // rows end above 1122.5 - 37.8 pixels
  int newPages = 0;
  printer.setNewPageHandler([&] {
    ++newPages;
    document.setTopMargin(15);  // 56.7 pixels
  });
  std::map<int, std::vector<int>> rowsByPage;  // page -> rows drawn there, column 0 only
  std::vector<QRectF> cells;
  int painted = 0;  // the page being painted
  printer.setDrawCellHandler([&](platform::PageCanvas&, int column, int row, const QRectF& rect) {
    if (column == 0) rowsByPage[painted].push_back(row);
    cells.push_back(rect);
  });

  // Starting low on the page: the title fits, the first row does not.
  double end = printer.print(20, 950, platform::Unit::Pixels);
  EXPECT_TRUE(cells.empty()) << "cells are drawn when their page is, not before";
  QImage sheet(10, 10, QImage::Format_RGB32);
  QPainter painter(&sheet);
  for (painted = 1; painted <= document.pageCount(); ++painted) document.paintPage(painter, painted);

  // Page 1: the title only. Then 9 rows a page: 56.7 + 50 + 9 * 100 = 1006.7
  // fits under 1084.7, a tenth row would not.
  ASSERT_EQ(document.pageCount(), 5);
  EXPECT_EQ(newPages, 4);
  EXPECT_EQ(rowsByPage[1], (std::vector<int>{0}));
  EXPECT_EQ(rowsByPage[2], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(rowsByPage[5].front(), 0);
  EXPECT_EQ(rowsByPage[5].back(), 30);
  EXPECT_EQ(rowsByPage[5].size(), 1u + 30 - 27);
  EXPECT_NEAR(end, 15 / 25.4 * 96 + 50 + 3 * 100, 0.01);

  // Cells: column 1 (0 wide) is skipped; the next column starts where the
  // first ends; the title on a new page sits at the top margin.
  EXPECT_EQ(cells.size(), 2u * (5 + 30));
  EXPECT_EQ(cells[0], QRectF(20, 950, 100, 50));
  EXPECT_EQ(cells[1], QRectF(120, 950, 100, 50));
  EXPECT_NEAR(cells[2].top(), 15 / 25.4 * 96, 0.01);
}

namespace {

// Two long text columns and a number column too narrow for its numbers.
class WideNumberGrid : public platform::GridSource {
 public:
  explicit WideNumberGrid(int textWidth) : textWidth_(textWidth) {}
  int rowCount() const override { return 3; }
  int columnCount() const override { return 3; }
  int fixedRows() const override { return 1; }
  int columnWidth(int column) const override { return column == 2 ? 80 : textWidth_; }
  int rowHeight(int) const override { return 20; }
  QString cellText(int column, int row) const override {
    if (row == 0) return column == 2 ? QStringLiteral("Amount") : QStringLiteral("Title");
    if (column == 2) return row == 1 ? QStringLiteral("123,456,789,012,345,678.90") : QStringLiteral("7.5");
    return QStringLiteral("Lorem%1ipsumdolorsitametconsecteturadipiscingelitseddoeiusmodtempor").arg(column);
  }
  QFont font() const override { return QFont(QStringLiteral("DejaVu Sans"), 10); }

 private:
  int textWidth_;
};

QString printToPdf(const platform::PreviewDocument& document, const TempFolder& folder, const char* name) {
  QString path = QString::fromStdString(folder.file(name));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  EXPECT_TRUE(platform::printAllPages(document, printer));
  return path;
}

}  // namespace

TEST(PrintGrid, NumbersPrintWholeAndTextGivesWayCutAtItsEnd) {
  TempFolder folder;
  platform::PreviewDocument document;
  platform::PageCanvas canvas(document);
  platform::GridPrinter printer(canvas);
  WideNumberGrid grid(300);  // 50 + 300 + 300 + 80 fits A4's 793.7 pixels; the number does not fit 80
  printer.setGrid(&grid);
  printer.setCellFont(grid.font());
  printer.setFixedFont(grid.font());
  printer.print(50, 50, platform::Unit::Pixels);
  const std::vector<printtest::Page> pages = printtest::readPdf(printToPdf(document, folder, "grid.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  const printtest::Page& page = pages[0];
  for (const char* number : {"123,456,789,012,345,678.90", "7.5"}) {
    SCOPED_TRACE(number);
    const printtest::Word* word = page.find(QString::fromUtf8(number));
    ASSERT_NE(word, nullptr);
    EXPECT_LE(word->right, page.width);
    for (const printtest::Word& other : page.words)
      if (&other != word && other.bottom > word->top && other.top < word->bottom)
        EXPECT_TRUE(other.right <= word->left + 0.1 || other.left >= word->right - 0.1) << other.text.toStdString();
  }
  // The texts show their beginnings, cut at their ends, and the grid stays on the page.
  int texts = 0;
  for (const printtest::Word& word : page.words) {
    if (!word.text.startsWith(QStringLiteral("Lorem"))) continue;
    ++texts;
    EXPECT_TRUE(grid.cellText(0, 1).mid(6).startsWith(word.text.mid(6))) << word.text.toStdString();
    EXPECT_LT(word.text.size(), grid.cellText(0, 1).size());
  }
  EXPECT_EQ(texts, 4);
}

TEST(PrintGrid, AGridWiderThanThePageComesBackOntoThePaper) {
  platform::PreviewDocument document;
  document.setMargins(0, 0, 10, 0);
  platform::PageCanvas canvas(document);
  platform::GridPrinter printer(canvas);
  WideNumberGrid grid(500);
  printer.setGrid(&grid);
  printer.setCellFont(grid.font());
  const std::vector<double> widths = printer.printedWidths(50);
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_NEAR(widths[0] + widths[1] + widths[2], (210 - 10) / 25.4 * 96 - 50, 0.01);
  EXPECT_DOUBLE_EQ(widths[0], widths[1]);
  canvas.setFont(grid.font());
  EXPECT_GE(widths[2], canvas.textWidth(grid.cellText(2, 1), platform::Unit::Pixels) + 4);
}

TEST(PrintGrid, NumbersAreDigitsWithTheirMarks) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {{"1,000.00", true}, {"-5", true}, {"2026/12/12", true}, {"12:30", true}, {"1 000", true},
               {"A7", false},      {"", false},  {",", false},          {"5 kg", false},  {"31 Dec 2025", false}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::GridPrinter::readsAsNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}
