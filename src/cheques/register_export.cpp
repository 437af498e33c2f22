/*
 * Writes the register grid to a file the user picks. exportRegister asks for a name, checks its
 * extension and asks the replace question. writeRegisterFile then writes to a ReplacingFile's
 * partial path and commits it over the target. CSV text comes from registerCsv, and workbooks from
 * a hidden TVortlExcel filled cell by cell. Both writers take row 0 from the grid titles through
 * cellText, so a grid of N data rows gives N + 1 file rows.
 */
#include "cheques/register_export.h"

#include <QFile>
#include <QFileInfo>

#include "cheques/register_rows.h"
#include "exchange/print_preview_form.h"
#include "exchange/vortl_excel.h"
#include "platform/file_dialogs.h"
#include "platform/replace_file.h"
#include "platform/shell_open.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "ui/standard_dialogs.h"

using platform::fromUi;

namespace {

// registerIdColumn is 6 in RegisterColumn, so columns 0 to 5 are written and the identifier column
// never is.
constexpr int exportedColumns = registerIdColumn;  // every column before the identifier

// Row 0 is the title row, rows 1.. the data rows.
std::string cellText(const platform::StringGrid& grid, int row, int column) {
  // Titles go through fromUi, while data cells are used as stored. File row 3, for example, reads
  // data row 2.
  return row == 0 ? fromUi(grid.title(column)) : grid.cell(row - 1, column);
}

bool writeWorkbook(const platform::StringGrid& grid, const QString& fileName) {
  TVortlExcel excel(fromUi(fileName));
  excel.setVisible(false);
  // Sheet cells are one-based and setCell takes the column first: the title of grid column 0 lands
  // at (1, 1).
  for (int row = 0; row <= grid.rowCount(); ++row)
    for (int column = 0; column < exportedColumns; ++column)
      excel.setCell(column + 1, row + 1, cellText(grid, row, column));
  excel.saveWorkbook(fromUi(fileName));
  excel.shutDown();
  // Success is judged only by the file existing after the save and shutdown.
  return QFileInfo::exists(fileName);
}

bool writeCsvFile(const platform::StringGrid& grid, const QString& fileName) {
  const std::string text = registerCsv(grid);
  QFile file(fileName);
  // The && chain stops at the first failure, so a short write returns false without flushing.
  return file.open(QIODevice::WriteOnly) &&
         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
         file.flush();
}

}  // namespace

// suffix() is the text after the last dot, lowered here: "a.tar.CSV" gives Csv, and a name without
// a dot gives Unknown.
RegisterFileType registerFileType(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("csv")) return RegisterFileType::Csv;
  if (suffix == QLatin1String("xls")) return RegisterFileType::Xls;
  if (suffix == QLatin1String("xlsx")) return RegisterFileType::Xlsx;
  return RegisterFileType::Unknown;
}

std::string registerCsv(const platform::StringGrid& grid) {
  std::string text;
  for (int row = 0; row <= grid.rowCount(); ++row) {
    for (int column = 0; column < exportedColumns; ++column) {
      if (column > 0) text += ',';
      text += csvField(cellText(grid, row, column));
    }
    text += "\r\n";
  }
  return text;
}

bool writeRegisterFile(const platform::StringGrid& grid, const QString& fileName, QString& error) {
  const RegisterFileType type = registerFileType(fileName);
  if (type == RegisterFileType::Unknown) {
    // The same extension check as exportRegister, so direct callers get the same refusal.
    error = QStringLiteral("档案名称必须以 .csv, .xls 或 .xlsx 结尾.");
    return false;
  }
  // The ReplacingFile lives until commit. The writers fill its partial path, and commit puts that
  // file in place of fileName.
  platform::ReplacingFile file(QFile::encodeName(fileName).toStdString());
  const QString partial = QFile::decodeName(file.partialPath().c_str());
  const bool written = type == RegisterFileType::Csv ? writeCsvFile(grid, partial) : writeWorkbook(grid, partial);
  if (!written || !file.commit()) {
    error = QStringLiteral("无法写入档案 ") + fileName;
    return false;
  }
  return true;
}

void exportRegister(const platform::StringGrid& grid, QWidget* owner) {
  // ReplaceQuestion::ByCaller leaves the overwrite question to this function, which asks it below
  // with No as the starting answer.
  const QString fileName = platform::saveFileName(
      owner, QStringLiteral("输出"),
      QStringLiteral("Comma 分隔档案 (*.csv);;Excel File (*.xls);;Excel 2007 File (*.xlsx)"), QString(),
      QStringLiteral("csv"), platform::ReplaceQuestion::ByCaller);
  // An empty name ends the command with no message.
  if (fileName.isEmpty()) return;
  if (registerFileType(fileName) == RegisterFileType::Unknown) {
    showMessage(QStringLiteral("档案名称必须以 .csv, .xls 或 .xlsx 结尾."), owner);
    return;
  }
  // The old file stays until the new one is complete and renamed over it.
  if (QFileInfo::exists(fileName) && !askYesNo(QStringLiteral("档案存在, 取代它吗?"), owner, StartOn::No)) return;
  QString error;
  bool written;
  {
    // The wait cursor is scoped to the write, so it is gone before any message or question
    // appears.
    platform::WaitCursor wait;
    written = writeRegisterFile(grid, fileName, error);
  }
  if (!written) {
    showMessage(error, owner);
    return;
  }
  // The count is rowCount(), the data rows without the title row.
  if (askYesNo(QString::number(grid.rowCount()) + QStringLiteral(" 个资料已成功输出到") + fileName +
                   QStringLiteral(", 开启吗?"),
               owner))
    platform::openWithShell(fileName);
}
