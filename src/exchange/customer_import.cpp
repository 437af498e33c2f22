/*
 * Imports customers from a spreadsheet, CSV or vCard file into the database under a chosen
 * category and type. importCustomers turns the filter-list positions into references through
 * atFilterPosition, asks for a file, and runs importVCardFile or importCustomerFile.
 * importCustomerFile reads the first sheet and numbers the new customers after the highest
 * existing number. It skips rows whose e-mail is already known, and commits once at the end or
 * rolls back at the first failure. The ImportResult status and counts then decide which messages
 * are shown.
 */
#include "exchange/customer_import.h"

#include <QApplication>
#include <unordered_set>

#include "ui/standard_dialogs.h"
#include "exchange/customer_lookups.h"
#include "exchange/vcard_customers.h"
#include "exchange/workbook.h"
#include "platform/wait_cursor.h"
#include "platform/file_dialogs.h"
#include "platform/text.h"
#include "store/records.h"
#include "store/vortl_database.h"

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

using platform::WaitCursor;

// Blanks and control characters off both ends. Safe on GB18030 bytes: no
// byte of a multi-byte character is at or below the space.
std::string trimmed(const std::string& text) {
  // For example, "  abc\t" gives "abc", and text made only of blanks gives an empty string.
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

// A cell as the program's narrow text.
std::string cellAt(const exchange::Sheet& sheet, int column, int row) {
  const exchange::Cell& cell = sheet.cell(column, row);
  // An empty cell gives empty text without going through the conversion.
  if (cell.kind == exchange::Cell::Kind::Empty) return std::string();
  return platform::utf8ToNarrow(exchange::cellText(cell));
}

// The columns an import reads.
constexpr int kImportedColumns = 11;

int damagedCellsOfRow(const exchange::Sheet& sheet, int row) {
  int damaged = 0;
  // Only the eleven imported columns count, so damage in any later column is not reported.
  for (int column = 1; column <= kImportedColumns; ++column)
    if (sheet.cell(column, row).damaged) ++damaged;
  return damaged;
}

template <class T>
dbReference<T> atFilterPosition(dbDatabase& database, int position) {
  // Positions count from 1; zero or less means nothing was chosen and gives a null reference.
  if (position < 1) return dbReference<T>();
  vortlCursor<T> cursor(dbCursorViewOnly, &database);
  cursor.select("order by name");
  // In name order, position 3 is the record at index 2. A position past the end also gives a null
  // reference.
  return cursor.atPosition(position - 1) ? cursor.currentId() : dbReference<T>();
}

ImportResult failed(dbDatabase& database) {
  // Rolling back drops every customer inserted so far, so a failed import adds none.
  database.rollback();
  ImportResult result;
  result.status = ImportResult::Status::Failed;
  return result;
}

}  // namespace

dbReference<Category> categoryAtFilterPosition(dbDatabase& database, int position) {
  return atFilterPosition<Category>(database, position);
}

dbReference<CustomerType> typeAtFilterPosition(dbDatabase& database, int position) {
  return atFilterPosition<CustomerType>(database, position);
}

ImportResult importCustomerFile(dbDatabase& database, const QString& fileName,
                                dbReference<Category> category, dbReference<CustomerType> type) {
  ImportResult result;
  // Read through the workbook layer rather than TVortlExcel, which makes a
  // new empty workbook of a file it cannot read: an import must tell the
  // two apart.
  exchange::Workbook book;
  std::string refusal;
  if (!exchange::readWorkbookFile(fileName.toStdString(), book, &refusal)) {
    result.status = ImportResult::Status::Unreadable;
    result.refusal = QString::fromStdString(refusal);
    return result;
  }
  // Only the first sheet is read.
  const exchange::Sheet& sheet = book.sheets.front();

  int4 nextNumber = 0;
  std::unordered_set<std::string> emails;
  if (!highestCustomerNumber(database, nextNumber) || !customerEmails(database, emails))
    return failed(database);
  // Numbering starts one past the highest: if the highest is 41, the first imported customer gets
  // 42.
  ++nextNumber;

  // Row 1 holds the titles. The loop stops at the first row whose first cell is blank after
  // trimming, so rows after a gap are never read.
  for (int row = 2; !trimmed(cellAt(sheet, 1, row)).empty(); ++row) {
    // Rows later skipped as duplicates are counted too, so the summary reports rows read, not rows
    // inserted.
    ++result.rowsRead;
    result.damagedCells += damagedCellsOfRow(sheet, row);
    Customer customer;
    customer.name = cellAt(sheet, 1, row);
    customer.address1 = cellAt(sheet, 2, row);
    customer.address2 = cellAt(sheet, 3, row);
    customer.address3 = cellAt(sheet, 4, row);
    customer.person = cellAt(sheet, 5, row);
    customer.telephone = cellAt(sheet, 6, row);
    customer.mobile = cellAt(sheet, 7, row);
    customer.fax = cellAt(sheet, 8, row);
    customer.remark = cellAt(sheet, 9, row);
    // Only the e-mail is trimmed, because it is the key duplicates are found by.
    customer.email = trimmed(cellAt(sheet, 10, row));
    // The set holds the stored e-mails plus those already taken from this file, so a repeat within
    // the file also counts as a duplicate. An empty e-mail never does.
    if (!customer.email.empty() && !emails.insert(customer.email).second) {
      ++result.duplicates;
      continue;
    }
    customer.website = cellAt(sheet, 11, row);
    customer.id = nextNumber;
    customer.category = category;
    customer.type = type;
    // One failed insert rolls back the whole import, including the rows already inserted.
    if (!database.insert(customer)) return failed(database);
    ++nextNumber;
  }
  if (!database.commit()) return failed(database);
  return result;
}

void importCustomers(dbDatabase& database, int categoryPosition, int typePosition,
                     QWidget* owner, const std::function<void()>& refreshList) {
  // Checked before the file dialog, so the user picks a category and a type first.
  if (categoryPosition < 1) {
    showMessage(ui("请先选择类别."), owner);
    return;
  }
  if (typePosition < 1) {
    showMessage(ui("请先选择种类."), owner);
    return;
  }
  const QString fileName = platform::openFileName(
      owner, ui("输入"),
      ui("Excel File (*.xls);;Excel 2007 File (*.xlsx);;Comma 分隔档案 (*.csv);;vCard (*.vcf)"));
  if (fileName.isEmpty()) return;

  const dbReference<Category> category = categoryAtFilterPosition(database, categoryPosition);
  const dbReference<CustomerType> type = typeAtFilterPosition(database, typePosition);
  // The look-ups' read transaction ends before the references are checked and before any message
  // box opens.
  database.commit();  // the look-ups' read transaction
  // A position that no longer matches a record gives a null reference, which is reported the same
  // way as no selection.
  if (!category) {
    showMessage(ui("请先选择类别."), owner);
    return;
  }
  if (!type) {
    showMessage(ui("请先选择种类."), owner);
    return;
  }
  ImportResult result;
  {
    WaitCursor wait;
    result = fileName.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive)
                 ? importVCardFile(database, fileName, category, type)
                 : importCustomerFile(database, fileName, category, type);
  }
  switch (result.status) {
    case ImportResult::Status::Unreadable:
      // With an empty refusal there is no reason to show, only the file name.
      if (result.refusal.isEmpty())
        showMessage(ui("无法读取档案 ") + fileName + ui(", 没有资料输入."), owner);
      else
        showMessage(ui("无法读取档案 ") + fileName + ui(":\n") + result.refusal +
                        ui("\n没有资料输入."),
                    owner);
      return;
    case ImportResult::Status::Failed:
      showMessage(ui("资料输入失败, 没有资料输入."), owner);
      return;
    case ImportResult::Status::Imported: break;
  }
  // Duplicates are reported before the summary, and the summary's row count still includes them.
  if (result.duplicates > 0)
    showMessage(QString::number(result.duplicates) + ui("个电邮相同."), owner);
  // The list is refreshed only after an import that committed.
  if (refreshList) refreshList();
  QString summary =
      QString::number(result.rowsRead) + ui("资料已成功由") + fileName + ui("输入.");
  // A file with damaged parts is never reported as a plain success.
  if (result.damagedCells > 0)
    summary += ui("\n但其中 %1 个储存格的文字已损坏, 无法读取的字元以 \"\xEF\xBF\xBD\" 代替, "
                  "请检查这些客户的资料.")
                   .arg(result.damagedCells);
  showMessage(summary, owner);
}
