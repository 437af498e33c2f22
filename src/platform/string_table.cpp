/*
 * Keeps a table of text cells in one byte buffer: each stored row owns columns_ + 1 offsets in
 * starts_, and cell c of a row spans offsets c to c + 1. order_ maps shown rows to stored rows, so
 * cell, setCell and storedRow take shown indices while sorting only permutes order_. Bytes are
 * only appended, and clear is the only call that releases them.
 */
#include "platform/string_table.h"

#include <algorithm>
#include <charconv>

namespace platform {

// A negative column count is taken as 0.
StringTable::StringTable(int columns) : columns_(std::max(columns, 0)) {}

void StringTable::setColumnCount(int columns) {
  columns_ = std::max(columns, 0);
  // The offset stride is columns_ + 1, so rows stored under the old count could not be read under
  // the new one.
  clear();
}

void StringTable::clear() {
  bytes_.clear();
  starts_.clear();
  order_.clear();
}

void StringTable::reserve(int rows, std::size_t bytesPerRow) {
  if (rows <= 0) return;
  bytes_.reserve(static_cast<std::size_t>(rows) * bytesPerRow);
  starts_.reserve(static_cast<std::size_t>(rows) * (columns_ + 1));
  order_.reserve(rows);
}

void StringTable::appendRow(const std::string_view* cells, int count) {
  // The new row's stored index is the number of offset groups already present; with 3 columns and
  // 8 offsets stored it is 2.
  const int stored = static_cast<int>(starts_.size() / (columns_ + 1));
  for (int column = 0; column < columns_; ++column) {
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    // A missing cell adds no bytes, so its start equals the next start; cells "ab" and "c" in a
    // 3-column table give offsets 0, 2, 3, 3.
    if (column < count) bytes_.append(cells[column].data(), cells[column].size());
  }
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  order_.push_back(stored);
}

void StringTable::appendRow(std::initializer_list<std::string_view> cells) {
  appendRow(cells.begin(), static_cast<int>(cells.size()));
}

void StringTable::appendRows(const StringTable& other) {
  std::vector<std::string_view> cells(static_cast<std::size_t>(other.columnCount()));
  for (int row = 0; row < other.rowCount(); ++row) {
    for (int column = 0; column < other.columnCount(); ++column) cells[column] = other.cell(row, column);
    appendRow(cells.data(), other.columnCount());
  }
}

std::string_view StringTable::cell(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) return {};
  const int stored = order_[row];
  const std::size_t begin = offset(stored, column);
  // The view points into bytes_, so a later append or setCell can reallocate the buffer under it.
  return std::string_view(bytes_).substr(begin, offset(stored, column + 1) - begin);
}

void StringTable::setCell(int row, int column, std::string_view text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) return;
  // The row is written anew at the end of the buffer; its old bytes stay
  // unused until the table is cleared. Rows are rewritten one at a time, so
  // the waste stays small.
  std::vector<std::string> cells;
  cells.reserve(columns_);
  // The cells are copied first because appending to bytes_ may reallocate it and invalidate the
  // views cell returns, including text when it came from this table.
  for (int c = 0; c < columns_; ++c)
    cells.emplace_back(c == column ? text : cell(row, c));
  const int stored = order_[row];
  std::uint32_t* starts = &starts_[static_cast<std::size_t>(stored) * (columns_ + 1)];
  for (int c = 0; c < columns_; ++c) {
    starts[c] = static_cast<std::uint32_t>(bytes_.size());
    bytes_ += cells[c];
  }
  starts[columns_] = static_cast<std::uint32_t>(bytes_.size());
}

namespace {
long long wholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  long long value = 0;
  // from_chars reads the longest leading number and leaves value at 0 when there is none or it
  // does not fit, so "12abc" gives 12 and "abc" gives 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}
}  // namespace

void StringTable::sortByColumn(int column, bool numeric, bool ascending) {
  if (column < 0 || column >= columns_ || order_.size() < 2) return;
  auto cellOf = [&](int stored) {
    const std::size_t begin = offset(stored, column);
    return std::string_view(bytes_).substr(begin, offset(stored, column + 1) - begin);
  };
  if (numeric) {
    std::vector<std::pair<long long, int>> keyed;
    keyed.reserve(order_.size());
    for (int stored : order_) keyed.emplace_back(wholeNumber(cellOf(stored)), stored);
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
      // Equal keys keep their shown order in both directions, because descending swaps the
      // operands instead of negating the test.
      return ascending ? a.first < b.first : b.first < a.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) order_[i] = keyed[i].second;
    return;
  }
  // string_view compares bytes as unsigned char, which is the byte order.
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    return ascending ? cellOf(a) < cellOf(b) : cellOf(b) < cellOf(a);
  });
}

}  // namespace platform
