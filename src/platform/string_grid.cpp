#include "platform/string_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

#include "platform/text.h"

namespace platform {

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.rowCount();
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.columnCount();
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role == Qt::DisplayRole) {
    const std::string_view text = table_.cell(index.row(), index.column());
    return toUi(std::string(text));
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return QVariant();
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QVariant();
  if (role == Qt::DisplayRole) return title(section);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return QVariant();
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void StringGridModel::setColumnCount(int columns) {
  beginResetModel();
  table_.setColumnCount(columns);
  titles_.resize(std::max(columns, 0));
  endResetModel();
}

void StringGridModel::setTitle(int column, const QString& title) {
  if (column < 0 || column >= titles_.size()) return;
  titles_[column] = title;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QString StringGridModel::title(int column) const {
  return column >= 0 && column < titles_.size() ? titles_[column] : QString();
}

void StringGridModel::setTable(StringTable&& table) {
  beginResetModel();
  table_ = std::move(table);
  if (table_.columnCount() != titles_.size()) titles_.resize(table_.columnCount());
  endResetModel();
}

void StringGridModel::clearRows() {
  beginResetModel();
  table_.clear();
  endResetModel();
}

void StringGridModel::setCell(int row, int column, std::string_view text) {
  table_.setCell(row, column, text);
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed);
}

void StringGridModel::sortByColumn(int column, bool numeric, bool ascending) {
  emit layoutAboutToBeChanged();
  table_.sortByColumn(column, numeric, ascending);
  emit layoutChanged();
}

StringGrid::StringGrid(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setSortingEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(21);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSortIndicatorShown(false);
  horizontalHeader()->setStretchLastSection(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &StringGrid::titleClick);
}

void StringGrid::setColumnCount(int columns) {
  model_->setColumnCount(columns);
  sortColumn_ = -1;
  showSortMark();
}

int StringGrid::columnCount() const { return model_->table().columnCount(); }

void StringGrid::setTitle(int column, const QString& title) { model_->setTitle(column, title); }

QString StringGrid::title(int column) const { return model_->title(column); }

int StringGrid::rowCount() const { return model_->table().rowCount(); }

void StringGrid::setTable(StringTable&& table) {
  model_->setTable(std::move(table));
  sortColumn_ = -1;
  showSortMark();
}

void StringGrid::clearRows() {
  model_->clearRows();
  sortColumn_ = -1;
  showSortMark();
}

void StringGrid::fitColumnToText(int column, int minimumWidth) {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int row = 0; row < rowCount(); ++row)
    widest = std::max(widest, metrics.horizontalAdvance(toUi(cell(row, column))));
  // The item views keep this margin on either side of a cell's text.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  setColumnWidth(column, std::max(minimumWidth, widest + 2 * margin + 1));
}

std::string StringGrid::cell(int row, int column) const {
  return std::string(model_->table().cell(row, column));
}

int StringGrid::findRow(int column, std::string_view text) const {
  const StringTable& table = model_->table();
  for (int row = 0; row < table.rowCount(); ++row) {
    if (table.cell(row, column) == text) return row;
  }
  return -1;
}

void StringGrid::setCell(int row, int column, std::string_view text) {
  model_->setCell(row, column, text);
}

std::vector<int> StringGrid::selectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

int StringGrid::selectedCount() const { return static_cast<int>(selectedRows().size()); }

bool StringGrid::isRowSelected(int row) const {
  return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void StringGrid::setRowSelected(int row, bool selected) {
  if (row < 0 || row >= rowCount() || columnCount() == 0) return;
  const QItemSelection rowRange(model_->index(row, 0), model_->index(row, columnCount() - 1));
  selectionModel()->select(rowRange, selected ? QItemSelectionModel::Select
                                              : QItemSelectionModel::Deselect);
  viewport()->update();
}

void StringGrid::selectAllRows() {
  if (rowCount() == 0 || columnCount() == 0) return;
  const QItemSelection all(model_->index(0, 0), model_->index(rowCount() - 1, columnCount() - 1));
  selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
  viewport()->update();
}

void StringGrid::clearRowSelection() {
  selectionModel()->clearSelection();
  viewport()->update();
}

void StringGrid::setNumericColumn(int column, bool numeric) {
  if (numeric)
    numericColumns_.insert(column);
  else
    numericColumns_.erase(column);
}

void StringGrid::sortByColumn(int column, bool ascending) {
  if (column < 0 || column >= columnCount()) return;
  // The selection moves with its rows.
  const StringTable& table = model_->table();
  std::vector<int> selectedStored;
  for (int row : selectedRows()) selectedStored.push_back(table.storedRow(row));
  model_->sortByColumn(column, numericColumns_.count(column) > 0, ascending);
  sortColumn_ = column;
  sortAscending_ = ascending;
  showSortMark();
  if (!selectedStored.empty()) {
    std::vector<int> shownOf(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row) shownOf[table.storedRow(row)] = row;
    std::vector<int> rows;
    for (int stored : selectedStored) rows.push_back(shownOf[stored]);
    selectRows(rows);
  }
  emit sorted(column, ascending);
}

void StringGrid::selectRows(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  QItemSelection selection;
  const int last = columnCount() - 1;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    selection.select(model_->index(rows[i], 0), model_->index(rows[j], last));
    i = j + 1;
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  viewport()->update();
}

void StringGrid::titleClick(int column) {
  if (rowCount() < 2) {
    showSortMark();
    return;
  }
  const bool ascending = column == sortColumn_ ? !sortAscending_ : true;
  sortByColumn(column, ascending);
}

void StringGrid::showSortMark() {
  QHeaderView* header = horizontalHeader();
  if (sortColumn_ < 0) {
    header->setSortIndicatorShown(false);
    return;
  }
  header->setSortIndicator(sortColumn_, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  header->setSortIndicatorShown(true);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  const int row = at.isValid() ? at.row() : -1;
  const int column = at.isValid() ? at.column() : columnAt(event->position().toPoint().x());
  emit mouseDown(row, column, event->button());
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  if (at.isValid() && event->button() == Qt::LeftButton) {
    emit cellDoubleClicked(at.row(), at.column());
    event->accept();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void StringGrid::keyboardSearch(const QString&) {}

}  // namespace platform
