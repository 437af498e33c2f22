// The main list on 100,000 customers: it shows its first screen and its
// count before the rest of the rows are read, reads the rest between events,
// and keeps every rule of the list (count, select all, sort, a single
// selection following its customer, printing and exporting every row)
// while it does.
// Typing in a filter box applies the filter by itself after a pause.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "exchange/print_preview_form.h"
#include "main_window_fixture.h"
#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "ui/yes_no_form.h"

using Form = TCustomerListForm;

namespace {

constexpr int kCustomers = 100000;

class LongListTest : public MainWindowTest {
 protected:
  // Customers 1..kCustomers named "客户<n>", in one transaction, in a
  // database brought to the current version and closed again for the
  // window's start-up.
  void addManyCustomers() {
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
    vortlDatabase& database = briskoDatabase();
    ASSERT_TRUE(ensureSchemaVersionRecord(database));
    ASSERT_TRUE(upgradeSchema(database));
    for (int id = 1; id <= kCustomers; ++id) {
      Customer customer;
      customer.id = id;
      customer.name = gb("客户") + std::to_string(id);
      customer.person = gb("联络人") + std::to_string(id % 97);
      database.insert(customer);
    }
    ASSERT_TRUE(database.commit());
    closeDatabase();
  }

  // Lets the window take its events until the grid has read every row.
  static void waitForRows(Form& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.grid->isFilling() && clock.elapsed() < 60000) QApplication::processEvents();
    ASSERT_FALSE(window.grid->isFilling());
  }

  static QString count(Form& window) { return window.countPanel->text(); }
};

}  // namespace

TEST_F(LongListTest, FirstScreenAndCountComeFirstAndTheRestFollows) {
  addManyCustomers();
  Form window;
  start(window);

  // Start-up showed the count of every customer and a first screen, and the
  // rest is still to come.
  EXPECT_EQ(count(window), QStringLiteral("资料数目: 100000"));
  EXPECT_TRUE(window.grid->isFilling());
  EXPECT_GE(window.grid->rowCount(), 20);
  EXPECT_LT(window.grid->rowCount(), kCustomers);
  EXPECT_EQ(window.grid->cell(0, Form::numberColumn), "1");

  waitForRows(window);
  ASSERT_EQ(window.grid->rowCount(), kCustomers);
  for (int row : {0, 1, 4999, 50000, kCustomers - 1}) {
    EXPECT_EQ(window.grid->cell(row, Form::numberColumn), std::to_string(row + 1)) << row;
    EXPECT_EQ(window.grid->cell(row, Form::nameColumn), gb("客户") + std::to_string(row + 1)) << row;
  }

  // Reversed by the sort choice's check box: the same rows the other way.
  window.reverseSort->click();
  EXPECT_EQ(count(window), QStringLiteral("资料数目: 100000"));
  EXPECT_EQ(window.grid->cell(0, Form::numberColumn), std::to_string(kCustomers));
  waitForRows(window);
  EXPECT_EQ(window.grid->cell(kCustomers - 1, Form::numberColumn), "1");
}

TEST_F(LongListTest, RulesThatTakeEveryRowHoldDuringAFill) {
  addManyCustomers();
  Form window;
  start(window);
  ASSERT_TRUE(window.grid->isFilling());

  // Ctrl+A in the middle of a fill selects every row, not only those read.
  window.selectAllAction->trigger();
  EXPECT_EQ(window.grid->rowCount(), kCustomers);
  EXPECT_EQ(window.grid->selectedCount(), kCustomers);

  // A click on the number title in the middle of a fill sorts all rows.
  window.fillList();
  ASSERT_TRUE(window.grid->isFilling());
  window.grid->titleClick(Form::numberColumn);
  window.grid->titleClick(Form::numberColumn);  // descending
  ASSERT_EQ(window.grid->rowCount(), kCustomers);
  EXPECT_EQ(window.grid->cell(0, Form::numberColumn), std::to_string(kCustomers));
  EXPECT_EQ(window.grid->cell(kCustomers - 1, Form::numberColumn), "1");

  // "列印" in the middle of a fill previews every customer.
  window.fillList();
  ASSERT_TRUE(window.grid->isFilling());
  int previewedRows = -1;
  platform::ModalHookScope preview([&](QDialog& dialog) {
    if (dynamic_cast<TPrintPreviewForm*>(&dialog)) previewedRows = window.grid->rowCount();
  });
  window.printButton->click();
  EXPECT_EQ(previewedRows, kCustomers);
}

// Ctrl+A and "输出" in the middle of a fill write every customer; the file
// is read back by openpyxl.
TEST_F(LongListTest, ExportingEveryRowDuringAFillWritesEveryCustomer) {
  addManyCustomers();
  Form window;
  start(window);
  ASSERT_TRUE(window.grid->isFilling());
  const std::string file = folder.file("every.xlsx");
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return QString::fromStdString(file); });
  QStringList asked;
  platform::ModalHookScope answers([&](QDialog& dialog) {
    auto* question = qobject_cast<TYesNoForm*>(&dialog);
    if (!question) return dialog.reject();
    asked << question->message->text();
    // Yes to writing the file, no to opening it.
    (question->message->text().contains(QStringLiteral("开启")) ? question->noAction : question->yesAction)->trigger();
  });
  window.selectAllAction->trigger();
  window.exportButton->click();
  ASSERT_EQ(asked.size(), 2) << asked.join(" | ").toStdString();
  EXPECT_TRUE(asked[0].contains(QStringLiteral("把100000资料"))) << asked[0].toStdString();

  QProcess reader;
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import openpyxl, sys\n"
                               "sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
                               "names = [row[0] for row in sheet.iter_rows(min_row=2, values_only=True)]\n"
                               "print(len(names), len(set(names)), names[0], names[-1])\n"),
                QString::fromStdString(file)});
  ASSERT_TRUE(reader.waitForFinished(180000));
  EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput().trimmed()), QStringLiteral("100000 100000 客户1 客户100000"))
      << reader.readAllStandardError().toStdString();
}

TEST_F(LongListTest, ASingleSelectionFarDownFollowsItsCustomer) {
  addManyCustomers();
  Form window;
  start(window);
  waitForRows(window);
  window.grid->selectRows({89999});  // customer 90000

  window.reverseSort->click();  // customer 90000 is now row 10000, not read yet
  ASSERT_TRUE(window.grid->isFilling());
  waitForRows(window);
  EXPECT_EQ(window.grid->selectedRows(), std::vector<int>{10000});
  EXPECT_EQ(window.grid->cell(10000, Form::numberColumn), "90000");

  // A click of the user's before the row arrives wins over the kept mark.
  window.reverseSort->click();
  window.grid->selectRows({3});
  waitForRows(window);
  EXPECT_EQ(window.grid->selectedRows(), std::vector<int>{3});
}

TEST_F(LongListTest, TypedFiltersApplyAfterAPauseAndNoKeyIsLost) {
  addManyCustomers();
  Form window;
  start(window);
  ASSERT_TRUE(window.grid->isFilling());

  // Keys typed one by one while the fill runs, each followed by a turn of
  // the event loop: every key lands, and no fill waits for Enter.
  window.name->setFocus();
  for (QChar key : QStringLiteral("客户9999")) {
    // A Chinese character arrives as a key event carrying its text, as an
    // input method gives it.
    QTest::sendKeyEvent(QTest::Click, window.name, Qt::Key_unknown, QString(key), Qt::NoModifier);
    QApplication::processEvents();
  }
  EXPECT_EQ(window.name->text(), QStringLiteral("客户9999"));

  // The list follows by itself once the typing pauses.
  QTRY_COMPARE_WITH_TIMEOUT(count(window), QStringLiteral("资料数目: 11"), 5000);
  waitForRows(window);
  ASSERT_EQ(window.grid->rowCount(), 11);  // 9999 and 99990..99999
  EXPECT_EQ(window.grid->cell(0, Form::numberColumn), "9999");
  EXPECT_EQ(window.grid->cell(10, Form::numberColumn), "99999");

  // Enter applies at once, without the pause.
  window.number->setText(QStringLiteral("99995"));
  QTest::keyClick(window.number, Qt::Key_Return);
  EXPECT_EQ(count(window), QStringLiteral("资料数目: 1"));
  EXPECT_EQ(window.grid->cell(0, Form::numberColumn), "99995");
}
