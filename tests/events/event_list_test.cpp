// The events of one customer through the real windows: the list, the
// editor, the points, printing. What the windows stored is read back with
// plain SQL over the database file.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "event_fixture.h"
#include "events/event_dates.h"
#include "events/event_form.h"
#include "events/event_list_form.h"
#include "exchange/print_preview_fixture.h"
#include "platform/radio_group.h"
#include "platform/string_grid.h"

using events::shortDateText;

namespace {

using EventList = EventDatabase;

// The object id in decimal, ready to paste into SQL.
std::string oidText(dbReference<Customer> ref) { return std::to_string(ref.getOid()); }

// The SQL value of 00:00 of a day in the stamp of event dates (days since
// 30 December 1899), computed by SQLite's own calendar.
std::string dayStamp(const char* isoDay) {
  // julianday differences are fractional days, so 00:00 of a day gives a whole number, and one day
  // after the base day gives 1.0. Comparing transDate_stamp with it for equality also checks that
  // the time of day was stored as midnight.
  return "(julianday('" + std::string(isoDay) + "') - julianday('1899-12-30'))";
}

// The SQL value of a reminder's day: 00:00 UTC of the day in seconds since
// 1970, whatever the local time zone.
std::string reminderDay(const char* isoDay) {
  // strftime('%s') reads a bare day as UTC midnight, so the expected value does not depend on the
  // machine's time zone.
  return "CAST(strftime('%s', '" + std::string(isoDay) + "') AS INTEGER)";
}

// Reads one column from top to bottom so it can be compared as a vector.
std::vector<std::string> gridColumn(const platform::StringGrid& grid, int column) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid.rowCount(); ++row) cells.push_back(grid.cell(row, column));
  return cells;
}

// Two inserts through the list, each answered by the next editor step, then each row reopened,
// which uses the third and fourth editor steps. What the windows stored is then checked with SQL.
TEST_F(EventList, InsertedEventsReadBackWithAndWithoutReminder) {
  const dbReference<Customer> customer = addCustomer(7, "东方贸易有限公司", "陈大文", 10);
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    EXPECT_EQ(list.windowTitle(), QStringLiteral("事项表"));
    EXPECT_EQ(list.id->text(), QStringLiteral("7"));
    EXPECT_EQ(list.name->text(), QStringLiteral("东方贸易有限公司"));
    EXPECT_EQ(list.person->text(), QStringLiteral("陈大文"));
    EXPECT_EQ(list.grid->rowCount(), 0);
    // Only a shared database has other workstations to follow.
    EXPECT_EQ(list.followTimer != nullptr, briskoDatabase().isShared());
    list.insertAction->trigger();
    list.insertAction->trigger();
    // The rows are in date order and show the status words for the indexes chosen in the editor.
    EXPECT_EQ(gridColumn(*list.grid, 0), (std::vector<std::string>{platform::fromUi(shortDateText(QDate(2024, 5, 5))),
                                                                    platform::fromUi(shortDateText(QDate(2024, 5, 6)))}));
    EXPECT_EQ(gridColumn(*list.grid, 1), (std::vector<std::string>{gb("处理中"), gb("特别")}));
    // The quotes in the second title check that apostrophes and double quotes are stored and read
    // back intact.
    EXPECT_EQ(gridColumn(*list.grid, 2), (std::vector<std::string>{gb("报价"), gb("O'Brien 的\"订单\"")}));
    // Selecting each row in turn and choosing update opens the editor on that row, in grid order.
    for (int row : {0, 1}) {
      list.grid->selectRows({row});
      list.updateAction->trigger();
    }
    list.exitAction->trigger();
  });
  script.editorSteps.push_back([](TEventForm& editor) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("事项"));
    EXPECT_EQ(editor.name->text(), QStringLiteral("东方贸易有限公司"));
    EXPECT_FALSE(editor.alertDate->isVisibleTo(&editor));
    editor.status->setItemIndex(1);
    editor.transDate->setSelectedDate(QDate(2024, 5, 5));
    editor.title->setText(QStringLiteral("报价"));
    editor.description->setPlainText(QStringLiteral("第一行\n第二行"));
    editor.alert->click();
    EXPECT_TRUE(editor.alertDate->isVisibleTo(&editor));
    editor.alertDate->setDate(QDate(2024, 6, 1));
    editor.savelAction->trigger();
  });
  script.editorSteps.push_back([](TEventForm& editor) {
    editor.status->setItemIndex(3);
    editor.transDate->setSelectedDate(QDate(2024, 5, 6));
    editor.title->setText(QStringLiteral("O'Brien 的\"订单\""));
    editor.alert->click();
    // Ticking and then clearing the box must store no reminder, not the date that was shown.
    editor.alert->click();  // ticked and cleared again: no reminder
    editor.savelAction->trigger();
  });
  // Reopened: the first with its reminder, the second without.
  script.editorSteps.push_back([](TEventForm& editor) {
    EXPECT_EQ(editor.status->itemIndex(), 1);
    EXPECT_EQ(editor.transDate->selectedDate(), QDate(2024, 5, 5));
    EXPECT_EQ(editor.title->text(), QStringLiteral("报价"));
    EXPECT_EQ(editor.description->toPlainText(), QStringLiteral("第一行\n第二行"));
    // A reopened description puts its caret at the start of the text.
    EXPECT_EQ(editor.description->textCursor().position(), 0);
    EXPECT_TRUE(editor.alert->isChecked());
    EXPECT_TRUE(editor.alertDate->isVisibleTo(&editor));
    EXPECT_EQ(editor.alertDate->date(), QDate(2024, 6, 1));
    editor.exitAction->trigger();
  });
  script.editorSteps.push_back([](TEventForm& editor) {
    EXPECT_EQ(editor.status->itemIndex(), 3);
    EXPECT_FALSE(editor.alert->isChecked());
    EXPECT_FALSE(editor.alertDate->isVisibleTo(&editor));
    editor.exitAction->trigger();
  });
  showCustomerEvents(db(), {customer.getOid()}, nullptr);
  // All four editor steps must have been used, so each insert and each reopen really opened an
  // editor.
  EXPECT_TRUE(script.editorSteps.empty());

  const std::string owner = " AND customer=" + oidText(customer);
  EXPECT_EQ(sql("SELECT count(*) FROM Event WHERE 1" + owner), 2);
  // The day at 00:00, the reminder as its day.
  EXPECT_EQ(sql("SELECT count(*) FROM Event WHERE status=1 AND transDate_stamp=" + dayStamp("2024-05-05") +
                " AND alertDate_stamp=" + reminderDay("2024-06-01") + owner),
            1);
  // alertDate_stamp 0 is how a missing reminder is stored.
  EXPECT_EQ(sql("SELECT count(*) FROM Event WHERE status=3 AND transDate_stamp=" + dayStamp("2024-05-06") +
                " AND alertDate_stamp=0" + owner),
            1);
  EXPECT_TRUE(script.messages.empty());
}

TEST_F(EventList, ChangeAndDeleteKeepTheOtherEventsInOrder) {
  const dbReference<Customer> customer = addCustomer(3, "北方五金", "李四");
  addEvent(customer, QDate(2024, 5, 1), 0, "甲");
  addEvent(customer, QDate(2024, 5, 2), 0, "乙", "", QDate(2024, 7, 1));
  addEvent(customer, QDate(2024, 5, 3), 0, "丙");
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    // Nothing selected, or the title row: nothing happens.
    list.updateAction->trigger();
    list.deleteAction->trigger();
    // Row -1 is the title row, which opens nothing.
    list.gridDblClick(-1, 0);
    // Only the list window itself has been shown, and no question has been asked.
    EXPECT_TRUE(script.shown.size() == 1 && script.questions.empty());

    list.grid->selectRows({1});
    // This uses the first editor step, which changes the title and then leaves without saving.
    list.updateAction->trigger();  // cancelled: unchanged
    list.gridDblClick(1, 2);       // changed
    // The changed event now falls after the third one, yet its row keeps its place in the grid.
    EXPECT_EQ(gridColumn(*list.grid, 2), (std::vector<std::string>{gb("甲"), gb("乙二"), gb("丙")}));
    EXPECT_EQ(list.grid->cell(1, 1), gb("完成"));

    list.grid->selectRows({1});
    list.deleteAction->trigger();  // answered no
    EXPECT_EQ(list.grid->rowCount(), 3);
    list.grid->selectRows({1});
    list.deleteAction->trigger();  // answered yes
    EXPECT_EQ(gridColumn(*list.grid, 2), (std::vector<std::string>{gb("甲"), gb("丙")}));
    list.exitAction->trigger();
  });
  script.editorSteps.push_back([](TEventForm& editor) {
    editor.title->setText(QStringLiteral("不会储存"));
    editor.exitAction->trigger();
  });
  script.editorSteps.push_back([](TEventForm& editor) {
    EXPECT_EQ(editor.title->text(), QStringLiteral("乙"));
    editor.title->setText(QStringLiteral("乙二"));
    editor.status->setItemIndex(2);
    editor.transDate->setSelectedDate(QDate(2024, 5, 10));
    editor.savelAction->trigger();
  });
  // The first delete question is answered no and the second yes.
  script.answers = {false, true};
  showCustomerEvents(db(), {customer.getOid()}, nullptr);

  // Both questions name the event by its new date, so they are built from the changed row.
  const QString question = QStringLiteral("删除") + shortDateText(QDate(2024, 5, 10)) + QStringLiteral("的事项吗?");
  EXPECT_EQ(script.questions, (std::vector<QString>{question, question}));
  // Two rows remain, and none on the changed day, because the deleted event was the changed one.
  EXPECT_EQ(sql("SELECT count(*) FROM Event"), 2);
  EXPECT_EQ(sql("SELECT count(*) FROM Event WHERE transDate_stamp=" + dayStamp("2024-05-10")), 0);
}

// Each case gives the stored points, the text typed (or none), how the window is closed, the text
// first shown, the points expected afterwards, and whether the entry is refused. Points are shown
// with two decimals, but untouched points keep their full value. Surrounding spaces are trimmed.
// Text that is not a number gives one message, keeps the window from emitting finished, and leaves
// the stored points unchanged.
TEST_F(EventList, PointsAreStoredHoweverTheWindowCloses) {
  struct Case {
    const char* label;
    double stored;
    const char* typed;  // null: left as shown
    std::function<void(TEventListForm&)> close;
    const char* shown;
    double expected;
    bool refused;
  } cases[] = {
      {"untouched, exit", 1234.567, nullptr, [](TEventListForm& l) { l.exitAction->trigger(); }, "1234.57", 1234.567,
       false},
      {"typed, Esc key", 3, "12.5",
       [](TEventListForm& l) {
         // The window has to be shown and active for the Esc key to reach it.
         l.show();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
         QTest::keyClick(&l, Qt::Key_Escape);
       },
       "3.00", 12.5, false},
      {"typed, close box", 3, "  -7.25 ", [](TEventListForm& l) {
         l.show();
         l.close();
       }, "3.00", -7.25, false},
      {"not a number", 3, "12,5x", [](TEventListForm& l) { l.exitAction->trigger(); }, "3.00", 3, true},
  };
  // Each case uses a new customer id, so each SQL read targets only that case's row.
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const dbReference<Customer> customer = addCustomer(id++, "客户", "", c.stored);
    WindowScript script;
    bool closed = false;
    script.listSteps.push_back([&](TEventListForm& list) {
      // finished is emitted however the dialog closes, so closed records whether it actually
      // closed.
      QObject::connect(&list, &QDialog::finished, [&] { closed = true; });
      EXPECT_EQ(list.mark->text(), QString::fromLatin1(c.shown));
      if (c.typed) list.mark->setText(QString::fromUtf8(c.typed));
      c.close(list);
    });
    showCustomerEvents(db(), {customer.getOid()}, nullptr);
    EXPECT_EQ(closed, !c.refused);
    EXPECT_EQ(script.messages.size(), c.refused ? 1u : 0u);
    EXPECT_EQ(sqlReal("SELECT mark FROM Customer WHERE oid=" + oidText(customer)), c.expected);
  }
}

// Statuses 0 to 3 have words; 7 and -1 show an empty cell.
TEST_F(EventList, StatusWordsAndNoSelection) {
  const dbReference<Customer> customer = addCustomer(1, "客户");
  for (int status : {0, 1, 2, 3, 7, -1}) addEvent(customer, QDate(2024, 1, 1), status, "t");
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    EXPECT_EQ(gridColumn(*list.grid, 1),
              (std::vector<std::string>{gb("要求"), gb("处理中"), gb("完成"), gb("特别"), "", ""}));
    list.exitAction->trigger();
  });
  showCustomerEvents(db(), {customer.getOid()}, nullptr);
  // An empty selection opens no list and gives exactly one message.
  showCustomerEvents(db(), {}, nullptr);
  EXPECT_EQ(script.messages, (std::vector<QString>{QStringLiteral("请先选择资料.")}));
}

// The list is printed first, then row 0 is opened and the editor is printed. The preview steps are
// used in that order, so the list's page goes to list.pdf and the editor's page to editor.pdf.
TEST_F(EventList, PrintedWindowsShowTheirTextButNotTheirButtons) {
  const dbReference<Customer> customer = addCustomer(9, "南山电器行", "王五");
  addEvent(customer, QDate(2024, 3, 8), 1, "年度合约续期", "第一行内容\n第二行内容", QDate(2024, 4, 1));
  const QString listPdf = QString::fromStdString(folder.file("list.pdf"));
  const QString editorPdf = QString::fromStdString(folder.file("editor.pdf"));
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    list.printAction->trigger();
    list.grid->selectRows({0});
    list.updateAction->trigger();
    list.exitAction->trigger();
  });
  script.editorSteps.push_back([](TEventForm& editor) {
    editor.printAction->trigger();
    editor.exitAction->trigger();
  });
  script.previewSteps.push_back([&](TPrintPreviewForm& preview) {
    printtest::printWithButton(preview, preview.printButton, listPdf);
  });
  script.previewSteps.push_back([&](TPrintPreviewForm& preview) {
    printtest::printWithButton(preview, preview.printButton, editorPdf);
  });
  showCustomerEvents(db(), {customer.getOid()}, nullptr);

  const QString list = pdfText(listPdf);
  for (const char* text : {"南山电器行", "王五", "年度合约续期", "第一行内容", "日期", "积分:"}) {
    EXPECT_TRUE(list.contains(QString::fromUtf8(text))) << text << " in\n" << list.toStdString();
  }
  // A button caption from the list window must not appear on the printed page.
  EXPECT_FALSE(list.contains(QStringLiteral("加入 F2")));
  const QString editor = pdfText(editorPdf);
  for (const char* text : {"南山电器行", "年度合约续期", "第一行内容", "第二行内容", "需要提示:"}) {
    EXPECT_TRUE(editor.contains(QString::fromUtf8(text))) << text << " in\n" << editor.toStdString();
  }
  // Neither the status choices nor the calendar nor the buttons are drawn.
  for (const char* text : {"处理中", "储存 F4"}) EXPECT_FALSE(editor.contains(QString::fromUtf8(text))) << text;
}

}  // namespace
