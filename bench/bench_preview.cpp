// The main window's "列印" over 100,000 customers: the time from the
// command to the preview showing its first page, and the preview's peak
// memory, against the list fill of the same rows in the same run (the
// time to the first page should be at most twice the fill); then printing
// every page to PDF, with its time, its peak memory and the page count
// pdfinfo reads from the file.
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/customer_list_form.h"
#include "exchange/list_printing.h"
#include "exchange/print_preview_form.h"
#include "platform/modal.h"
#include "platform/preview_widget.h"
#include "platform/print_output.h"
#include "platform/printers.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

namespace {

constexpr int kCustomers = 100000;
constexpr int kRuns = 5;

std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

void fillDatabase() {
  vortlDatabase& database = briskoDatabase();
  const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
  const char* words[] = {"贸易", "电子", "科技", "食品", "建筑", "物流", "服装", "印刷"};
  std::mt19937 random(11);
  for (int i = 1; i <= kCustomers; ++i) {
    Customer customer;
    customer.id = i;
    customer.name = gb(surnames[random() % 10]) + gb(words[random() % 8]) + gb("有限公司") + std::to_string(i);
    customer.person = gb(surnames[random() % 10]) + gb("先生");
    customer.telephone = "2" + std::to_string(1000000 + random() % 8999999);
    customer.fax = "3" + std::to_string(1000000 + random() % 8999999);
    customer.address1 = gb("香港九龙弥敦道") + std::to_string(random() % 500) + gb("号");
    customer.email = "c" + std::to_string(i) + "@example.com";
    customer.remark = gb("备注");
    database.insert(customer);
  }
  database.commit();
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
  return 0;
}

// Starts a new peak: the peak resident size becomes the present one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(120000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
  auto match = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TempFolder folder;
  WorkingDirectory here(folder.path());
  platform::ModalHookScope noDialogs([](QDialog&) {});

  if (openBriskoDatabase() != BriskoOpenStatus::Ok) {
    std::fprintf(stderr, "bench_preview: the database does not open\n");
    return 1;
  }
  upgradeSchema(briskoDatabase());
  fillDatabase();
  briskoDatabase().close();

  TCustomerListForm window;
  window.resize(1280, 800);
  window.show();
  window.FormShow();
  application.processEvents();

  std::vector<double> fills, firstPages;
  double previewPeak = 0;
  int pages = 0;
  for (int run = 0; run < kRuns; ++run) {
    // The list's fill shows its first screen and reads the rest between
    // events; every row read is what printing needs, so the fill counts
    // until the last row.
    auto start = std::chrono::steady_clock::now();
    window.fillList();
    window.grid->completeRows();
    fills.push_back(millisecondsSince(start));

    const double before = statusMegabytes("VmRSS");
    resetPeak();
    start = std::chrono::steady_clock::now();
    platform::ModalHookScope preview([&](QDialog& dialog) {
      auto& form = dynamic_cast<TPrintPreviewForm&>(dialog);
      form.resize(1280, 800);
      form.FormShow();
      form.preview->grab();  // the first page, drawn as on the screen
      firstPages.push_back(millisecondsSince(start));
      pages = form.document().pageCount();
      previewPeak = std::max(previewPeak, statusMegabytes("VmHWM") - before);
    });
    window.printButtonClick();
  }
  std::sort(fills.begin(), fills.end());
  std::sort(firstPages.begin(), firstPages.end());
  const double fill = fills[kRuns / 2];
  const double firstPage = firstPages[kRuns / 2];
  std::printf("rows %d  pages %d\n", window.grid->rowCount(), pages);
  std::printf("list fill        %8.1f ms\n", fill);
  std::printf("first page shown %8.1f ms  (preview peak memory %.1f MB)\n", firstPage, previewPeak);

  // Every page to PDF, through the preview's own "列印".
  const QString pdf = QString::fromStdString(folder.file("list.pdf"));
  double printing = 0, printPeak = 0;
  {
    const double before = statusMegabytes("VmRSS");
    resetPeak();
    platform::ModalHookScope preview([&](QDialog& dialog) {
      auto& form = dynamic_cast<TPrintPreviewForm&>(dialog);
      form.FormShow();
      platform::selectPrinter(form.printer(), static_cast<int>(platform::printers().size()) - 1, pdf);
      const auto start = std::chrono::steady_clock::now();
      platform::printAllPages(form.document(), form.printer());
      printing = millisecondsSince(start);
      printPeak = statusMegabytes("VmHWM") - before;
    });
    window.printButtonClick();
  }
  const int printed = pdfPages(pdf);
  // The last page holds the list's last row: its number, which is never
  // cut (a name may be cut to fit the paper).
  const QString last = platform::toUi(window.grid->cell(window.grid->rowCount() - 1, TCustomerListForm::numberColumn));
  const bool lastRowPrinted =
      run("pdftotext", {"-f", QString::number(printed), "-l", QString::number(printed), pdf, "-"}).contains(last);
  std::printf("printed to PDF   %8.1f ms  (peak memory %.1f MB)  pages in the file %d of %d%s%s\n", printing,
              printPeak, printed, pages, printed == pages ? "" : "  (PAGES MISSING)",
              lastRowPrinted ? "" : "  (LAST ROW MISSING)");
  briskoDatabase().close();
  std::printf("worst ratio: %.2f\n", firstPage / fill);
  return printed == pages && lastRowPrinted ? 0 : 1;
}
