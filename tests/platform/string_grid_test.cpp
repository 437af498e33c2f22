/*
 * Exercises StringTable, which stores rows of narrow byte strings made by fromUi, and StringGrid,
 * which shows them decoded. The ShownGrid fixture gives three 80-pixel columns, marks column 0
 * numeric and waits for the window to be exposed, so real clicks on titles and cells land where
 * intended. The tests cover numeric and byte-order sorting by title clicks, whole-row selection
 * with Ctrl toggling, selection that stays with a row through a sort, right-button presses
 * reported through mouseDown, and refills that clear the selection.
 */
#include "platform/string_grid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/text.h"

using platform::StringGrid;
using platform::StringTable;

namespace {

// Turns UTF-8 source text into the narrow bytes that StringTable cells hold and compare against.
std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

// Four rows: a number column, a Chinese name column and a plain column.
StringTable sampleRows() {
  // Three columns. The two rows numbered "9" show whether a sort keeps ties in order, and the
  // names are inserted in an order unlike their byte order.
  StringTable table(3);
  table.appendRow({"10", gb("张三"), "b"});
  table.appendRow({"9", gb("李四"), "a"});
  table.appendRow({"100", gb("王五"), "d"});
  table.appendRow({"9", gb("阿六"), "c"});
  return table;
}

// Reads one column top to bottom as the grid currently shows it, so the result reflects any sort.
std::vector<std::string> column(const StringGrid& grid, int c) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid.rowCount(); ++row) cells.push_back(grid.cell(row, c));
  return cells;
}

// The centre of a cell's visual rectangle, in the viewport coordinates that QTest clicks use.
QPoint cellCentre(StringGrid& grid, int row, int c) {
  return grid.visualRect(grid.model()->index(row, c)).center();
}

// sectionViewportPosition gives the point in the header viewport's coordinates, which is the
// widget the tests click.
QPoint titleCentre(StringGrid& grid, int c) {
  QHeaderView* header = grid.horizontalHeader();
  return QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
}

struct ShownGrid : ::testing::Test {
  StringGrid grid;
  void SetUp() override {
    grid.setColumnCount(3);
    grid.setNumericColumn(0, true);
    for (int c = 0; c < 3; ++c) grid.setColumnWidth(c, 80);
    grid.resize(400, 300);
    grid.setTable(sampleRows());
    grid.show();
    // Without this wait, the clicks could arrive before the header sections and cells have their
    // geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
};

}  // namespace

TEST(StringTable, KeepsBytesAndRewritesOneCell) {
  StringTable table = sampleRows();
  ASSERT_EQ(table.rowCount(), 4);
  EXPECT_EQ(table.cell(0, 1), gb("张三"));
  EXPECT_EQ(table.cell(9, 0), "");  // outside: empty, no crash
  table.setCell(1, 1, gb("李四四"));
  EXPECT_EQ(table.cell(1, 0), "9");
  EXPECT_EQ(table.cell(1, 1), gb("李四四"));
  EXPECT_EQ(table.cell(1, 2), "a");
  EXPECT_EQ(table.cell(2, 1), gb("王五"));

  // A row appended with fewer values than columns reads as empty strings in the missing cells.
  StringTable shortRow(3);
  shortRow.appendRow({"1"});
  EXPECT_EQ(shortRow.cell(0, 2), "");
}

// The grid is never shown here. The model's display role decodes the stored bytes, and the header
// returns the title as it was set.
TEST(StringGrid, ShowsTheNarrowBytesAsChinese) {
  StringGrid grid;
  grid.setColumnCount(3);
  grid.setTitle(1, QString::fromUtf8("公司名称"));
  grid.setTable(sampleRows());
  EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1), Qt::DisplayRole).toString(),
            QString::fromUtf8("张三"));
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            QString::fromUtf8("公司名称"));
}

// Column 0 is numeric. The first title click sorts ascending by value, so 9, 9, 10, 100 rather
// than text order. A second click on the same title reverses the order. Column 1 sorts by the
// stored bytes.
TEST_F(ShownGrid, TitleClickSortsNumbersAsNumbersAndTextInByteOrder) {
  QSignalSpy sorted(&grid, &StringGrid::sorted);
  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 0));
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"9", "9", "10", "100"}));
  // Stable: the two rows numbered 9 keep their order.
  EXPECT_EQ(grid.cell(0, 2), "a");
  EXPECT_TRUE(grid.horizontalHeader()->isSortIndicatorShown());
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 0));
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"100", "10", "9", "9"}));
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // GBK order of the names: 阿 B0A2, 李 C0EE, 王 CDF5, 张 D5C5.
  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 1));
  EXPECT_EQ(column(grid, 1), (std::vector<std::string>{gb("阿六"), gb("李四"), gb("王五"), gb("张三")}));
  EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 1);
  // Each of the three title clicks emits sorted once.
  EXPECT_EQ(sorted.count(), 3);
}

// With a single row, a title click leaves sortColumn at -1 and shows no sort indicator.
TEST_F(ShownGrid, TitleClickWithOneRowDoesNotSort) {
  StringTable one(3);
  one.appendRow({"5", "x", "y"});
  grid.setTable(std::move(one));
  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, titleCentre(grid, 0));
  EXPECT_EQ(grid.sortColumn(), -1);
  EXPECT_FALSE(grid.horizontalHeader()->isSortIndicatorShown());
}

// A click on column 1 selects row 0 whole, and Ctrl with a click adds row 2. selectedRows lists
// the rows in ascending order.
TEST_F(ShownGrid, ClicksSelectWholeDisjointRowsAndSelectionFollowsASort) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(grid, 2, 2));
  EXPECT_EQ(grid.selectedRows(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(grid.selectionModel()->isSelected(grid.model()->index(2, 0)));  // whole row

  // Ctrl and a click on a selected row takes it out again.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(grid, 0, 0));
  EXPECT_EQ(grid.selectedRows(), (std::vector<int>{2}));

  // A plain click selects the clicked row alone.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(grid, 1, 0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 0));
  EXPECT_EQ(grid.selectedRows(), (std::vector<int>{3}));

  // Row 3 is "9 阿六"; after sorting by number it is the second row.
  grid.sortByColumn(0, true);
  // After the sort, the selection is checked by the name in the selected row, not by its index.
  // The selection must follow the row's content to its new position.
  ASSERT_EQ(grid.selectedRows().size(), 1u);
  EXPECT_EQ(grid.cell(grid.selectedRows()[0], 1), gb("阿六"));
}

// A right press on row 3, column 2 emits mouseDown once with the row and column. The rows chosen
// with selectRows stay selected.
TEST_F(ShownGrid, RightButtonReportsThePressAndLeavesTheSelectionToTheOwner) {
  grid.selectRows({0, 1});
  QSignalSpy pressed(&grid, &StringGrid::mouseDown);
  QTest::mousePress(grid.viewport(), Qt::RightButton, {}, cellCentre(grid, 3, 2));
  QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, cellCentre(grid, 3, 2));
  ASSERT_EQ(pressed.count(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 3);
  EXPECT_EQ(pressed[0][1].toInt(), 2);
  EXPECT_EQ(grid.selectedRows(), (std::vector<int>{0, 1}));
}

// setTable clears the selection even when the new rows are identical to the old ones.
TEST_F(ShownGrid, SelectAllAndRefillClearTheSelection) {
  grid.selectAllRows();
  EXPECT_EQ(grid.selectedCount(), 4);
  grid.setTable(sampleRows());
  EXPECT_EQ(grid.selectedCount(), 0);
}
