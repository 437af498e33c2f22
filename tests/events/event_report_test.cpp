// The event report ("事报") through its real window: its range, its order
// and filters against plain SQL over the file, editing from the report,
// and printing under its title.
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QStyle>
#include <cmath>
#include <map>
#include <QLineEdit>
#include <QRadioButton>

#include "event_fixture.h"
#include "events/event_form.h"
#include "events/event_report_form.h"
#include "exchange/list_printing.h"
#include "exchange/print_preview_fixture.h"
#include "platform/print_test_pdf.h"
#include "platform/radio_group.h"
#include "platform/string_grid.h"

namespace {

// The two events of 2024-05-05 fall on the same day, so their order in the report rests on the
// stored stamp and then on oid; the row checks below find "abc" ahead of "报价单".
class EventReport : public EventDatabase {
 protected:
  // Calls the base SetUp first because it gives the database that addCustomer and addEvent write
  // into.
  void SetUp() override {
    EventDatabase::SetUp();
    const auto east = addCustomer(11, "东方贸易", "陈大文");
    addEvent(east, QDate(2024, 5, 5), 0, "报价单", "O'Brien 要求报价", QDate(2024, 8, 1), 9);
    addEvent(east, QDate(2024, 5, 5), 3, "abc", "", QDate(), 8);  // same day, earlier
    const auto north = addCustomer(12, "北方五金", "李四");
    addEvent(north, QDate(2023, 12, 15), 1, "年底盘点");
    addEvent(north, QDate(2024, 1, 15), 3, "特别优惠abc", "百分之50%折扣", QDate(), 23);
    addEvent(north, QDate(2024, 1, 16), 2, "送货");
  }

  // Event row identifiers meeting the SQL condition, in date order.
  std::string expected(const std::string& condition) {
    // The inner ORDER BY matches the report's order, and group_concat joins the oids with commas.
    // ifnull turns "no row" into an empty string, which then equals listedOids of an empty grid.
    return sqlText("SELECT ifnull(group_concat(oid, ','), '') FROM (SELECT oid FROM Event e WHERE " + condition +
                   " ORDER BY transDate_stamp, oid)");
  }
};

// The title shown on the row of the event `oid`.
std::string titleOf(const TEventReportForm& form, const std::string& oid) {
  // Scans the rows in order and returns the title cell of the first row whose id cell equals oid.
  for (int row = 0; row < form.grid->rowCount(); ++row) {
    if (form.grid->cell(row, TEventReportForm::idColumn) == oid) return form.grid->cell(row, TEventReportForm::titleColumn);
  }
  // The sentinel makes a failed comparison show that the row is gone, not that its title changed.
  return "(not listed)";
}

// Joins the id column in screen order with commas and no trailing comma, in the same shape as
// expected(), so the two strings compare directly.
std::string listedOids(const TEventReportForm& form) {
  std::string oids;
  for (int row = 0; row < form.grid->rowCount(); ++row) {
    oids += (row ? "," : "") + form.grid->cell(row, TEventReportForm::idColumn);
  }
  return oids;
}

// Each case is traced through the month before: 31 March 2024 asks for 31 February, which is two
// days past 29 February, so 2 March. In 2023 it is three days past the 28th, so 3 March. 31 July
// asks for 31 June, which gives 1 July.
TEST(EventReportRange, FromTheSameDayOfThePreviousMonth) {
  const struct {
    QDate today, from;
  } cases[] = {
      {{2024, 1, 15}, {2023, 12, 15}},
      {{2024, 3, 31}, {2024, 3, 2}},  // no 31 February: rolls over, leap year
      {{2023, 3, 31}, {2023, 3, 3}},
      {{2024, 7, 31}, {2024, 7, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(sameDayLastMonth(c.today), c.from) << c.today.toString().toStdString();
  // The database only satisfies the constructor; nothing is searched, so the grid must stay empty.
  vortlDatabase& unused = briskoDatabase();
  // The third argument is the form's today: with 2024-01-15 the range opens on 2023-12-15, the
  // first case above.
  TEventReportForm form(unused, nullptr, QDate(2024, 1, 15));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("事项报表"));
  EXPECT_EQ(form.from->date(), QDate(2023, 12, 15));
  EXPECT_EQ(form.to->date(), QDate(2024, 1, 15));
  EXPECT_EQ(form.grid->rowCount(), 0);
}

// Every case's result is checked against the same question asked as a SQL condition over the Event
// table, in the order expected() gives.
TEST_F(EventReport, FiltersAndOrderAsSqlSeesThem) {
  using Form = TEventReportForm;
  const struct {
    const char* label;
    std::function<void(Form&)> fill;
    std::string sql;
  } cases[] = {
      {"every event, oldest first", [](Form&) {}, "1"},
      {"status 特别", [](Form& f) { f.status->setItemIndex(4); }, "status = 3"},
      {"title, no other test", [](Form& f) { f.title->setText(QStringLiteral("abc")); },
       "instr(CAST(title AS BLOB), " + sqlBytes("abc") + ") > 0"},
      {"text with a quote", [](Form& f) { f.description->setText(QStringLiteral("O'Brien")); },
       "instr(CAST(description AS BLOB), " + sqlBytes("O'Brien") + ") > 0"},
      {"range to the last second of its last day",
       [](Form& f) {
         // The range button is clicked first because otherwise the date edits are not the active
         // filter. In the SQL the end is the start of the next day, excluded, so an event at any
         // hour of 15 January is in.
         f.range->click();
         f.from->setDate(QDate(2023, 12, 15));
         f.to->setDate(QDate(2024, 1, 15));
       },
       "transDate_stamp >= julianday('2023-12-15') - 2415018.5 AND transDate_stamp < julianday('2024-01-16') - 2415018.5"},
      {"day and month with status and title",
       [](Form& f) {
         // Day, month, status and title are all set, and the expected SQL joins them with AND, so
         // every one of them must hold for one event. Item index 4 is paired with status = 3.
         f.dm->click();
         f.day->setText(QStringLiteral("15"));
         f.month->setText(QStringLiteral("1"));
         f.status->setItemIndex(4);
         f.title->setText(QStringLiteral("优惠"));
       },
       "CAST(strftime('%d', transDate_stamp + 2415018.5) AS INTEGER) = 15 AND "
       "CAST(strftime('%m', transDate_stamp + 2415018.5) AS INTEGER) = 1 AND status = 3 AND "
       "instr(CAST(title AS BLOB), " + sqlBytes(gb("优惠")) + ") > 0"},
      {"one day", [](Form& f) {
         // A single date is checked as the half-open span from its midnight to the next day's
         // midnight.
         f.dmy->click();
         f.transDate->setDate(QDate(2024, 5, 5));
       }, "transDate_stamp >= julianday('2024-05-05') - 2415018.5 AND transDate_stamp < julianday('2024-05-06') - 2415018.5"},
      // % and _ typed are the characters themselves, never wildcards.
      {"a percent sign", [](Form& f) { f.description->setText(QStringLiteral("%")); },
       "instr(CAST(description AS BLOB), " + sqlBytes("%") + ") > 0"},
      {"a percent sign after Chinese", [](Form& f) { f.description->setText(QStringLiteral("50%折")); },
       "instr(CAST(description AS BLOB), " + sqlBytes(gb("50%折")) + ") > 0"},
      {"an underscore", [](Form& f) { f.title->setText(QStringLiteral("ab_")); }, "0"},
      {"an underscore alone", [](Form& f) { f.title->setText(QStringLiteral("_")); }, "0"},
      {"nothing", [](Form& f) { f.title->setText(QStringLiteral("不存在")); }, "0"},
  };
  // This form is kept for the cell checks after the loop; each case uses its own fresh form, so no
  // filter from an earlier case is carried over.
  TEventReportForm form(db(), nullptr, QDate(2024, 1, 15));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TEventReportForm fresh(db(), nullptr, QDate(2024, 1, 15));
    c.fill(fresh);
    fresh.searchAction->trigger();
    // SCOPED_TRACE tags any mismatch with the case label.
    EXPECT_EQ(listedOids(fresh), expected(c.sql));
  }
  // Rows: date, customer number and name, title, text, status word.
  form.searchAction->trigger();
  // All five fixture events are listed. Oldest first, row 0 is 北方五金's 2023-12-15 event with status
  // 1, and row 3 is the earlier of the two 2024-05-05 events.
  ASSERT_EQ(form.grid->rowCount(), 5);
  EXPECT_EQ(form.grid->cell(0, TEventReportForm::numberColumn), "12");
  EXPECT_EQ(form.grid->cell(0, TEventReportForm::nameColumn), gb("北方五金"));
  EXPECT_EQ(form.grid->cell(0, TEventReportForm::statusColumn), gb("处理中"));
  EXPECT_EQ(form.grid->cell(3, TEventReportForm::titleColumn), gb("abc"));
  // A wrong month is refused and the rows stay.
  WindowScript script;
  // The month-only mode with "五", which is not a digit, must give exactly one "月错误." and no
  // search.
  form.mm->click();
  form.monthOnly->setText(QStringLiteral("五"));
  form.searchAction->trigger();
  EXPECT_EQ(script.messages, (std::vector<QString>{QStringLiteral("月错误.")}));
  EXPECT_EQ(form.grid->rowCount(), 5);
}

// With today 2024-06-01 and month 5, only 东方贸易's two May events are listed, and row 1 is "报价单".
TEST_F(EventReport, EditingFromTheReportKeepsTheReminderAndTheFilters) {
  TEventReportForm form(db(), nullptr, QDate(2024, 6, 1));
  form.mm->click();
  form.monthOnly->setText(QStringLiteral("5"));
  form.searchAction->trigger();
  ASSERT_EQ(form.grid->rowCount(), 2);
  ASSERT_EQ(form.grid->cell(1, TEventReportForm::titleColumn), gb("报价单"));
  const std::string oid = form.grid->cell(1, TEventReportForm::idColumn);
  // If the refresh after the edit read the boxes again, "x" would raise the month error. The empty
  // message list checked after the double-click rules that out.
  form.monthOnly->setText(QStringLiteral("x"));  // changed, not searched: the refresh keeps the last search

  WindowScript script;
  // The editor must open on the event's customer (11, 陈大文) with the fixture's reminder of
  // 2024-08-01 ticked. It then saves a new title.
  script.editorSteps.push_back([](TEventForm& editor) {
    EXPECT_EQ(editor.id->text(), QStringLiteral("11"));
    EXPECT_EQ(editor.person->text(), QStringLiteral("陈大文"));
    EXPECT_TRUE(editor.alert->isChecked());
    EXPECT_EQ(editor.alertDate->date(), QDate(2024, 8, 1));
    editor.title->setText(QStringLiteral("正式报价"));
    editor.savelAction->trigger();
  });
  // A double-click on a listed row opens the editor and, after the save, refreshes the report.
  form.gridDblClick(1, TEventReportForm::titleColumn);
  EXPECT_TRUE(script.messages.empty());
  ASSERT_EQ(form.grid->rowCount(), 2);
  EXPECT_EQ(titleOf(form, oid), gb("正式报价"));
  // strftime('%s') gives the Unix seconds of that day's midnight in UTC, so this checks that the
  // save left the stored reminder stamp unchanged.
  EXPECT_EQ(sql("SELECT alertDate_stamp = CAST(strftime('%s', '2024-08-01') AS INTEGER) FROM Event WHERE oid=" +
                oid),
            1);
  // Cancelled: nothing changes; the title row does not open the editor.
  script.editorSteps.push_back([](TEventForm& editor) {
    editor.title->setText(QStringLiteral("不要"));
    editor.exitAction->trigger();
  });
  // Row 1 uses the one queued step, whose exit discards the typed title. Row -1 must open no
  // editor; the empty queue and the unchanged title confirm both.
  form.gridDblClick(1, 0);
  form.gridDblClick(-1, 0);
  EXPECT_TRUE(script.editorSteps.empty());
  EXPECT_EQ(titleOf(form, oid), gb("正式报价"));
}

// The two preview steps run in order, one for each press of the print button.
TEST_F(EventReport, PrintsUnderItsTitleAndTurnsWideListsToLandscape) {
  TEventReportForm form(db(), nullptr, QDate(2024, 1, 15));
  form.searchAction->trigger();
  const QString pdf = QString::fromStdString(folder.file("report.pdf"));
  std::vector<platform::Orientation> orientations;
  WindowScript script;
  // Only the first, upright preview is printed to the PDF that is read at the end.
  script.previewSteps.push_back([&](TPrintPreviewForm& preview) {
    orientations.push_back(preview.document().orientation());
    printtest::printWithButton(preview, preview.printButton, pdf);
  });
  script.previewSteps.push_back([&](TPrintPreviewForm& preview) {
    orientations.push_back(preview.document().orientation());
  });
  // 700 pixels in all print upright, 701 across (the date column fits its
  // dates, so its width depends on the locale's date format).
  const int column = TEventReportForm::descriptionColumn;
  // "others" is the width of every column except the description. Setting the description to 700 -
  // others makes the list exactly 700 pixels wide, and 701 - others makes it one pixel wider.
  const int others = listWidth(*form.grid) - form.grid->columnWidth(column);
  form.grid->setColumnWidth(column, 700 - others);
  form.printButton->click();
  form.grid->setColumnWidth(column, 701 - others);
  form.printButton->click();
  EXPECT_EQ(orientations, (std::vector<platform::Orientation>{platform::Orientation::Portrait,
                                                              platform::Orientation::Landscape}));
  // The PDF holds the portrait print of all five rows, so its text must include the title, a
  // header, customer names, event texts and a status word.
  const QString text = pdfText(pdf);
  for (const char* wanted : {"客户事项报表", "客户名称", "东方贸易", "年底盘点", "O'Brien 要求报价", "特别"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << " in\n" << text.toStdString();
  }
}

// The date column fits its dates however the locale writes them: on screen
// no date is elided, and on paper every date is printed whole inside its
// column, before the next column begins.
TEST_F(EventReport, DatesAreWholeOnScreenAndOnPaper) {
  // 31 December gives the widest day and month, and 28 November adds a second new month. With the
  // fixture's five events the report has 7 rows.
  const auto south = addCustomer(13, "南山电器");
  addEvent(south, QDate(2024, 12, 31), 0, "年终");  // the longest day and month
  addEvent(south, QDate(2023, 11, 28), 0, "月底");
  TEventReportForm form(db(), nullptr, QDate(2024, 1, 15));
  form.searchAction->trigger();
  ASSERT_EQ(form.grid->rowCount(), 7);
  const int column = TEventReportForm::dateColumn;
  // Whatever the dates need, the column is never narrower than 60 pixels.
  EXPECT_GE(form.grid->columnWidth(column), 60) << "never narrower than its own width";
  const QFontMetrics metrics(form.grid->font());
  // The view's horizontal padding is taken as twice the style's focus-frame margin plus one, so a
  // date only counts as whole if its text plus this padding fits the column.
  const int margins = 2 * (form.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, form.grid) + 1);
  QStringList dates;
  for (int row = 0; row < form.grid->rowCount(); ++row) {
    dates << uiText(form.grid->cell(row, column));
    EXPECT_LE(metrics.horizontalAdvance(dates.back()) + margins, form.grid->columnWidth(column)) << dates.back().toStdString();
  }

  // One preview step prints straight to the PDF; its pages are then read word by word with their
  // positions.
  const QString pdf = QString::fromStdString(folder.file("dates.pdf"));
  WindowScript script;
  script.previewSteps.push_back(
      [&](TPrintPreviewForm& preview) { printtest::printWithButton(preview, preview.printButton, pdf); });
  form.printButton->click();
  const std::vector<printtest::Page> pages = printtest::readPdf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const printtest::Page& page = pages.front();
  const printtest::Word* dateTitle = page.find(QStringLiteral("日期"));
  const printtest::Word* numberTitle = page.find(QStringLiteral("客户编号"));
  ASSERT_TRUE(dateTitle && numberTitle);
  // The words that start in the date column, line by line, and where the
  // last of each line ends.
  std::map<long, QStringList> lines;
  std::map<long, double> lineEnds;
  for (const printtest::Word& word : page.words) {
    // Keeps only words below the "日期" heading whose left edge lies from 0.2 left of that heading
    // up to where the "客户编号" heading starts.
    if (word.top <= dateTitle->bottom || word.left < dateTitle->left - 0.2 || word.left >= numberTitle->left) continue;
    // Words whose tops round to the same quarter unit count as one line; for example, a top of
    // 101.37 becomes key 405.
    const long line = std::lround(word.top * 4);
    lines[line] << word.text;
    // Records the rightmost end of the words on each line, so a date split into several words is
    // measured as a whole.
    lineEnds[line] = std::max(lineEnds[line], word.right);
  }
  QStringList printed;
  for (const auto& [line, words] : lines) {
    // The std::map keys keep the lines top to bottom, and the words are rejoined with spaces, so a
    // date format that has spaces compares whole.
    printed << words.join(QLatin1Char(' '));
    // A cell's text is clipped 2 pixels (about 0.5 mm) before the next
    // column, whose title starts 2 pixels after it.
    EXPECT_LE(lineEnds[line], numberTitle->left - 0.5) << printed.back().toStdString();
  }
  // The dates must be printed in row order and exactly as shown on screen, with nothing cut off.
  EXPECT_EQ(printed, dates);
}

}  // namespace
