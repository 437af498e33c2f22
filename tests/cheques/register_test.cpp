// The cheque register through its real window on a real database file:
// filters against an independent SQL count, totals of the selection,
// change, delete, print and export read back by other readers.
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QStyle>
#include <QToolButton>
#include <QPushButton>
#include <QTest>

#include "app/customer_list_form.h"
#include "cheques/cheque_record_form.h"
#include "cheques/register_export.h"
#include "cheques/register_rows.h"
#include "exchange/print_preview_form.h"
#include "platform/file_dialogs.h"
#include "platform/print_test_pdf.h"
#include "platform/shell_open.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "register_fixture.h"
#include "store/amount_format.h"
#include "ui/help.h"
#include "support/test_engine.h"

namespace {

// Built the same way as the window's labels, so any difference in wording or formatting fails the
// comparison.
QString countLabel(int n) { return QStringLiteral("己选择总数量: ") + QString::number(n); }
QString amountLabel(double total) {
  return QStringLiteral("己选择总金额: ") + platform::toUi(formatGroupedAmount(total, false, -1));
}

// The window's count and total after Ctrl+A, against the independent count.
void expectSelectedTotals(TChequeReportForm& form, const SqlTotals& sql) {
  // Selecting every row makes the labels cover the whole result, comparable with the SQL count and
  // sum.
  form.selectAllActionExecute();
  EXPECT_EQ(form.count->text(), countLabel(sql.rows));
  EXPECT_EQ(form.amount->text(), amountLabel(sql.total));
}

TEST_F(RegisterTest, FiltersAloneAndCombinedMatchAnIndependentCount) {
  addSampleCheques();
  struct Case {
    const char* what;
    int fromDay, toDay;  // offsets from the first day
    // Position 0 stands for every layout; 1 to 3 pick setups[0] to setups[2].
    int setup;           // list position, 0 for "所有"
    const char *number, *payee, *description;
  };
  const Case cases[] = {
      {"whole period", 0, 89, 0, "", "", ""},
      {"one layout", 0, 89, 2, "", "", ""},
      {"number part", 0, 89, 0, "10", "", ""},
      {"number with letters", 0, 89, 0, "A-", "", ""},
      {"payee part in Chinese", 0, 89, 0, "", "贸易", ""},
      {"payee with a quote", 0, 89, 0, "", "O'Brien", ""},
      {"payee with a comma", 0, 89, 0, "", "建筑,", ""},
      {"description part", 0, 89, 0, "", "", "三月"},
      {"percent typed by the user", 0, 89, 0, "", "", "50%"},
      {"edges of days 10 to 20", 10, 20, 0, "", "", "边界"},
      {"one day", 10, 10, 0, "", "", ""},
      {"combined", 0, 60, 2, "1", "电子", "金"},
      {"combined, layout 3", 0, 45, 3, "", "Peter", ""},
  };
  TChequeReportForm form;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QDate from = firstDay().addDays(c.fromDay), to = firstDay().addDays(c.toDay);
    query(form, from, to, c.setup, c.number, c.payee, c.description);
    // Oid 0 makes sqlTotals add no layout condition.
    const db_oid setup = c.setup ? setups[static_cast<std::size_t>(c.setup - 1)].getOid() : 0;
    const SqlTotals sql = sqlTotals(from, to, setup, gb(c.number), gb(c.payee), gb(c.description));
    // Guards against a case that matches nothing, where equal counts would prove little.
    ASSERT_GT(sql.rows, 0);
    EXPECT_EQ(form.grid->rowCount(), sql.rows);
    // After a query only the first row is selected, and the totals say so.
    EXPECT_EQ(form.count->text(), countLabel(1));
    // The lone selected row is the first, so the total equals its amount.
    EXPECT_EQ(form.amount->text(), amountLabel(form.rowAmounts().front()));
    expectSelectedTotals(form, sql);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(RegisterTest, PeriodIsWholeDaysAndRowsComeOldestFirst) {
  addSampleCheques();
  TChequeReportForm form;
  // Days 10 to 20 hold the first second of day 10 and the last of day 20;
  // days 11 to 19 hold neither, nor do the two seconds just outside.
  query(form, firstDay().addDays(10), firstDay().addDays(20), 0, "", "", "边界");
  std::vector<std::string> numbers;
  for (int row = 0; row < form.grid->rowCount(); ++row) numbers.push_back(form.grid->cell(row, 2));
  // Four edge cheques, oldest first: both seconds of day 10, then both of day 20.
  EXPECT_EQ(numbers, (std::vector<std::string>{"E10", "F10", "E20", "F20"}));
  // Day 10 ends at 23:59:59, before day 11 begins, and day 20 begins after day 19 ends, so all
  // four fall outside.
  query(form, firstDay().addDays(11), firstDay().addDays(19), 0, "", "", "边界");
  EXPECT_EQ(form.grid->rowCount(), 0);

  query(form, firstDay(), firstDay().addDays(89), 0);
  for (int row = 1; row < form.grid->rowCount(); ++row) {
    dbCursor<Cheque> a, b;
    // Column 6 holds the record's oid.
    a.at(dbReference<Cheque>(std::stoll(form.grid->cell(row - 1, 6))));
    b.at(dbReference<Cheque>(std::stoll(form.grid->cell(row, 6))));
    // Stamps may repeat, so neighbours only have to be non-decreasing.
    ASSERT_LE(a->transDate.stamp, b->transDate.stamp) << "row " << row;
  }
  briskoDatabase().commit();
}

TEST_F(RegisterTest, NothingFoundSaysSoAndDisablesTheRowCommands) {
  addSampleCheques();
  TChequeReportForm form;
  // A from date after the to date matches nothing and brings exactly one message.
  query(form, firstDay().addDays(50), firstDay().addDays(40), 0);  // first day after the last
  EXPECT_EQ(form.grid->rowCount(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], QStringLiteral("没有资料."));
  EXPECT_EQ(form.count->text(), countLabel(0));
  // An empty selection shows a bare 0, not a formatted amount.
  EXPECT_EQ(form.amount->text(), QStringLiteral("己选择总金额: 0"));
  for (QAction* action : {form.updateAction, form.deleteAction, form.exportAction, form.printAction})
    EXPECT_FALSE(action->isEnabled());
  // An all-space filter is no filter.
  query(form, firstDay(), firstDay().addDays(89), 0, "   ", "  ", " ");
  EXPECT_EQ(form.grid->rowCount(), 200);
  EXPECT_TRUE(form.printAction->isEnabled());
}

TEST_F(RegisterTest, OpensOnTheLatestChequeWithEveryLayoutListed) {
  addSampleCheques();
  TChequeReportForm form;
  // The to date starts on the day of the latest stored cheque, not today.
  EXPECT_EQ(form.toDate->date(), firstDay().addDays(89));
  // The from date starts 31 days before today, whatever the data.
  EXPECT_EQ(form.fromDate->date(), QDate::currentDate().addDays(-31));
  // The "all" entry followed by the three layouts.
  ASSERT_EQ(form.category->count(), 4);
  EXPECT_EQ(form.category->itemText(0), QStringLiteral("所有"));
  EXPECT_EQ(form.category->itemText(2), QStringLiteral("汇丰"));
  EXPECT_EQ(form.grid->rowCount(), 0);
  EXPECT_FALSE(ui::builtInHelpPage(QStringLiteral("chequeReport.htm")).isEmpty());
  // Choosing a layout runs the query at once.
  form.fromDate->setDate(firstDay());
  form.category->setCurrentIndex(2);
  // Position 2 is setups[1]; no call to queryActionExecute, so the change of layout itself ran the
  // query.
  EXPECT_EQ(form.grid->rowCount(), sqlTotals(firstDay(), form.toDate->date(), setups[1].getOid(), "", "", "").rows);
}

TEST_F(RegisterTest, RightPressAndCtrlClickChooseTheRowsTheTotalsCount) {
  addSampleCheques();
  TChequeReportForm form;
  form.resize(800, 600);
  form.show();
  query(form, firstDay(), firstDay().addDays(89), 0);
  auto rowPoint = [&form](int row) {
    // x = 40 lies in the first column; 5 pixels below the row's top edge stays inside the row.
    return QPoint(40, form.grid->rowViewportPosition(row) + 5);
  };
  // A right press replaces the selection with that row alone.
  QTest::mouseClick(form.grid->viewport(), Qt::RightButton, Qt::NoModifier, rowPoint(3));
  EXPECT_EQ(form.grid->selectedRows(), std::vector<int>{3});
  // A Ctrl+left click adds a row without dropping row 3.
  QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(5));
  EXPECT_EQ(form.grid->selectedRows(), (std::vector<int>{3, 5}));
  EXPECT_EQ(form.count->text(), countLabel(2));
  EXPECT_EQ(form.amount->text(), amountLabel(form.rowAmounts()[3] + form.rowAmounts()[5]));
}

TEST_F(RegisterTest, ChangeRewritesTheRowTheRecordAndTheTotal) {
  addSampleCheques();
  TChequeReportForm form;
  query(form, firstDay().addDays(10), firstDay().addDays(10), 0, "E10");
  ASSERT_EQ(form.grid->rowCount(), 1);
  // Column 6 gives the oid used to read the record back after the change.
  const db_oid id = std::stoull(form.grid->cell(0, 6));

  // A first try with an amount that is not a number: told, the dialog stays
  // open with the text; then a good amount with separators is saved.
  recordSteps.push_back([this](QDialog& dialog) {
    auto& record = dynamic_cast<TChequeRecordForm&>(dialog);
    EXPECT_EQ(record.chequeNo->text(), QStringLiteral("E10"));
    EXPECT_EQ(record.amount->text(), QStringLiteral("100.25"));
    EXPECT_EQ(record.category->currentText(), QStringLiteral("怠行"));
    // An amount that does not parse brings a message, leaves the dialog open and keeps the typed
    // text.
    record.amount->setText(QStringLiteral("12x"));
    record.saveButton->click();
    EXPECT_FALSE(record.result() == QDialog::Accepted);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(record.amount->text(), QStringLiteral("12x"));
    // Index 2 of this dialog's list is setups[2], as the record check below confirms; the dialog
    // opened on setups[0].
    record.category->setCurrentIndex(2);
    record.transDate->setDate(firstDay().addDays(11));
    record.chequeNo->setText(QStringLiteral("E10b"));
    record.description->setText(QString::fromUtf8("更正"));
    // Group separators are accepted: saved as 1234.5.
    record.amount->setText(QStringLiteral("1,234.5"));
    record.saveButton->click();
  });
  // A double click opens the record dialog, which the fixture hands to the step queued above.
  form.gridDblClick(0, 0);
  // Shows that the step ran.
  EXPECT_TRUE(recordSteps.empty());

  dbCursor<Cheque> cheque;
  ASSERT_TRUE(cheque.at(dbReference<Cheque>(id)));
  EXPECT_EQ(cheque->chequeNo, "E10b");
  EXPECT_EQ(cheque->description, gb("更正"));
  EXPECT_DOUBLE_EQ(cheque->amount, 1234.5);
  EXPECT_EQ(cheque->setup, setups[2]);
  // The date changed; the time of day stayed.
  EXPECT_EQ(cheque->transDate.stamp, QDateTime(firstDay().addDays(11), QTime(0, 0)).toSecsSinceEpoch());
  briskoDatabase().commit();

  EXPECT_EQ(form.grid->cell(0, 1), gb("中银"));
  EXPECT_EQ(form.grid->cell(0, 2), "E10b");
  EXPECT_EQ(form.grid->cell(0, 4), gb("更正"));
  // The grid writes amounts with grouping and two decimals.
  EXPECT_EQ(form.grid->cell(0, 5), "1,234.50");
  EXPECT_EQ(form.grid->cell(0, 0), platform::fromUi(shortDateText(firstDay().addDays(11))));
  EXPECT_EQ(form.amount->text(), amountLabel(1234.5));
}

TEST_F(RegisterTest, DeleteRemovesTheSelectedRecordsAndQueriesAgain) {
  addSampleCheques();
  TChequeReportForm form;
  // Position 1 limits the rows to setups[0].
  query(form, firstDay(), firstDay().addDays(89), 1);
  const int before = form.grid->rowCount();
  std::vector<db_oid> chosen;
  for (int row : {0, 2, 4}) chosen.push_back(std::stoull(form.grid->cell(row, 6)));
  form.grid->selectRows({0, 2, 4});

  // A No answer leaves every row in place.
  answers = {false};
  form.deleteActionExecute();
  EXPECT_EQ(form.grid->rowCount(), before);

  answers = {true};
  form.deleteActionExecute();
  // Both deletions asked; the second names the three chosen rows.
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], QStringLiteral("删除 3 个资料吗?"));
  EXPECT_EQ(form.grid->rowCount(), before - 3);
  // 200 minus 3, counted over the whole file.
  EXPECT_EQ(sqlTotals(firstDay(), firstDay().addDays(89), 0, "", "", "").rows, 197);
  for (db_oid id : chosen) {
    dbCursor<Cheque> cheque;
    // A deleted oid no longer leads to a record.
    EXPECT_EQ(cheque.at(dbReference<Cheque>(id)), nullptr);
  }
  briskoDatabase().commit();
  // After the fresh query only the first row is selected.
  EXPECT_EQ(form.count->text(), countLabel(1));
}

// A locale whose short date reads day/month/year without leading zeros.
QLocale dayMonthYear() {
  // The first locale whose short date format is exactly "d/M/yyyy"; the C locale when none is,
  // which the test's assertion then rejects.
  for (QLocale locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
    if (locale.dateFormat(QLocale::ShortFormat) == QLatin1String("d/M/yyyy")) return locale;
  return QLocale::c();
}

// Sets Qt's default locale for its lifetime and puts the earlier one back on destruction.
class DefaultLocale {
 public:
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(previous_); }

 private:
  // Built before the constructor body runs, so it holds the default locale from before setDefault.
  QLocale previous_;
};

TEST_F(RegisterTest, CsvIsTheRegistersTextByteForByte) {
  const QLocale locale = dayMonthYear();
  ASSERT_EQ(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("d/M/yyyy"));
  DefaultLocale shortDates(locale);
  const dbReference<ChequeSetup> setup = addSetup("怠行");
  // Dates in early July with a single-digit day show how the locale drops leading zeros.
  addCheque(setup, QDateTime(QDate(2002, 7, 1), QTime(9, 30)), "100", "payee one", "rent", 1234.5);
  addCheque(setup, QDateTime(QDate(2002, 7, 15), QTime(16, 0)), "101", "payee two", "", 88);
  // A comma in the payee, plus a newline and double quotes in the description, test the CSV
  // quoting.
  addCheque(setup, QDateTime(QDate(2002, 7, 20), QTime(16, 0)), "102", gb("大华, 电子"),
            gb("第一行\n\"第二行\""), 1000000);
  briskoDatabase().commit();
  TChequeReportForm form;
  query(form, QDate(2002, 7, 1), QDate(2002, 7, 31), 0);
  // Lines end in CRLF; the payee's comma becomes a space; the description is quoted with inner
  // quotes doubled; amounts keep two decimals without grouping.
  const std::string expected = gb(
      "日期,设定,支票编号,受款人,摘要,金额\r\n"
      "1/7/2002,怠行,100,payee one,rent,1234.50\r\n"
      "15/7/2002,怠行,101,payee two,,88.00\r\n"
      "20/7/2002,怠行,102,大华 电子,\"第一行\n\"\"第二行\"\"\",1000000.00\r\n");
  const QString path = QString::fromStdString(folder.file("register.CSV"));
  // The save dialog returns this path without showing anything.
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return path; });
  form.exportActionExecute();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), expected);
  ASSERT_EQ(questions.size(), 1u);
  // The question to open the file takes the default Yes, so the shell hook records the file as
  // opened.
  EXPECT_EQ(questions[0], QStringLiteral("3 个资料已成功输出到") + path + QStringLiteral(", 开启吗?"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toLocalFile(), path);
}

// The cells of the first sheet as read by Debian's xlrd (.xls) or openpyxl
// (.xlsx), one array of texts per row.
QJsonArray readBack(const QString& path) {
  // Each cell is turned to text by Python's str, so it can be compared with the grid's text.
  const char* script = R"(
import json, sys
path = sys.argv[1]
rows = []
if path.lower().endswith('.xls'):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    rows = [[str(sheet.cell_value(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
else:
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    rows = [['' if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]
print(json.dumps(rows))
)";
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
  // On a timeout, a failed import or any other error the test fails with Python's error output,
  // and an empty array comes back.
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    ADD_FAILURE() << python.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST_F(RegisterTest, WorkbooksReadBackByOtherReaders) {
  addSampleCheques();
  TChequeReportForm form;
  query(form, firstDay(), firstDay().addDays(89), 0, "", "贸易");
  for (const char* name : {"register.XLS", "register.xlsx"}) {
    SCOPED_TRACE(name);
    const QString path = QString::fromStdString(folder.file(name));
    platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return path; });
    form.exportActionExecute();
    const QJsonArray rows = readBack(path);
    // One header row plus one row per grid row.
    ASSERT_EQ(rows.size(), form.grid->rowCount() + 1);
    EXPECT_EQ(rows[0].toArray(), (QJsonArray{"日期", "设定", "支票编号", "受款人", "摘要", "金额"}));
    for (int row = 0; row < form.grid->rowCount(); ++row)
      for (int column = 0; column < 6; ++column)
        ASSERT_EQ(rows[row + 1].toArray()[column].toString(), platform::toUi(form.grid->cell(row, column)))
            << row << "," << column;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(RegisterTest, ExportRefusesOtherNamesAndKeepsTheOldFileWhenItCannotWrite) {
  addSampleCheques();
  TChequeReportForm form;
  query(form, firstDay(), firstDay().addDays(89), 0);
  // An extension the export does not take: no file is written and the message names .csv.
  QString path = QString::fromStdString(folder.file("register.txt"));
  {
    platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return path; });
    form.exportActionExecute();
  }
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral(".csv")));

  // A folder stands where the file should go: replacing it fails, the user
  // is told, and the folder with its content is still there.
  path = QString::fromStdString(folder.file("taken.csv"));
  // A folder with content stands at the target path, so replacing it cannot succeed.
  ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
  {
    platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return path; });
    form.exportActionExecute();
  }
  // The replace question takes the default Yes before writing fails.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], QStringLiteral("档案存在, 取代它吗?"));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].startsWith(QStringLiteral("无法写入档案")));
  EXPECT_TRUE(QDir(path + QStringLiteral("/inside")).exists());
  // No file but the database itself (none in the folder on a server).
  EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList(QDir::Files),
            testsOnPostgres() ? QStringList() : QStringList{QStringLiteral("Brisko.vtl")});
}

TEST_F(RegisterTest, PrintsTitleLinesAndRowsThroughThePreview) {
  addSampleCheques();
  TChequeReportForm form;
  // Only the four edge cheques, small enough for one page.
  query(form, firstDay(), firstDay().addDays(89), 0, "", "", "边界");
  int pages = 0;
  QString title;
  onPreview = [&](QDialog& dialog) {
    auto& preview = dynamic_cast<TPrintPreviewForm&>(dialog);
    pages = preview.document().pageCount();
    EXPECT_EQ(preview.lastLeftColumn(), 4);
    const QString pdf = QString::fromStdString(folder.file("register.pdf"));
    // The file dialog the print raises is answered with the PDF path.
    platform::FileDialogHookScope files([pdf](const platform::FileDialogRequest&) { return pdf; });
    // The last entry of the printer list is chosen before printing.
    preview.printerList->setCurrentIndex(preview.printerList->count() - 1);
    preview.printButton->click();
  };
  form.printActionExecute();
  EXPECT_EQ(pages, 1);
  QProcess text;
  // pdftotext writes the PDF's text to standard output, given as "-".
  text.start(QStringLiteral("pdftotext"), {QString::fromStdString(folder.file("register.pdf")), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("支票报表")));
  EXPECT_TRUE(printed.contains(QStringLiteral("开票日期由: ") + shortDateText(firstDay()) + QStringLiteral("至") +
                               shortDateText(firstDay().addDays(89))))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("F20")));
  EXPECT_TRUE(printed.contains(QStringLiteral("200.50")));
}

// Large amounts: the grid's amount column widens to show them whole (its
// own 80 pixels stay the least), and the printed register never cuts one:
// a long description is cut at its end instead, never drawn over an amount.
TEST_F(RegisterTest, LargeAmountsShowAndPrintWhole) {
  const dbReference<ChequeSetup> setup = addSetup("大额");
  const QDateTime when(firstDay(), QTime(10, 0));
  const std::string longText = gb("长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长");
  addCheque(setup, when, "1", "payee", longText, 1000000000.01);
  addCheque(setup, when, "2", "payee", longText, 999999999999.99);
  addCheque(setup, when, "3", "payee", "rent", 5);
  briskoDatabase().commit();
  TChequeReportForm form;

  query(form, firstDay(), firstDay(), 0, "", "", "rent");
  // With only the 5.00 cheque the amount column keeps its least width of 80.
  EXPECT_EQ(form.grid->columnWidth(registerAmountColumn), 80);
  query(form, firstDay(), firstDay(), 0);
  ASSERT_EQ(form.grid->rowCount(), 3);
  const QFontMetrics metrics(form.grid->font());
  // The cell text lies inside the focus frame margin plus one pixel on each side, so the column
  // must fit the text's advance plus both.
  const int margin = form.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, form.grid) + 1;
  for (int row = 0; row < 3; ++row) {
    const QString text = platform::toUi(form.grid->cell(row, registerAmountColumn));
    EXPECT_GE(form.grid->columnWidth(registerAmountColumn), metrics.horizontalAdvance(text) + 2 * margin) << text.toStdString();
  }

  const QString pdf = QString::fromStdString(folder.file("large.pdf"));
  onPreview = [&](QDialog& dialog) {
    auto& preview = dynamic_cast<TPrintPreviewForm&>(dialog);
    platform::FileDialogHookScope files([pdf](const platform::FileDialogRequest&) { return pdf; });
    preview.printerList->setCurrentIndex(preview.printerList->count() - 1);
    preview.printButton->click();
  };
  form.printActionExecute();
  const std::vector<printtest::Page> pages = printtest::readPdf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const printtest::Page& page = pages[0];
  for (const char* amount : {"1,000,000,000.01", "999,999,999,999.99", "5.00"}) {
    SCOPED_TRACE(amount);
    const printtest::Word* word = page.find(QString::fromUtf8(amount));
    ASSERT_NE(word, nullptr);
    EXPECT_LE(word->right, page.width);
    for (const printtest::Word& other : page.words) {
      // Words that share no height with the amount cannot overlap it.
      if (&other == word || other.bottom <= word->top || other.top >= word->bottom) continue;
      // A tenth of a point allows for rounding in the PDF coordinates.
      EXPECT_TRUE(other.right <= word->left + 0.1 || other.left >= word->right - 0.1)
          << other.text.toStdString() << " over the amount";
    }
  }
  // The description shows its beginning, cut at its column's end.
  int cut = 0;
  for (const printtest::Word& word : page.words) {
    if (!word.text.startsWith(QString::fromUtf8("长"))) continue;
    ++cut;
    EXPECT_LT(word.text.size(), 40);
    // Only the repeated character: the cut drops the end and adds nothing.
    EXPECT_EQ(word.text, QString(word.text.size(), QChar(0x957F)));
  }
  // Two long descriptions, so two cut words.
  EXPECT_EQ(cut, 2);
}

TEST_F(RegisterTest, MainWindowButtonOpensTheRegister) {
  addSampleCheques();
  bool shown = false;
  // The register opened by the main window is checked for its title and four layout entries, then
  // closed through its own exit action.
  platform::ModalHookScope register_([&](QDialog& dialog) {
    auto* form = dynamic_cast<TChequeReportForm*>(&dialog);
    ASSERT_NE(form, nullptr);
    shown = form->windowTitle() == QStringLiteral("支票报表") && form->category->count() == 4;
    form->exitAction->trigger();
  });
  TCustomerListForm window;
  window.chequeReportButton->click();
  EXPECT_TRUE(shown);
}

}  // namespace
