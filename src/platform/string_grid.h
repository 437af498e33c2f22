// The program's list grid: a QTableView over a model that keeps the narrow
// bytes of every cell and converts to Unicode only what is on screen. One
// fixed title row (the header), whole-row selection with disjoint rows
// (Ctrl and a click), user-resizable columns, and sorting by a click on a
// column title with a sort mark in it.
//
// Rows are numbered from 0 for the first data row; the title row is not a
// row of the table.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/row_source.h"
#include "platform/string_table.h"

class QTimer;

namespace platform {

class StringGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit StringGridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const StringTable& table() const { return table_; }
  void setColumnCount(int columns);
  void setTitle(int column, const QString& title);
  QString title(int column) const;
  void setTable(StringTable&& table);
  void clearRows();
  // Appends the rows of `piece` after the last row.
  void appendRows(const StringTable& piece);
  // Makes room for this many rows, so a table filled in pieces grows once.
  void reserveRows(int rows) { table_.reserve(rows, 120); }
  void setCell(int row, int column, std::string_view text);
  void sortByColumn(int column, bool numeric, bool ascending);

 private:
  StringTable table_;
  QStringList titles_;
};

class StringGrid : public QTableView {
  Q_OBJECT
 public:
  explicit StringGrid(QWidget* parent = nullptr);

  // Columns and titles.
  void setColumnCount(int columns);
  int columnCount() const;
  void setTitle(int column, const QString& title);
  QString title(int column) const;

  // Rows. setTable replaces every row at once (the fast way to fill) and
  // clears the selection and the sort mark.
  int rowCount() const;
  void setTable(StringTable&& table);
  void clearRows();
  std::string cell(int row, int column) const;
  void setCell(int row, int column, std::string_view text);
  // Widens `column` to show its widest cell whole, never narrower than
  // `minimumWidth` pixels.
  void fitColumnToText(int column, int minimumWidth);

  // Rows read in pieces. setRowSource replaces every row (clearing the
  // selection and the sort mark) by the source's: the first `firstRows` are
  // read at once, the rest in short pieces between events, so the window
  // keeps answering while a long list arrives. A later setRowSource,
  // setTable or clearRows drops the rows still to come. While a modal window
  // other than the grid's own is open, no piece is read. rowCount() counts
  // the rows read so far.
  void setRowSource(std::unique_ptr<RowSource> source, int firstRows);
  bool isFilling() const { return source_ != nullptr; }
  // Reads every row still to come, now. Whatever works on all rows (select
  // all, sorting, printing and exporting the list) calls this first.
  void completeRows();
  // Selects `row` as soon as it has been read, unless the selection is
  // changed before that.
  void selectRowWhenRead(int row);

  // The first shown row whose cell in `column` is `text`; -1 when none is.
  int findRow(int column, std::string_view text) const;

  // Selection of whole rows.
  std::vector<int> selectedRows() const;  // ascending
  int selectedCount() const;
  bool isRowSelected(int row) const;
  void setRowSelected(int row, bool selected);
  void selectAllRows();
  void clearRowSelection();
  // Selects exactly these rows.
  void selectRows(std::vector<int> rows);

  // Sorting by a column title. A numeric column sorts as whole numbers, the
  // others by bytes. A click on a title sorts when there are at least two
  // rows: ascending first, reversed by a second click on the same title.
  void setNumericColumn(int column, bool numeric);
  void sortByColumn(int column, bool ascending);
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }
  void titleClick(int column);

 signals:
  // A mouse button went down over the grid; row and column are -1 outside
  // the cells. For the right button the grid changes no selection itself:
  // the window that owns it decides.
  void mouseDown(int row, int column, Qt::MouseButton button);
  void cellDoubleClicked(int row, int column);
  void sorted(int column, bool ascending);
  // The last row of a source has been read.
  void rowsCompleted();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The grid has no type-ahead: typed text never moves the selection.
  void keyboardSearch(const QString& search) override;

 private:
  void showSortMark();
  void dropSource();
  // Reads one short piece of the source's rows; schedules the next.
  void readPiece();
  // Reads up to `most` rows; true while the source has more.
  bool readRows(int most);
  void selectPendingRow();

  StringGridModel* model_;
  std::unique_ptr<RowSource> source_;
  QTimer* pieceTimer_;
  int pendingRow_ = -1;
  std::set<int> numericColumns_;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
};

}  // namespace platform
