// Rows of narrow-text cells kept as bytes, the storage behind a StringGrid.
// All cells live back to back in one buffer with an offset per cell, so a
// list of 100,000 rows costs a few allocations, not one per cell. Sorting
// moves only a row order, never the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StringTable {
 public:
  explicit StringTable(int columns = 0);

  int columnCount() const { return columns_; }
  // Changing the column count empties the table.
  void setColumnCount(int columns);
  int rowCount() const { return static_cast<int>(order_.size()); }

  void clear();
  void reserve(int rows, std::size_t bytesPerRow);

  // Appends a row; cells past `count` are empty, cells past the column
  // count are ignored.
  void appendRow(const std::string_view* cells, int count);
  void appendRow(std::initializer_list<std::string_view> cells);
  // Appends every shown row of `other`, in its shown order; cells past this
  // table's column count are dropped.
  void appendRows(const StringTable& other);

  // The cell at a shown row; empty outside the table.
  std::string_view cell(int row, int column) const;
  void setCell(int row, int column, std::string_view text);

  // Reorders the rows by one column, stably. Numeric columns compare the
  // cells as whole numbers (a cell that is not one counts as 0); the others
  // compare their bytes, which for GB18030 text is GBK order.
  void sortByColumn(int column, bool numeric, bool ascending);

  // Where a shown row's bytes are kept; stays with the row through sorts,
  // so it tells which row went where.
  int storedRow(int row) const { return order_[row]; }

 private:
  std::size_t offset(int stored, int column) const {
    return starts_[static_cast<std::size_t>(stored) * (columns_ + 1) + column];
  }

  int columns_ = 0;
  std::string bytes_;              // every cell of every stored row
  std::vector<std::uint32_t> starts_;  // per stored row: columns_ + 1 offsets into bytes_
  std::vector<int> order_;         // shown row -> stored row
};

}  // namespace platform
