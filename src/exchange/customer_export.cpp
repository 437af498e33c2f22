/*
 * Exports the selected customers to an .xls, .xlsx or vCard file. exportCustomers checks the
 * selection and the file name, asks the user, and hands off to writeVCardFile or writeCustomerFile
 * under a wait cursor. writeCustomerFile fills a TVortlExcel workbook with the title row from
 * customerFileTitles and one row per customer read from the database. It saves the workbook to a
 * partial file and commits the ReplacingFile, so the target changes only once the new file is
 * complete. The row ids come from the list grid through selectedRowIds.
 */
#include "exchange/customer_export.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "ui/standard_dialogs.h"
#include "exchange/vcard_customers.h"
#include "exchange/vortl_excel.h"
#include "exchange/workbook.h"
#include "exchange/xls_writer_biff8.h"
#include "platform/wait_cursor.h"
#include "platform/file_dialogs.h"
#include "platform/replace_file.h"
#include "platform/shell_open.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/records.h"

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

using platform::WaitCursor;

}  // namespace

const std::vector<std::string>& customerFileTitles() {
  // Built once, on the first call, and kept in narrow text like the customer fields written under
  // it.
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> narrow;
    for (const char* title : {"公司名称", "地址一", "地址二", "地址三", "联络人", "电话", "手提",
                              "传真", "备注", "电邮", "网址"})
      narrow.push_back(platform::utf8ToNarrow(title));
    return narrow;
  }();
  return titles;
}

std::vector<db_oid> selectedRowIds(const platform::StringGrid& grid, int idColumn) {
  std::vector<db_oid> ids;
  for (int row : grid.selectedRows()) {
    const QString text = QString::fromStdString(grid.cell(row, idColumn));
    bool ok = false;
    const db_oid oid = text.toLongLong(&ok);
    // A row whose id cell is not a number, or is zero or negative, is dropped instead of failing
    // the export.
    if (ok && oid > 0) ids.push_back(oid);
  }
  return ids;
}

int writeCustomerFile(dbDatabase& database, const std::vector<db_oid>& rowIds,
                      const QString& fileName) {
  // The target is replaced only once the new file is complete.
  platform::ReplacingFile file(QFile::encodeName(fileName).toStdString());
  // The workbook is saved to this partial path, not to fileName; ReplacingFile moves it into place
  // at commit.
  const QString partial = QFile::decodeName(file.partialPath().c_str());
  int written = 0;
  {
    // This block ends before file.commit, so the workbook has been saved and shut down by then.
    TVortlExcel excel{std::string()};  // no file: a new workbook
    excel.setVisible(false);
    const std::vector<std::string>& titles = customerFileTitles();
    for (size_t column = 0; column < titles.size(); ++column)
      excel.setCell(static_cast<int>(column) + 1, 1, titles[column]);
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    for (db_oid oid : rowIds) {
      const Customer* customer = cursor.at(dbReference<Customer>(oid));
      // A customer deleted since the list was shown is skipped and takes no row.
      if (!customer) continue;
      // written counts customers, and the row is one more because of the title row: the first
      // customer goes to row 2.
      const int row = ++written + 1;
      const std::string* fields[] = {&customer->name,   &customer->address1, &customer->address2,
                                     &customer->address3, &customer->person, &customer->telephone,
                                     &customer->mobile, &customer->fax,      &customer->remark,
                                     &customer->email,  &customer->website};
      // Column order follows customerFileTitles: eleven fields, from name to website.
      for (int column = 1; column <= 11; ++column) excel.setCell(column, row, *fields[column - 1]);
    }
    database.commit();  // ends the read transaction
    excel.saveWorkbook(platform::fromUi(partial));
    excel.shutDown();
  }
  // If the partial file cannot replace the target, the result is -1 even though rows were written.
  return file.commit() ? written : -1;
}

void exportCustomers(dbDatabase& database, const std::vector<db_oid>& rowIds, QWidget* owner) {
  if (rowIds.empty()) {
    showMessage(ui("请先选择资料."), owner);
    return;
  }
  const QString fileName = platform::saveFileName(
      owner, ui("输出"), ui("Excel File (*.xls);;Excel 2007 File (*.xlsx);;vCard (*.vcf)"), QString(),
      "xls", platform::ReplaceQuestion::ByCaller);
  if (fileName.isEmpty()) return;
  // vCard is recognised by its extension here; fileTypeOf is used only to tell the two spreadsheet
  // formats apart.
  const bool vcard = fileName.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive);
  const exchange::FileType type = exchange::fileTypeOf(fileName.toStdString());
  if (!vcard && type != exchange::FileType::Xls && type != exchange::FileType::Xlsx) {
    showMessage(ui("档案名称必须以 .xls, .xlsx 或 .vcf 结尾."), owner);
    return;
  }
  // The title row takes one of a .xls sheet's rows.
  constexpr size_t kXlsCustomers = exchange::kXlsMaxRows - 1;
  // Checked before any question or write, so a selection too large for .xls is refused up front.
  // .xlsx has no such limit here.
  if (!vcard && type == exchange::FileType::Xls && rowIds.size() > kXlsCustomers) {
    showMessage(ui("无法写入档案 ") + fileName + ui(": .xls 档案最多可存 ") +
                    QString::number(kXlsCustomers) + ui(" 个客户, 现选了 ") +
                    QString::number(rowIds.size()) + ui(" 个. 请改用 .xlsx 档案."),
                owner);
    return;
  }
  if (!QFileInfo(fileName).dir().exists()) {
    showMessage(ui("资料夹不存在: ") + QFileInfo(fileName).path(), owner);
    return;
  }
  // The old file stays until the new one is complete.
  if (QFileInfo::exists(fileName) && !askYesNo(ui("档案存在, 取代它吗?"), owner, StartOn::No)) return;
  if (!askYesNo(ui("把") + QString::number(rowIds.size()) + ui("资料储存到") + fileName + ui("吗?"),
                owner))
    return;
  int written;
  {
    WaitCursor wait;
    written = vcard ? writeVCardFile(database, rowIds, fileName)
                    : writeCustomerFile(database, rowIds, fileName);
  }
  // A negative count from either writer means the file was not written.
  if (written < 0) {
    showMessage(ui("无法写入档案 ") + fileName, owner);
    return;
  }
  if (askYesNo(QString::number(written) + ui("资料已成功输出到") + fileName + ui(", 开启吗?"), owner))
    platform::openWithShell(fileName);
}
