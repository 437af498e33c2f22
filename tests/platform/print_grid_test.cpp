// The grid printer's page breaking, without a window: a fake grid of known
// row heights laid out on A4 (1122.5 pixels high at 96 to the inch).
#include "platform/grid_printer.h"

#include <QImage>
#include <QPainter>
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
