/*
 * Runs the event report. The filter controls built by buildFilter are read on "寻找 F10",
 * eventReportQuery selects the matching events, and each event becomes a grid row whose narrow
 * first column holds its oid. Changing a row reads that oid back, opens the event editor through
 * editStoredEvent and then repeats the last search; lastFilter_ is set by every successful search,
 * which is the only way rows get filled. Every fill and read ends with a commit, so no transaction
 * stays open while the window waits.
 */
#include "events/event_report_form.h"

#include <QAction>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <QPushButton>
#include <unordered_map>

#include "events/event_dates.h"
#include "events/event_form.h"
#include "events/event_queries.h"
#include "events/event_status.h"
#include "events/event_store.h"
#include "events/form_pieces.h"
#include "exchange/list_printing.h"
#include "exchange/print_preview_form.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/window_placement.h"

using namespace events;
using platform::fromUi;
using platform::toUi;

// Qt clamps addMonths to the month's last day, so only its year and month are used. Adding day-1
// to the first of that month lets a missing day run over: 31 March 2023 gives 1 February plus 30
// days, which is 3 March, and 15 May gives 15 April.
QDate sameDayLastMonth(const QDate& today) {
  const QDate first = today.addMonths(-1);
  return QDate(first.year(), first.month(), 1).addDays(today.day() - 1);
}

TEventReportForm::TEventReportForm(vortlDatabase& database, QWidget* owner, const QDate& today)
    : QDialog(owner), database_(database) {
  setObjectName(QStringLiteral("TEventReportForm"));
  setWindowTitle(QStringLiteral("事项报表"));
  setFixedSize(920, 660);
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));
  buildFilter(this, {10, 10}, 500, {10, 76}, {524, 84}, 300, today, sameDayLastMonth(today), today);
  from->setObjectName(QStringLiteral("fromDate"));
  to->setObjectName(QStringLiteral("toDate"));

  grid = new platform::StringGrid(this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setGeometry(10, 270, 900, 330);
  grid->setFont(platform::pixelFont(QStringLiteral("Tahoma"), 11));
  grid->verticalHeader()->setDefaultSectionSize(21);
  // The ID column is one pixel wide: it carries the event oid that updateActionExecute parses,
  // without showing it.
  setGridColumns(*grid, {{"ID", 1}, {"日期", kDateColumnWidth}, {"客户编号", 60}, {"客户名称", 200}, {"事项标题", 100},
                         {"事项内容", 220}, {"状况", 50}});
  grid->setNumericColumn(idColumn, true);
  grid->setNumericColumn(numberColumn, true);

  buttonPanel = ui::newButtonPanel(this, 606, 920);
  helpButton = ui::newPanelButton(buttonPanel, QStringLiteral("helpButton"), QStringLiteral("说明 F1"), 10, 8);
  printButton = ui::newPanelButton(buttonPanel, QStringLiteral("printButton"), QStringLiteral("列印"), 116, 8);
  searchButton = ui::newPanelButton(buttonPanel, QStringLiteral("searchButton"), QStringLiteral("寻找 F10"), 222, 8);
  updateButton = ui::newPanelButton(buttonPanel, QStringLiteral("updateButton"), QStringLiteral("更改 F4"), 704, 8);
  exitButton = ui::newPanelButton(buttonPanel, QStringLiteral("exitButton"), QStringLiteral("关闭 Esc"), 810, 8);
  helpAction = newAction(this, QStringLiteral("helpAction"), QStringLiteral("说明 F1"), Qt::Key_F1, helpButton);
  searchAction = newAction(this, QStringLiteral("searchAction"), QStringLiteral("寻找 F10"), Qt::Key_F10, searchButton);
  updateAction = newAction(this, QStringLiteral("updateAction"), QStringLiteral("更改 F4"), Qt::Key_F4, updateButton);
  exitAction = newAction(this, QStringLiteral("exitAction"), QStringLiteral("关闭 Esc"), Qt::Key_Escape, exitButton);
  connect(helpAction, &QAction::triggered, this, &TEventReportForm::helpActionExecute);
  connect(searchAction, &QAction::triggered, this, &TEventReportForm::searchActionExecute);
  connect(updateAction, &QAction::triggered, this, &TEventReportForm::updateActionExecute);
  connect(exitAction, &QAction::triggered, this, &TEventReportForm::exitActionExecute);
  // Printing has a button but no action, so it has no shortcut key.
  connect(printButton, &QPushButton::clicked, this, &TEventReportForm::printButtonClick);
  connect(grid, &platform::StringGrid::cellDoubleClicked, this, &TEventReportForm::gridDblClick);
  centreOnDesktop(*this);
}

void TEventReportForm::searchActionExecute() {
  const std::optional<EventFilter> filter = readFilter(this);
  if (!filter) return;  // told; the grid keeps its rows
  // Kept so that a change made through the editor can refresh the grid with the same filter.
  lastFilter_ = filter;
  fillGrid(*filter);
}

namespace {

// The number and name of each customer, read once per customer.
class CustomerNames {
 public:
  explicit CustomerNames(vortlDatabase& database) : database_(database) {}
  // A customer that is not found still gets a cached empty pair, so its rows show a blank number
  // and name and it is not read again. unordered_map keeps references to its elements valid when
  // it grows, so the returned references stay usable.
  const std::pair<std::string, std::string>& of(const dbReference<Customer>& ref) {
    auto found = rows_.find(ref.getOid());
    if (found != rows_.end()) return found->second;
    dbCursor<Customer> cursor(dbCursorViewOnly, &database_);
    const Customer* customer = cursor.at(ref);
    std::pair<std::string, std::string> row;
    if (customer) row = {std::to_string(customer->id), customer->name};
    return rows_.emplace(ref.getOid(), std::move(row)).first->second;
  }

 private:
  vortlDatabase& database_;
  std::unordered_map<db_oid, std::pair<std::string, std::string>> rows_;
};

}  // namespace

void TEventReportForm::fillGrid(const EventFilter& filter) {
  // Seven columns, in the order of the Column enum.
  platform::StringTable rows(7);
  const QFontMetrics metrics(grid->font());
  int widestDate = 0;
  dbCursor<Event> events(dbCursorViewOnly, &database_);
  // With no match, the empty table still replaces the old rows.
  if (events.select(eventReportQuery(filter)) > 0) {
    CustomerNames customers(database_);
    for (Event* event = events.first(); event; event = events.next()) {
      const auto& [number, name] = customers.of(event->customer);
      const std::string oid = std::to_string(events.currentOid());
      const QString shown = shortDateText(eventDay(event->transDate));
      // Each date is measured in the grid's font before it is converted to narrow text, because
      // fitDateColumn needs that pixel width.
      widestDate = std::max(widestDate, metrics.horizontalAdvance(shown));
      const std::string date = fromUi(shown);
      rows.appendRow({oid, date, number, name, event->title, event->description, eventStatusText(event->status)});
    }
  }
  grid->setTable(std::move(rows));
  fitDateColumn(widestDate);
  // Ends the read transaction the cursors used.
  database_.commit();
}

void TEventReportForm::fitDateColumn(int widestDate) {
  // The cell's text margins on both sides and the grid line: what a date
  // needs besides its own width so that the view does not elide it. The
  // printed cell keeps 2 pixels on each side, which is less.
  const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
  grid->setColumnWidth(dateColumn, std::max(kDateColumnWidth, widestDate + 2 * margin + 1));
}

void TEventReportForm::updateActionExecute() {
  const std::vector<int> selected = grid->selectedRows();
  if (selected.empty()) return;
  // The leading "0" makes an empty cell parse as 0 instead of throwing.
  const dbReference<Event> ref(std::stoull("0" + grid->cell(selected.front(), idColumn)));
  TEventForm editor(this);
  std::int64_t version = 0;  // the event as the editor shows it
  {
    dbCursor<Event> events(dbCursorViewOnly, &database_);
    const Event* event = events.at(ref);
    if (!event) {
      // An event gone since the fill ends the change silently, after closing the read.
      database_.commit();
      return;
    }
    dbCursor<Customer> customers(dbCursorViewOnly, &database_);
    if (const Customer* customer = customers.at(event->customer)) {
      editor.setHeader(QString::number(customer->id), toUi(customer->name), toUi(customer->person));
    }
    editor.loadEvent(*event);
    version = events.currentVersion();
  }
  editStoredEvent(database_, editor, ref, version, this);
  // Shows the stored change, or the event's removal, in the list.
  if (lastFilter_) fillGrid(*lastFilter_);
}

void TEventReportForm::printButtonClick() {
  TPrintPreviewForm preview(this);
  // A list wider than 700 pixels prints landscape.
  preview.document().setOrientation(listWidth(*grid) > 700 ? platform::Orientation::Landscape
                                                          : platform::Orientation::Portrait);
  preview.printTitle(QStringLiteral("客户事项报表"), QString(), QString());
  preview.canvas().setFont(grid->font());
  preview.printGrid(50, 130, *grid, -1);
  platform::showModal(preview);
}

void TEventReportForm::helpActionExecute() {
  ui::showHelp(database_.rootPath(), QStringLiteral("event.htm"), this);
}

void TEventReportForm::exitActionExecute() { reject(); }

void TEventReportForm::gridDblClick(int row, int column) {
  if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount()) return;
  // Selecting the clicked row makes the change act on it, whatever was selected before.
  grid->selectRows({row});
  updateActionExecute();
}

void showEventReport(vortlDatabase& database, QWidget* owner, const QDate& today) {
  TEventReportForm form(database, owner, today);
  platform::showModal(form);
}
