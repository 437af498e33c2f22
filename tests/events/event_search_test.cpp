// The main window's event search ("寻事") through the real windows: each
// control alone and together, checked against the same question asked in
// plain SQL over the database file.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QToolButton>

#include "app/customer_list_form.h"
#include "event_fixture.h"
#include "events/event_list_form.h"
#include "events/event_search_form.h"
#include "platform/radio_group.h"
#include "platform/string_grid.h"

namespace {

// The events of the customers, chosen for the edges: the first and last
// moment of a range, the same day in two years, quotes, a percent sign, an
// underscore, and a title whose bytes hold another character across two of
// its own.
class EventSearch : public EventDatabase {
 protected:
  // Customer 4 gets no event, so only the "所有" case can list it.
  void SetUp() override {
    EventDatabase::SetUp();
    const auto east = addCustomer(1, "东方贸易");
    addEvent(east, QDate(2024, 5, 5), 0, "报价单", "客户要求 O'Brien 报价");
    addEvent(east, QDate(2024, 6, 30), 2, "abc", "", QDate(), 23);
    const auto north = addCustomer(2, "北方五金");
    addEvent(north, QDate(2024, 5, 31), 1, "维修", "更换零件");
    addEvent(north, QDate(2023, 5, 5), 3, "旧事");
    const auto south = addCustomer(3, "南山电器");
    addEvent(south, QDate(2024, 7, 1), 2, "合约\"续期\"", "百分之50%折扣");
    addCustomer(4, "无事项公司");
    const auto west = addCustomer(5, "西湖茶行");
    addEvent(west, QDate(2024, 2, 29), 0, "O'Brien 来访");
    addEvent(west, QDate(2024, 3, 1), 1, "中文");
    addEvent(addCustomer(6, "下划线公司"), QDate(2022, 1, 1), 0, "a_b");
    addEvent(addCustomer(7, "字母公司"), QDate(2022, 1, 2), 0, "axb");
    db().close();  // the main window opens it
  }

  // The customers (row identifiers, in order) that have an event meeting
  // each of the SQL conditions over the event e.
  std::string expected(const std::vector<std::string>& eventConditions) {
    // Each condition gets its own EXISTS, so separate conditions may be met by different events of
    // one customer. Conditions joined in one string must hold for a single event. With no
    // conditions the WHERE is just "1" and every customer matches.
    std::string where = "1";
    for (const std::string& condition : eventConditions) {
      where += " AND EXISTS (SELECT 1 FROM Event e WHERE e.customer = c.oid AND (" + condition + "))";
    }
    return sqlText("SELECT ifnull(group_concat(oid, ','), '') FROM (SELECT c.oid FROM Customer c WHERE " + where +
                   " ORDER BY c.oid)");
  }
};

// SQL parts of an event's date, from SQLite's own calendar.
std::string part(const char* format) {
  // The CAST makes a zero-padded part such as '05' compare equal to the number 5.
  return "CAST(strftime('" + std::string(format) + "', e.transDate_stamp + 2415018.5) AS INTEGER)";
}
// Gives a midnight on the same scale as e.transDate_stamp, for range bounds.
std::string dayNumber(const char* isoDay) { return "(julianday('" + std::string(isoDay) + "') - 2415018.5)"; }
// instr over the raw bytes does no pattern matching, so % and _ are plain characters. It would
// also find 形 inside 中文, which is why that case expects nothing rather than calling contains.
std::string contains(const char* column, const char* utf8) {
  return "instr(CAST(e." + std::string(column) + " AS BLOB), " + sqlBytes(gb(utf8)) + ") > 0";
}

// Reads the id column of the customer list in screen order, joined like expected().
std::string listedOids(TCustomerListForm& window) {
  std::string oids;
  for (int row = 0; row < window.grid->rowCount(); ++row) {
    oids += (row ? "," : "") + window.grid->cell(row, TCustomerListForm::idColumn);
  }
  return oids;
}

// Each case queues a step that fills the search form and accepts it; the search button then runs
// that step in the real dialog, and the customer list is compared with expected().
TEST_F(EventSearch, EachControlAloneAndTogetherFindsWhatSqlFinds) {
  using Form = TEventSearchForm;
  struct Case {
    const char* label;
    std::function<void(Form&)> fill;
    std::vector<std::string> sql;  // empty: no customer may be found
  };
  // May in any year, reused by several cases.
  const std::string may = part("%m") + " = 5";
  const std::vector<Case> cases = {
      {"所有", [](Form&) {}, {"1"}},
      {"day, month, year",
       [](Form& f) {
         // Only 东方贸易 matches: 北方五金's 5 May event is in 2023.
         f.dmy->click();
         f.transDate->setDate(QDate(2024, 5, 5));
       },
       {part("%d") + " = 5 AND " + may + " AND " + part("%Y") + " = 2024"}},
      {"day and month, any year",
       [](Form& f) {
         // The month is typed with spaces around it and must still count as 5. Both 2024-05-05 and
         // 2023-05-05 match, giving customers 1 and 2.
         f.dm->click();
         f.day->setText(QStringLiteral("5"));
         f.month->setText(QStringLiteral(" 5 "));
       },
       {part("%d") + " = 5 AND " + may}},
      {"31 February", [](Form& f) {
         // 31 February is accepted as input (no message, as checked after the loop), but no event
         // can match it.
         f.dm->click();
         f.day->setText(QStringLiteral("31"));
         f.month->setText(QStringLiteral("2"));
       }, {}},
      {"month only",
       [](Form& f) {
         f.mm->click();
         f.monthOnly->setText(QStringLiteral("5"));
       },
       {may}},
      {"range with an event on each edge",
       [](Form& f) {
         // Both ends are included: 北方五金's 31 May and 东方贸易's 30 June each lie on an edge.
         f.range->click();
         f.from->setDate(QDate(2024, 5, 31));
         f.to->setDate(QDate(2024, 6, 30));
       },
       {"e.transDate_stamp >= " + dayNumber("2024-05-31") + " AND e.transDate_stamp < " + dayNumber("2024-07-01")}},
      {"range between the edges",
       [](Form& f) {
         f.range->click();
         f.from->setDate(QDate(2024, 6, 1));
         f.to->setDate(QDate(2024, 6, 29));
       },
       {}},
      {"status alone", [](Form& f) { f.status->setItemIndex(3); }, {"e.status = 2"}},
      {"month and status hold for one event",
       [](Form& f) {
         // Item index 1 is paired with status 0. 北方五金's May events have statuses 1 and 3, so only
         // 东方贸易's 5 May event meets both conditions.
         f.mm->click();
         f.monthOnly->setText(QStringLiteral("5"));
         f.status->setItemIndex(1);
       },
       {may + " AND e.status = 0"}},
      {"title with a quote", [](Form& f) { f.title->setText(QStringLiteral("O'Brien")); },
       {contains("title", "O'Brien")}},
      {"text with a quote and Chinese", [](Form& f) { f.description->setText(QStringLiteral("O'Brien 报价")); },
       {contains("description", "O'Brien 报价")}},
      {"title with double quotes", [](Form& f) { f.title->setText(QStringLiteral("合约\"续")); },
       {contains("title", "合约\"续")}},
      // % and _ typed are the characters themselves, never wildcards.
      {"text with a percent sign", [](Form& f) { f.description->setText(QStringLiteral("50%")); },
       {contains("description", "50%")}},
      {"a percent sign alone", [](Form& f) { f.title->setText(QStringLiteral("%")); }, {}},
      {"a percent sign alone in the text", [](Form& f) { f.description->setText(QStringLiteral("%")); },
       {contains("description", "%")}},
      {"an underscore", [](Form& f) { f.title->setText(QStringLiteral("a_b")); }, {contains("title", "a_b")}},
      {"an underscore alone", [](Form& f) { f.title->setText(QStringLiteral("_")); }, {contains("title", "_")}},
      {"a backslash", [](Form& f) { f.title->setText(QStringLiteral("a\\_b")); }, {}},
      // 形 is the bytes D0 CE, which 中文 (D6 D0 CE C4) holds across its two characters.
      {"no match across characters", [](Form& f) { f.title->setText(QStringLiteral("形")); }, {}},
      {"date of one event, title of another",
       [](Form& f) {
         // 东方贸易 has the dated event and, separately, the "abc" event, so the two conditions are
         // met by two different events.
         f.dmy->click();
         f.transDate->setDate(QDate(2024, 5, 5));
         f.title->setText(QStringLiteral("abc"));
       },
       {part("%d") + " = 5 AND " + may + " AND " + part("%Y") + " = 2024", contains("title", "abc")}},
      {"... but not with status 完成 on the dated event",
       [](Form& f) {
         // The "abc" event has status 2, but the dated event has status 0. The empty result shows
         // that the status must hold on the event that matches the date.
         f.dmy->click();
         f.transDate->setDate(QDate(2024, 5, 5));
         f.title->setText(QStringLiteral("abc"));
         f.status->setItemIndex(3);
       },
       {}},
      {"nothing found", [](Form& f) { f.title->setText(QStringLiteral("不存在")); }, {}},
  };

  WindowScript script;
  TCustomerListForm window;
  window.show();
  // FormShow runs the window's start-up, which opens the database that SetUp closed.
  window.FormShow();
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The step captures the case by reference; it runs while this iteration's click is in
    // progress, so c is still live.
    script.searchSteps.push_back([&](Form& form) {
      c.fill(form);
      form.savelAction->trigger();
    });
    window.eventSearchButton->click();
    // An empty condition list is not passed to expected(), which would give every customer; it
    // means the list must be empty.
    const std::string wanted = c.sql.empty() ? std::string() : expected(c.sql);
    if (c.sql.empty()) EXPECT_EQ(window.grid->rowCount(), 0);
    EXPECT_EQ(listedOids(window), wanted);
    // After every search the count panel must show the number of rows now listed.
    EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: ") + QString::number(window.grid->rowCount()));
  }
  // No case, not even 31 February, may raise a message box.
  EXPECT_TRUE(script.messages.empty());
  // The sent column is filled as the list fill fills it.
  script.searchSteps.push_back([](Form& form) { form.savelAction->trigger(); });
  window.eventSearchButton->click();
  ASSERT_GT(window.grid->rowCount(), 0);
  EXPECT_EQ(window.grid->cell(0, TCustomerListForm::sentColumn), gb("否"));
}

// One dialog session makes two wrong entries in a row; each save must show its message and leave
// the dialog open.
TEST_F(EventSearch, WrongDayOrMonthKeepsTheWindowAndCancelKeepsTheList) {
  WindowScript script;
  TCustomerListForm window;
  window.show();
  window.FormShow();
  const std::string before = listedOids(window);
  const QString count = window.countPanel->text();
  bool stayed = false;
  script.searchSteps.push_back([&](TEventSearchForm& form) {
    // A day of "x" in day-and-month mode gives "日或月错误.".
    form.dm->click();
    form.day->setText(QStringLiteral("x"));
    form.savelAction->trigger();
    // "5.5" is not a whole month and gives "月错误.".
    form.mm->click();
    form.monthOnly->setText(QStringLiteral("5.5"));
    form.savelAction->trigger();
    // Read before exit, so it shows whether the failed saves had closed the dialog.
    stayed = form.result() != QDialog::Accepted;
    form.exitAction->trigger();
  });
  window.eventSearchButton->click();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(script.messages, (std::vector<QString>{QStringLiteral("日或月错误."), QStringLiteral("月错误.")}));
  // Cancelling must leave the list and its count as they were before the dialog opened.
  EXPECT_EQ(listedOids(window), before);
  EXPECT_EQ(window.countPanel->text(), count);
}

TEST(EventSearchForm, StartsOnTodayAndFillsTheDayAndMonthOfToday) {
  const QDate today(2024, 3, 9);
  // For 2024-03-09 the range opens on 2024-02-08, thirty days back, and ends today.
  TEventSearchForm form(nullptr, today);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("事项寻找"));
  EXPECT_TRUE(form.all->isChecked());
  EXPECT_EQ(form.status->itemIndex(), 0);
  EXPECT_EQ(form.transDate->date(), today);
  EXPECT_EQ(form.from->date(), QDate(2024, 2, 8));
  EXPECT_EQ(form.to->date(), today);
  // The day and month boxes already hold today's day and month when the month-only mode is chosen.
  form.mm->click();
  EXPECT_EQ(form.day->text(), QStringLiteral("9"));
  EXPECT_EQ(form.month->text(), QStringLiteral("3"));
  EXPECT_EQ(form.monthOnly->text(), QStringLiteral("3"));
}

}  // namespace

namespace {

TEST_F(EventSearch, TheMainWindowOpensTheSelectedCustomersEvents) {
  WindowScript script;
  TCustomerListForm window;
  window.show();
  window.FormShow();
  std::vector<QString> headers;
  auto record = [&](TEventListForm& list) {
    headers.push_back(list.name->text() + QLatin1Char('/') + QString::number(list.grid->rowCount()));
    list.exitAction->trigger();
  };
  // Two steps record the header and row count of each event list opened. The click with nothing
  // selected opens no list and uses no step.
  script.listSteps = {record, record};
  window.grid->clearRowSelection();
  window.eventsButton->click();  // nothing selected
  // With rows 1 and 4 selected, only the first one, 北方五金 with two events, is opened.
  window.grid->selectRows({1, 4});
  window.eventsButton->click();  // the first selected: 北方五金
  window.grid->selectRows({0});
  // The popup menu's "事项" item opens the selected row, 东方贸易, as the button does.
  for (QAction* item : window.popupMenu->actions()) {
    if (item->text() == QStringLiteral("事项")) item->trigger();
  }
  EXPECT_EQ(script.messages, (std::vector<QString>{QStringLiteral("请先选择资料.")}));
  EXPECT_EQ(headers, (std::vector<QString>{QStringLiteral("北方五金/2"), QStringLiteral("东方贸易/2")}));
}

}  // namespace
