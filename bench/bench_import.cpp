// Importing 10,000 customers from an .xlsx file into a database that holds
// 100,000 already, against inserting the same 10,000 customers through the
// object store in one transaction. Both run on fresh copies of the same
// database file, three times; the best time of each counts.
// Also reading a full .xls sheet (65,536 rows of customer fields): opening
// it and reading every cell, against the same rows from .xlsx.
#include <QFile>
#include <chrono>
#include <cstdio>
#include <string>

#include "exchange/customer_import.h"
#include "exchange/customer_export.h"
#include "exchange/vortl_excel.h"
#include "objstore/objstore.h"
#include "store/records.h"
#include "support/temp_folder.h"

namespace {

constexpr int kExisting = 100000;
constexpr int kImported = 10000;
constexpr int kRounds = 3;
// 65,536 rows is the row limit of a .xls sheet; the read test fills it with one title row and
// 65,535 customers.
constexpr int kReadRows = 65536;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fields of imported customer n, in file column order.
std::vector<std::string> importedFields(int n) {
  // Eleven fields, in the order customerOf reads them. Every value is derived from n: customer 7
  // gets telephone 20000007, while the existing customers hold 10000001 to 10100000, and the
  // e-mails start with "new" rather than "customer", so no imported telephone or e-mail repeats an
  // existing one.
  const std::string number = std::to_string(n);
  return {"Imported Company " + number, "Flat " + number, "Some Road", "Kowloon",
          "Person " + number, std::to_string(20000000 + n), std::to_string(90000000 + n),
          std::to_string(30000000 + n), "remark " + number, "new" + number + "@example.com",
          "www.company" + number + ".example"};
}

// The indexes must follow the order of importedFields; field 10 is the website.
Customer customerOf(const std::vector<std::string>& fields) {
  Customer customer;
  customer.name = fields[0];
  customer.address1 = fields[1];
  customer.address2 = fields[2];
  customer.address3 = fields[3];
  customer.person = fields[4];
  customer.telephone = fields[5];
  customer.mobile = fields[6];
  customer.fax = fields[7];
  customer.remark = fields[8];
  customer.email = fields[9];
  customer.website = fields[10];
  return customer;
}

// One category and one type go in, so the baseline and the import both attach to those same rows;
// the customers are numbered 1 to kExisting and committed once.
bool makeDatabase(const std::string& path) {
  dbDatabase database;
  if (!database.open("Bench", path)) return false;
  Category category;
  category.name = "Category";
  database.insert(category);
  CustomerType type;
  type.name = "Type";
  database.insert(type);
  for (int n = 1; n <= kExisting; ++n) {
    Customer customer;
    customer.id = n;
    customer.name = "Existing Company " + std::to_string(n);
    customer.address1 = "Street " + std::to_string(n);
    customer.telephone = std::to_string(10000000 + n);
    customer.email = "customer" + std::to_string(n) + "@example.com";
    if (!database.insert(customer)) return false;
  }
  const bool ok = database.commit();
  database.close();
  return ok;
}

void makeImportFile(const std::string& path, int customers = kImported) {
  // Built from an empty name, the workbook starts empty and reaches the disk only through
  // saveWorkbook.
  TVortlExcel excel{std::string()};
  const std::vector<std::string>& titles = customerFileTitles();
  // Cells are addressed column first, then row, both from 1: the titles fill row 1, and customer n
  // goes on row n + 1.
  for (size_t column = 0; column < titles.size(); ++column)
    excel.setCell(static_cast<int>(column) + 1, 1, titles[column]);
  for (int n = 1; n <= customers; ++n) {
    const std::vector<std::string> fields = importedFields(n);
    for (size_t column = 0; column < fields.size(); ++column)
      excel.setCell(static_cast<int>(column) + 1, n + 1, fields[column]);
  }
  excel.saveWorkbook(path);
}

double timeBaseline(const std::string& path) {
  dbDatabase database;
  // The only category and type are looked up before the clock starts, and the commit ends that
  // read, so the timed part holds only the inserts and their commit.
  database.open("Bench", path);
  dbCursor<Category> categories(dbCursorViewOnly, &database);
  dbCursor<CustomerType> types(dbCursorViewOnly, &database);
  categories.select();
  types.select();
  const dbReference<Category> category = categories.currentId();
  const dbReference<CustomerType> type = types.currentId();
  database.commit();
  const Clock::time_point start = Clock::now();
  for (int n = 1; n <= kImported; ++n) {
    Customer customer = customerOf(importedFields(n));
    // The ids continue after the existing customers, from 100,001 to 110,000.
    customer.id = kExisting + n;
    customer.category = category;
    customer.type = type;
    database.insert(customer);
  }
  // One commit for all 10,000 inserts, counted inside the timing.
  database.commit();
  const double seconds = secondsSince(start);
  database.close();
  return seconds;
}

double timeImport(const std::string& path, const std::string& file) {
  dbDatabase database;
  database.open("Bench", path);
  // Both references are taken before the clock starts, so the import timing covers reading the
  // file and inserting its rows.
  const dbReference<Category> category = categoryAtFilterPosition(database, 1);
  const dbReference<CustomerType> type = typeAtFilterPosition(database, 1);
  database.commit();
  const Clock::time_point start = Clock::now();
  const ImportResult result =
      importCustomerFile(database, QString::fromStdString(file), category, type);
  const double seconds = secondsSince(start);
  // With a fresh copy and unique fields, 10,000 rows and no duplicates are expected; any other
  // counts are printed, and the time is still returned.
  if (result.status != ImportResult::Status::Imported || result.rowsRead != kImported ||
      result.duplicates != 0)
    std::printf("import went wrong: %d rows, %d duplicates\n", result.rowsRead, result.duplicates);
  database.close();
  return seconds;
}

struct ReadTimes {
  // They start high, so the first round's times replace them.
  double open = 1e9, cells = 1e9;
};

// Opening the file, then reading every cell of its rows, best of three.
ReadTimes timeRead(const std::string& file) {
  ReadTimes best;
  for (int round = 1; round <= kRounds; ++round) {
    const Clock::time_point start = Clock::now();
    // Opening the file is timed apart from the cell reads.
    TVortlExcel excel(file);
    const double open = secondsSince(start);
    const Clock::time_point cellsStart = Clock::now();
    size_t characters = 0;
    for (int row = 1; row <= kReadRows; ++row)
      for (int column = 1; column <= 11; ++column) characters += excel.getCell(column, row).size();
    const double cells = secondsSince(cellsStart);
    if (characters == 0) std::printf("read nothing from %s\n", file.c_str());
    best.open = std::min(best.open, open);
    best.cells = std::min(best.cells, cells);
  }
  return best;
}

}  // namespace

int main() {
  TempFolder folder;
  const std::string original = folder.file("Original.vtl");
  const std::string file = folder.file("customers.xlsx");
  std::printf("preparing %d customers and a %d-row .xlsx file...\n", kExisting, kImported);
  if (!makeDatabase(original)) {
    std::printf("could not build the database\n");
    return 1;
  }
  makeImportFile(file);

  double baseline = 1e9, import = 1e9;
  for (int round = 1; round <= kRounds; ++round) {
    // Fresh copies each round, so every round imports into exactly 100,000 customers instead of
    // meeting the previous round's imports.
    const std::string baselineCopy = folder.file("Baseline" + std::to_string(round) + ".vtl");
    const std::string importCopy = folder.file("Import" + std::to_string(round) + ".vtl");
    QFile::copy(QString::fromStdString(original), QString::fromStdString(baselineCopy));
    QFile::copy(QString::fromStdString(original), QString::fromStdString(importCopy));
    // The baseline runs before the import in every round.
    const double b = timeBaseline(baselineCopy);
    const double i = timeImport(importCopy, file);
    std::printf("round %d: object store inserts %.3f s, .xlsx import %.3f s\n", round, b, i);
    baseline = std::min(baseline, b);
    import = std::min(import, i);
  }
  std::printf("best: object store inserts %.3f s, .xlsx import %.3f s (goal: under 2 s)\n",
              baseline, import);
  // A value above 1 means the import took longer than inserting the same customers directly.
  const double importRatio = import / baseline;
  std::printf("import ratio: %.2f\n", importRatio);

  std::printf("writing %d rows as .xls and .xlsx...\n", kReadRows);
  const std::string xls = folder.file("read.xls");
  const std::string xlsx = folder.file("read.xlsx");
  // 65,535 customers plus the title row fill all 65,536 rows that timeRead reads.
  makeImportFile(xls, kReadRows - 1);
  makeImportFile(xlsx, kReadRows - 1);
  const ReadTimes xlsTimes = timeRead(xls);
  const ReadTimes xlsxTimes = timeRead(xlsx);
  std::printf(".xls read: open %.3f s, every cell %.3f s\n", xlsTimes.open, xlsTimes.cells);
  std::printf(".xlsx read: open %.3f s, every cell %.3f s\n", xlsxTimes.open, xlsxTimes.cells);
  // The open and cell times are added for each format before dividing, so a slow open and a fast
  // read can offset each other.
  const double readRatio = (xlsTimes.open + xlsTimes.cells) / (xlsxTimes.open + xlsxTimes.cells);
  std::printf(".xls read against .xlsx read: %.2f\n", readRatio);
  // The larger of the import and read ratios.
  std::printf("worst ratio: %.2f\n", std::max(importRatio, readRatio));
  return 0;
}
