// The main window's list fill over 100,000 customers, a third of them with
// a picture: from building the condition to the grid holding every row,
// with no filter and with a name filter (one that matches, and one whose
// bytes sit across two characters of every name and so matches nothing).
// The baseline is the bare object-store select of the same rows in the same
// run; the fill should cost at most half as much again, and under 300 ms for
// 100,000 rows.
// The list shows its first screen before the rest is read: start-up to a
// painted first screen with its count should stay under 500 ms and at most
// a fifth of a fill that reads every row before it shows one (the list as
// it was); a typed character's fill to its first screen under 100 ms; a
// fresh program with 100,000 rows listed under 120 MB resident.
// "清除" answered yes (every sent mark cleared, then the list refilled) is
// measured against the refill alone. The clearing itself (its one UPDATE and
// the commit) should stay under 500 ms for 100,000 rows and cost at most half
// as much again as the same UPDATE on a copy of the customer table without
// pictures, in the same file; that ratio counts in the worst ratio.
// Last, the same rows on a database of a throwaway PostgreSQL server over
// its Unix socket: the list filled with no filter there should cost at most
// twice the fill from the SQLite file, measured again right before it. That
// ratio has its own line and target and stays out of the worst ratio.
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "customers/customer_condition.h"
#include "customers/customer_rows.h"
#include "objstore/engine.h"
#include "app/customer_list_form.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/database_setting.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/postgres_server.h"
#include "support/temp_folder.h"

namespace {

constexpr int kCustomers = 100000;
constexpr int kRuns = 7;

std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

dbBytes pictureBytes() {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(20, 20, 120, 80, Qt::darkBlue);
  painter.end();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  dbBytes bytes;
  bytes.assign(reinterpret_cast<const signed char*>(jpeg.constData()),
               static_cast<std::size_t>(jpeg.size()));
  return bytes;
}

void fillDatabase() {
  vortlDatabase& database = briskoDatabase();
  std::vector<dbReference<Category>> categories;
  for (const char* name : {"批发", "零售", "政府", "学校", "新类别"}) {
    Category category;
    category.name = gb(name);
    categories.push_back(database.insert(category));
  }
  std::vector<dbReference<CustomerType>> types;
  for (const char* name : {"新种类", "长期", "短期"}) {
    CustomerType type;
    type.name = gb(name);
    types.push_back(database.insert(type));
  }
  const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
  const char* words[] = {"贸易", "电子", "科技", "食品", "建筑", "物流", "服装", "印刷"};
  const dbBytes picture = pictureBytes();
  std::mt19937 random(7);
  for (int i = 1; i <= kCustomers; ++i) {
    Customer customer;
    customer.id = i;
    customer.name = gb(surnames[random() % 10]) + gb(words[random() % 8]) + gb("有限公司") +
                    std::to_string(i);
    customer.person = gb(surnames[random() % 10]) + gb("先生");
    customer.telephone = "2" + std::to_string(1000000 + random() % 8999999);
    customer.mobile = "9" + std::to_string(1000000 + random() % 8999999);
    customer.fax = "3" + std::to_string(1000000 + random() % 8999999);
    customer.address1 = gb("香港九龙弥敦道") + std::to_string(random() % 500) + gb("号");
    customer.address2 = gb("大厦") + std::to_string(random() % 40) + gb("楼");
    customer.email = "c" + std::to_string(i) + "@example.com";
    customer.website = "www.c" + std::to_string(i) + ".example.com";
    customer.remark = gb("备注");
    customer.category = categories[random() % categories.size()];
    customer.type = types[random() % types.size()];
    customer.emailSent = random() % 2;
    if (i % 3 == 0) customer.card = picture;
    database.insert(customer);
  }
  database.commit();
}

double milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Measure {
  const char* name;
  double fill;
  double select;
  int rows;
};

// Runs the fill and the bare select of the same condition alternately.
Measure measure(const char* name, TCustomerListForm& window, const char* nameFilter) {
  window.name->setText(QString::fromUtf8(nameFilter));
  std::vector<double> fills, selects;
  int rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    fills.push_back(milliseconds([&] {
      window.fillList();
      window.grid->completeRows();
    }));
    rows = window.grid->rowCount();
    const std::string condition = window.queryText;
    selects.push_back(milliseconds([&] {
      dbCursor<Customer> customers(dbCursorViewOnly);
      if (customers.select(condition) != rows) std::fprintf(stderr, "row counts differ\n");
      briskoDatabase().commit();
    }));
  }
  return {name, median(fills), median(selects), rows};
}

// "清除" answered yes with every sent mark set: clears the marks of all
// customers and refills the list. Measured against the refill alone.
Measure measureClear(TCustomerListForm& window) {
  platform::ModalHookScope yes([](QDialog& dialog) { dialog.accept(); });
  std::vector<double> clears, fills;
  for (int run = 0; run < kRuns; ++run) {
    briskoDatabase().setFieldOfAll<Customer>("emailSent", 1);
    briskoDatabase().commit();
    clears.push_back(milliseconds([&] { window.clearButtonClick(); }));
    fills.push_back(milliseconds([&] {
      window.fillList();
      window.grid->completeRows();
    }));
  }
  return {"clear", median(clears), median(fills), window.grid->rowCount()};
}

// Every row read before any is shown: the whole selection written into
// the grid at once.
double wholeFillBeforeShowing(TCustomerListForm& window) {
  std::vector<double> fills;
  for (int run = 0; run < kRuns; ++run) {
    fills.push_back(milliseconds([&] {
      window.grid->setTable(selectCustomerRows(buildCustomerCondition(CustomerFilters())));
      briskoDatabase().commit();
    }));
  }
  return median(fills);
}

// A new main window from its construction to its first screen painted, the
// count shown: the start-up sequence and the first piece of the fill.
double startToFirstScreen(QApplication& application) {
  std::vector<double> starts;
  for (int run = 0; run < kRuns; ++run) {
    briskoDatabase().close();
    std::unique_ptr<TCustomerListForm> window;
    starts.push_back(milliseconds([&] {
      window = std::make_unique<TCustomerListForm>();
      window->resize(1280, 800);
      window->show();
      window->FormShow();
      window->grid->viewport()->repaint();
    }));
    if (window->countPanel->text() != QStringLiteral("资料数目: %1").arg(kCustomers))
      std::fprintf(stderr, "the count was not shown with the first screen\n");
    application.processEvents();
    window->closing = true;
  }
  return median(starts);
}

// One character more in the name box, from its fill (after the typing
// pause) to the new list's first screen painted.
double typedCharacterToFirstScreen(TCustomerListForm& window) {
  std::vector<double> typed;
  const QString texts[] = {QStringLiteral("王"), QStringLiteral("王贸"), QStringLiteral("王贸易"),
                           QStringLiteral("李"), QStringLiteral("李电"), QStringLiteral("李电子"), QStringLiteral("张")};
  for (const QString& text : texts) {
    window.name->setText(text);
    typed.push_back(milliseconds([&] {
      window.fillList();
      window.grid->viewport()->repaint();
    }));
  }
  return median(typed);
}

// Resident memory of the process in megabytes.
double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// The memory a user's program holds with every customer listed: this
// benchmark started again as a fresh process on the database in `folder`
// (the child below), so nothing that building the database left in this
// process counts. Returns the child's resident megabytes, 0 on failure.
double listedMemoryOfAFreshProgram(const std::string& folder) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--listed-memory"), QString::fromStdString(folder)});
  if (!child.waitForFinished(300000) || child.exitCode() != 0) {
    std::fprintf(stderr, "bench_list_fill: the fresh process failed: %s\n", child.readAllStandardError().constData());
    return 0;
  }
  return child.readAllStandardOutput().trimmed().toDouble();
}

// The child: opens the database in the working folder as the program does,
// shows the main window, lists every customer, and prints its resident
// megabytes.
int printListedMemory(QApplication& application) {
  TCustomerListForm window;
  window.resize(1280, 800);
  window.show();
  window.FormShow();
  application.processEvents();
  window.grid->completeRows();
  if (window.grid->rowCount() != kCustomers) {
    std::fprintf(stderr, "listed %d rows\n", window.grid->rowCount());
    return 1;
  }
  std::printf("%.1f\n", residentMegabytes());
  briskoDatabase().close();
  return 0;
}

// Runs `sql` (no rows) on the database's own connection; false on failure.
bool runStatement(const std::string& sql) {
  dbDatabase& database = briskoDatabase();
  if (!database.beginAccess()) return false;
  dbStatement* statement = database.prepare(sql);
  if (!statement) return false;
  const bool done = statement->step() == dbStatement::Step::Done;
  statement->reset();
  return done;
}

// The clearing alone, the statement "清除" runs with its commit, against the
// same UPDATE on a copy of the customer table that holds no picture column,
// committed alike, alternately. Every mark is set again before each run.
Measure measureClearing() {
  dbDatabase& database = briskoDatabase();
  std::vector<std::string> columns;
  database.beginAccess();
  database.engine()->columnsOf("Customer", columns);
  std::string list;
  for (const std::string& column : columns) {
    if (column == "card") continue;
    list += (list.empty() ? "" : ", ") + ("\"" + column + "\"");
  }
  if (!runStatement("DROP TABLE IF EXISTS \"CustomerWithoutPictures\"") ||
      !runStatement("CREATE TABLE \"CustomerWithoutPictures\" AS SELECT " + list + " FROM \"Customer\"") ||
      !database.commit()) {
    std::fprintf(stderr, "bench_list_fill: cannot copy the customer table: %s\n", database.lastError().c_str());
  }
  std::vector<double> clears, copies;
  for (int run = 0; run < kRuns; ++run) {
    database.setFieldOfAll<Customer>("emailSent", 1);
    runStatement("UPDATE \"CustomerWithoutPictures\" SET \"emailSent\" = 1");
    database.commit();
    clears.push_back(milliseconds([&] {
      if (database.setFieldOfAll<Customer>("emailSent", 0) != kCustomers || !database.commit()) {
        std::fprintf(stderr, "bench_list_fill: the clearing failed\n");
      }
    }));
    copies.push_back(milliseconds([&] {
      if (!runStatement("UPDATE \"CustomerWithoutPictures\" SET \"emailSent\" = 0 WHERE \"emailSent\" IS DISTINCT FROM 0") ||
          !database.commit()) {
        std::fprintf(stderr, "bench_list_fill: the copy's update failed\n");
      }
    }));
  }
  return {"clearing", median(clears), median(copies), kCustomers};
}

// The list of a new main window filled with no filter, its database opened
// as at start-up from the location set.
Measure fillOfNewWindow(const char* name) {
  TCustomerListForm window;
  window.resize(1280, 800);
  window.show();
  window.FormShow();
  const Measure fill = measure(name, window, "");
  window.closing = true;
  return fill;
}

// The same customers on a fresh database of the throwaway server; then the
// list filled with no filter from the file and from the server, one right
// after the other so that both see the same machine. False when there is
// no server.
bool measureServerFill(Measure& file, Measure& server, double& building) {
  PostgresServer* postgres = PostgresServer::shared();
  const std::string location = postgres ? postgres->freshDatabase() : std::string();
  if (location.empty()) {
    std::printf("server fill: no PostgreSQL server (%s)\n", PostgresServer::why().c_str());
    return false;
  }
  briskoDatabase().close();
  setBriskoDatabaseLocation(location);
  if (openBriskoDatabase() != BriskoOpenStatus::Ok || !upgradeSchema(briskoDatabase()) ||
      !briskoDatabase().commit()) {
    std::fprintf(stderr, "bench_list_fill: the server database does not open: %s\n",
                 briskoDatabase().lastError().c_str());
    setBriskoDatabaseLocation("");
    return false;
  }
  building = milliseconds(fillDatabase);
  briskoDatabase().close();
  setBriskoDatabaseLocation("");
  file = fillOfNewWindow("file");
  briskoDatabase().close();
  setBriskoDatabaseLocation(location);
  server = fillOfNewWindow("server");
  briskoDatabase().close();
  setBriskoDatabaseLocation("");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::ModalHookScope noDialogs([](QDialog&) {});
  if (argc == 3 && std::string(argv[1]) == "--listed-memory") {
    WorkingDirectory here(argv[2]);
    return printListedMemory(application);
  }
  TempFolder folder;
  WorkingDirectory here(folder.path());

  if (openBriskoDatabase() != BriskoOpenStatus::Ok) {
    std::fprintf(stderr, "bench_list_fill: the database does not open\n");
    return 1;
  }
  upgradeSchema(briskoDatabase());
  const double building = milliseconds(fillDatabase);
  briskoDatabase().close();
  std::printf("customers: %d (a third with pictures), inserted in %.0f ms\n", kCustomers, building);

  const double freshMemory = listedMemoryOfAFreshProgram(folder.path());
  TCustomerListForm window;
  window.resize(1280, 800);
  window.show();
  window.FormShow();
  application.processEvents();

  const Measure measures[] = {
      measure("no filter", window, ""),
      measure("name filter", window, "贸易"),
      measure("name inside", window, "邢"),  // bytes inside every 有限公司
  };
  window.grid->completeRows();
  const double firstScreen = milliseconds([&] { window.fillList(); });
  const double whole = wholeFillBeforeShowing(window);
  const double typed = typedCharacterToFirstScreen(window);
  window.name->clear();
  double worst = 0;
  const Measure clear = measureClear(window);
  std::printf("%-12s rows %6d  clear and refill %6.1f ms  refill %7.1f ms\n", clear.name, clear.rows, clear.fill,
              clear.select);
  const Measure clearing = measureClearing();
  worst = clearing.fill / clearing.select;
  std::printf("%-12s rows %6d  清除 %6.1f ms%s  same UPDATE without pictures %6.1f ms  ratio %.2f\n", clearing.name,
              clearing.rows, clearing.fill, clearing.fill >= 500 ? "  (over 500 ms)" : "", clearing.select, worst);
  for (const Measure& m : measures) {
    const double ratio = m.fill / m.select;
    worst = std::max(worst, ratio);
    std::printf("%-12s rows %6d  fill %7.1f ms  select %7.1f ms  ratio %.2f%s\n", m.name, m.rows,
                m.fill, m.select, ratio, m.rows == kCustomers && m.fill >= 300 ? "  (over 300 ms)" : "");
  }
  const double start = startToFirstScreen(application);
  std::printf("start to first screen %.1f ms%s  every row before showing %.1f ms  first screen ratio %.2f%s\n",
              start, start >= 500 ? "  (over 500 ms)" : "", whole, start / whole,
              start / whole > 0.2 ? "  (over 0.20)" : "");
  std::printf("refill to first screen (no filter) %.1f ms\n", firstScreen);
  std::printf("typed character to first screen %.1f ms median%s\n", typed, typed >= 100 ? "  (over 100 ms)" : "");
  std::printf("resident with %d rows listed, a fresh program: %.0f MB%s\n", kCustomers, freshMemory,
              freshMemory >= 120 || freshMemory == 0 ? "  (over 120 MB)" : "");
  Measure file{}, server{};
  double serverBuilding = 0;
  if (measureServerFill(file, server, serverBuilding)) {
    const double ratio = server.fill / file.fill;
    std::printf("server: %d customers inserted in %.0f ms over the Unix socket\n", kCustomers, serverBuilding);
    std::printf("%-12s rows %6d  fill %7.1f ms  select %7.1f ms\n", file.name, file.rows, file.fill, file.select);
    std::printf("%-12s rows %6d  fill %7.1f ms  select %7.1f ms  server/file fill %.2f%s\n", server.name,
                server.rows, server.fill, server.select, ratio, ratio > 2 ? "  (over 2.00)" : "");
  }
  briskoDatabase().close();
  std::printf("worst ratio: %.2f\n", worst);
  return 0;
}
