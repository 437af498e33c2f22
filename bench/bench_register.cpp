// The cheque register over 100,000 cheques: the query and fill of the
// window (condition, select, the seven texts of every row, the grid) against
// the bare object-store select of the same rows in the same run, which it
// should not exceed by more than half; and the totals of all 100,000 rows
// selected, which should take under 50 ms.
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "cheques/cheque_report_form.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

namespace {

constexpr int kCheques = 100000;
constexpr int kRuns = 5;
// The filter runs from this day to 364 days after it, the same span of days the fill spreads
// cheques over, so the condition takes every row.
const QDate kFirstDay(2025, 1, 1);

std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

void fillDatabase() {
  vortlDatabase& database = briskoDatabase();
  std::vector<dbReference<ChequeSetup>> setups;
  // Three cheque setups, and each cheque takes one of them in turn by k % 3.
  for (const char* name : {"怠行", "汇丰", "中银"}) {
    ChequeSetup setup;
    setup.name = gb(name);
    setups.push_back(database.insert(setup));
  }
  const char* payees[] = {"东方贸易有限公司", "大华电子", "李氏建筑工程", "新界物流", "Peter Chan"};
  const char* descriptions[] = {"租金", "货款", "订金", "", "维修费用"};
  for (int k = 0; k < kCheques; ++k) {
    Cheque cheque;
    cheque.setup = setups[static_cast<std::size_t>(k % 3)];
    // Since 37 and 365 share no factor, every 365 consecutive cheques land once on each day of the
    // span; the time of day steps by 3571 seconds, so k = 10 gives day 5 at 35710 s, which is
    // 09:55:10.
    const QDateTime when(kFirstDay.addDays((k * 37) % 365), QTime(0, 0).addSecs((k * 3571) % 86400));
    cheque.transDate = dbDateTime(when.toSecsSinceEpoch());
    cheque.chequeNo = std::to_string(100000 + k);
    cheque.customerName = gb(payees[k % 5]) + std::to_string(k % 977);
    cheque.description = gb(descriptions[k % 5]);
    // Amounts run from 10.00 to 10009.99; for k = 1000, 1337000 % 1000000 = 337000, which gives
    // 3370.00 and then 3380.00.
    cheque.amount = 10 + (k * 1337 % 1000000) / 100.0;
    database.insert(cheque);
  }
  database.commit();
}

// Runs the work kRuns times and returns the middle time after sorting (index 2 of 5), so one slow
// run does not move the result.
double milliseconds(const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TempFolder folder;
  WorkingDirectory here(folder.path());
  // If the open or the schema upgrade fails, the program stops with 1 before any rows are written.
  if (openBriskoDatabase() != BriskoOpenStatus::Ok || !upgradeSchema(briskoDatabase())) return 1;
  fillDatabase();

  RegisterFilter filter;
  filter.from = kFirstDay;
  filter.to = kFirstDay.addDays(364);
  const dbQuery condition = registerQuery(filter);

  int selected = 0;
  const double bare = milliseconds([&] {
    dbCursor<Cheque> cheques;
    selected = cheques.select(condition);
    // The commit is part of each timed run.
    briskoDatabase().commit();
  });

  TChequeReportForm form;
  // The form's date boxes get the same bounds as the bare query, so both timings cover the same
  // rows.
  form.fromDate->setDate(filter.from);
  form.toDate->setDate(filter.to);
  const double fill = milliseconds([&] { form.queryActionExecute(); });
  const double totals = milliseconds([&] {
    // Clearing first makes each of the five runs select every row from an empty selection, not
    // from the full selection the last run left.
    form.grid->clearRowSelection();
    form.selectAllActionExecute();
  });

  std::printf("cheques selected: %d, rows in the grid: %d\n", selected, form.grid->rowCount());
  std::printf("bare select:       %8.1f ms\n", bare);
  std::printf("query and fill:    %8.1f ms\n", fill);
  std::printf("totals of all:     %8.1f ms (goal under 50 ms)\n", totals);
  std::printf("%s, %s\n", form.count->text().toStdString().c_str(), form.amount->text().toStdString().c_str());
  std::printf("worst ratio: %.2f\n", fill / bare);
  briskoDatabase().close();
  return 0;
}
