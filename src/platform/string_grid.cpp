/*
 * Shows a StringTable's narrow-byte cells in a QTableView and fills it either at once or from a
 * RowSource in timed pieces. StringGridModel adapts the table to Qt's model interface, converting
 * a cell to Unicode only when the view asks for it. Each change goes out as a reset, row
 * insertion, cell change or layout change. StringGrid drives reading with a single-shot timer,
 * reads every remaining row before anything that needs all of them (sorting, select all, a title
 * click), and keeps one pending row to select once it has been read.
 */
#include "platform/string_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "platform/text.h"

namespace platform {

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows, as Qt requires of a table model.
  return parent.isValid() ? 0 : table_.rowCount();
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.columnCount();
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role == Qt::DisplayRole) {
    const std::string_view text = table_.cell(index.row(), index.column());
    // Converted on each request, so only cells the view asks for become Unicode.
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
  // A negative count leaves no titles rather than passing a negative size to the list.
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
  // Titles stay as long as the column count, so title(section) stays in range; titles of columns
  // that remain are kept.
  if (table_.columnCount() != titles_.size()) titles_.resize(table_.columnCount());
  endResetModel();
}

void StringGridModel::clearRows() {
  beginResetModel();
  table_.clear();
  endResetModel();
}

void StringGridModel::appendRows(const StringTable& piece) {
  if (piece.rowCount() == 0) return;
  const int first = table_.rowCount();
  // Example: 10 rows and a piece of 3 give an insertion of rows 10 to 12. An empty piece returned
  // above, since an insertion needs last >= first.
  beginInsertRows(QModelIndex(), first, first + piece.rowCount() - 1);
  table_.appendRows(piece);
  endInsertRows();
}

void StringGridModel::setCell(int row, int column, std::string_view text) {
  table_.setCell(row, column, text);
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed);
}

void StringGridModel::sortByColumn(int column, bool numeric, bool ascending) {
  // The rows are reordered, not added or removed, so this is a layout change rather than a reset.
  // Persistent indexes are not remapped, which is why StringGrid::sortByColumn restores the
  // selection itself.
  emit layoutAboutToBeChanged();
  table_.sortByColumn(column, numeric, ascending);
  emit layoutChanged();
}

namespace {
// A piece of a source's rows is read for about this long before the window
// takes its events again: short enough that a typed key never waits.
constexpr int kPieceMilliseconds = 15;
// The clock is checked only between reads, so a piece can run past 15 ms by one read's time.
constexpr int kRowsPerRead = 200;
// The rows one read takes when every remaining row is wanted at once: few
// statements, and no more than a few megabytes of records and text in
// flight beside the grid's own rows.
constexpr int kRowsPerCompletingRead = 4000;
// How long to wait before trying again while another window is modal.
constexpr int kModalRetryMilliseconds = 100;
}  // namespace

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), model_(new StringGridModel(this)), pieceTimer_(new QTimer(this)) {
  setModel(model_);
  // The timer is restarted explicitly after each piece, so at most one piece is ever scheduled.
  pieceTimer_->setSingleShot(true);
  connect(pieceTimer_, &QTimer::timeout, this, &StringGrid::readPiece);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  // Title clicks go to titleClick, which sorts the model's table instead of QTableView's own
  // sorting.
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
  // A new column count leaves no sorted column, so the sort mark is removed.
  sortColumn_ = -1;
  showSortMark();
}

int StringGrid::columnCount() const { return model_->table().columnCount(); }

void StringGrid::setTitle(int column, const QString& title) { model_->setTitle(column, title); }

QString StringGrid::title(int column) const { return model_->title(column); }

int StringGrid::rowCount() const { return model_->table().rowCount(); }

void StringGrid::setTable(StringTable&& table) {
  // The source is dropped first, so a scheduled piece cannot append rows of the old source to the
  // new table.
  dropSource();
  model_->setTable(std::move(table));
  sortColumn_ = -1;
  showSortMark();
}

void StringGrid::clearRows() {
  dropSource();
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
  // Example: with a focus-frame margin of 2, margin is 3, and a widest text of 80 pixels gives 80
  // + 6 + 1 = 87, unless minimumWidth is larger. Only rows already read are measured.
  setColumnWidth(column, std::max(minimumWidth, widest + 2 * margin + 1));
}

void StringGrid::setRowSource(std::unique_ptr<RowSource> source, int firstRows) {
  dropSource();
  model_->clearRows();
  sortColumn_ = -1;
  showSortMark();
  if (!source) return;
  source_ = std::move(source);
  // Room for every row is made once, before the first piece arrives.
  model_->reserveRows(source_->total());
  // When firstRows is 0 or less, nothing is read here and readRows returns true, so every row
  // comes from pieces. A zero timer runs the next piece after the events already queued.
  if (readRows(firstRows)) pieceTimer_->start(0);
}

void StringGrid::dropSource() {
  pieceTimer_->stop();
  source_.reset();
  pendingRow_ = -1;
}

bool StringGrid::readRows(int most) {
  StringTable piece(columnCount());
  int appended = 0;
  // Reading 0 rows on purpose is not taken as the end; only a read that asked for rows and got
  // none ends the source.
  if (most > 0) appended = source_->read(piece, most);
  model_->appendRows(piece);
  // Run after each append, so a row waiting to be selected is selected as soon as it arrives.
  selectPendingRow();
  if (appended == 0 && most > 0) {
    source_.reset();
    emit rowsCompleted();
    return false;
  }
  return true;
}

void StringGrid::readPiece() {
  if (!source_) return;
  const QWidget* modal = QApplication::activeModalWidget();
  // No rows are read while another window is modal; the check repeats every 100 ms until it
  // closes.
  if (modal && modal != window()) {
    pieceTimer_->start(kModalRetryMilliseconds);
    return;
  }
  QElapsedTimer clock;
  clock.start();
  while (source_ && clock.elapsed() < kPieceMilliseconds) {
    // readRows returns false when the source ended and was released, so nothing is rescheduled.
    if (!readRows(kRowsPerRead)) return;
  }
  if (source_) pieceTimer_->start(0);
}

void StringGrid::completeRows() {
  // Stops the scheduled piece; the loop below reads 4000 rows at a time, with no events between
  // reads, until the source ends.
  pieceTimer_->stop();
  while (source_ && readRows(kRowsPerCompletingRead)) {
  }
}

void StringGrid::selectRowWhenRead(int row) {
  pendingRow_ = row;
  // A row already read is selected now; otherwise it waits for selectPendingRow after each
  // appended piece. Any selection change clears it.
  selectPendingRow();
}

void StringGrid::selectPendingRow() {
  // A row not yet read stays pending; -1 means none.
  if (pendingRow_ < 0 || pendingRow_ >= rowCount()) return;
  const int row = pendingRow_;
  pendingRow_ = -1;
  setRowSelected(row, true);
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
  // Cleared before the range check, so an explicit selection cancels a pending row even when this
  // row is out of range.
  pendingRow_ = -1;
  if (row < 0 || row >= rowCount() || columnCount() == 0) return;
  // The selection model holds cells, so a whole row is the range from its first to its last
  // column.
  const QItemSelection rowRange(model_->index(row, 0), model_->index(row, columnCount() - 1));
  selectionModel()->select(rowRange, selected ? QItemSelectionModel::Select
                                              : QItemSelectionModel::Deselect);
  viewport()->update();
}

void StringGrid::selectAllRows() {
  // Rows not yet read are read first, so all rows really means all of them.
  completeRows();
  pendingRow_ = -1;
  if (rowCount() == 0 || columnCount() == 0) return;
  const QItemSelection all(model_->index(0, 0), model_->index(rowCount() - 1, columnCount() - 1));
  selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
  viewport()->update();
}

void StringGrid::clearRowSelection() {
  pendingRow_ = -1;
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
  completeRows();
  // The selection moves with its rows.
  const StringTable& table = model_->table();
  std::vector<int> selectedStored;
  // storedRow gives the position a shown row has in storage, which sorting does not change.
  // Example: shown row 0 stored at 5; after the sort stored row 5 shows at 3, so row 3 is
  // selected.
  for (int row : selectedRows()) selectedStored.push_back(table.storedRow(row));
  model_->sortByColumn(column, numericColumns_.count(column) > 0, ascending);
  sortColumn_ = column;
  sortAscending_ = ascending;
  showSortMark();
  if (!selectedStored.empty()) {
    // Inverts storedRow: shownOf[stored] is the shown row after the sort.
    std::vector<int> shownOf(table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row) shownOf[table.storedRow(row)] = row;
    std::vector<int> rows;
    for (int stored : selectedStored) rows.push_back(shownOf[stored]);
    selectRows(rows);
  }
  emit sorted(column, ascending);
}

void StringGrid::selectRows(std::vector<int> rows) {
  pendingRow_ = -1;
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
  completeRows();
  // Fewer than two rows are not sorted; the mark is only redrawn as it stands.
  if (rowCount() < 2) {
    showSortMark();
    return;
  }
  // The same title reverses the order; another title starts ascending.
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
  // Outside the cells the column comes from x alone, so a click below the last row still reports
  // its column, with row -1.
  const int column = at.isValid() ? at.column() : columnAt(event->position().toPoint().x());
  pendingRow_ = -1;
  emit mouseDown(row, column, event->button());
  // The right button is accepted without the base class, so the view changes neither selection nor
  // current cell.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  // A left double-click on a cell is handled here only; others go to the default handling.
  if (at.isValid() && event->button() == Qt::LeftButton) {
    emit cellDoubleClicked(at.row(), at.column());
    event->accept();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

// Empty on purpose: typed text never searches the rows.
void StringGrid::keyboardSearch(const QString&) {}

}  // namespace platform
