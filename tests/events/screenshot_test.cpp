// Pictures of the event windows with real-looking data, for a person to look
// at. Runs only when BRISKO_SCREENSHOT_DIR names the folder to write into,
// for example under a real X server:
//   BRISKO_SCREENSHOT_DIR=/tmp/shots xvfb-run -a env QT_QPA_PLATFORM=xcb \
//     test_events --gtest_filter=Screenshot.*
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <cstdlib>

#include "event_fixture.h"
#include "events/alert_form.h"
#include "events/event_form.h"
#include "events/event_list_form.h"
#include "events/event_report_form.h"
#include "events/event_search_form.h"
#include "platform/fonts.h"
#include "platform/radio_group.h"
#include "platform/string_grid.h"

namespace {

using Screenshot = EventDatabase;

// Shows the window and lets Qt handle the events this queues, so the window is laid out and
// painted before grab() copies it. A failed save fails the test and names the file.
void save(QWidget& window, const QString& file) {
  window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
}

TEST_F(Screenshot, EventWindows) {
  const char* folderName = std::getenv("BRISKO_SCREENSHOT_DIR");
  // Without the variable the test is skipped rather than failed, so ordinary runs write no
  // pictures.
  if (!folderName) GTEST_SKIP() << "set BRISKO_SCREENSHOT_DIR to the folder to write the pictures into";
  platform::installFontSubstitutions();
  const QString dir = QString::fromLocal8Bit(folderName) + QLatin1Char('/');
  // A fixed date keeps the pictures the same on every run. Two of the events below also take it as
  // their last argument.
  const QDate today(2024, 5, 12);

  const auto east = addCustomer(1024, "东方贸易有限公司", "陈大文", 1280.5, 5, 12);
  addEvent(east, QDate(2024, 3, 4), 2, "春季报价", "按去年价格加 5%, 已传真给陈先生.");
  addEvent(east, QDate(2024, 4, 18), 1, "仓库漏水维修", "约好星期五上午派两位师傅.", today);
  addEvent(east, QDate(2024, 5, 2), 0, "要求样品", "新款茶具样品三套, 月底前寄出.");
  addEvent(east, QDate(2024, 5, 9), 3, "周年酒会", "经理亲自出席, 送花篮.", QDate(2024, 6, 1));
  const auto north = addCustomer(1025, "北方五金行", "李志强", 320, 8, 3);
  addEvent(north, QDate(2024, 4, 29), 1, "更换门锁", "三楼办公室, 共 12 把.", today);
  addEvent(north, QDate(2024, 5, 6), 2, "付款", "支票 No. 004518 已收.");
  const auto south = addCustomer(1026, "南山电器有限公司", "王美玲", 75, 5, 12);
  addEvent(south, QDate(2024, 5, 10), 0, "投诉", "冷气机噪音大, 要求上门检查.");

  WindowScript script;
  // The list step selects the second row and takes its picture. It then triggers update, during
  // which the editor step below takes the editor's picture and closes it. Exit then closes the
  // list.
  script.listSteps.push_back([&](TEventListForm& list) {
    list.grid->selectRows({1});
    save(list, dir + QStringLiteral("event-list.png"));
    list.updateAction->trigger();
    list.exitAction->trigger();
  });
  script.editorSteps.push_back([&](TEventForm& editor) {
    save(editor, dir + QStringLiteral("event-editor.png"));
    editor.exitAction->trigger();
  });
  // The script's steps run during this call, which shows the list for the one customer.
  showCustomerEvents(db(), {east.getOid()}, nullptr);

  TEventSearchForm search(nullptr, today);
  search.mm->click();
  search.status->setItemIndex(2);
  search.title->setText(QStringLiteral("维修"));
  save(search, dir + QStringLiteral("event-search.png"));

  TEventReportForm report(db(), nullptr, today);
  // The report searches over the chosen range with the fixed date, so its grid has rows before the
  // third one is selected.
  report.range->click();
  report.searchAction->trigger();
  report.grid->selectRows({2});
  save(report, dir + QStringLiteral("event-report.png"));

  TAlertForm alert;
  alert.collectReminders(db(), today);
  db().commit();
  save(alert, dir + QStringLiteral("alert.png"));
}

}  // namespace
