#include "exchange/csv_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "exchange/csv_encoding.h"

namespace exchange {

bool parseCsv(const std::string& text, Sheet& sheet, int* unclosedLine) {
  int row = 1, column = 1;
  int line = 1;       // of the text; line breaks inside quoted fields count
  int quoteLine = 0;  // where the quoted field being read began
  std::string field;
  bool quoted = false;      // inside a quoted field
  bool fieldBegun = false;  // the current field has a character already
  bool anything = false;    // the current line has begun
  auto endField = [&] {
    if (!field.empty()) sheet.setCell(column, row, Cell{Cell::Kind::Text, field, 0});
    field.clear();
    fieldBegun = false;
    ++column;
  };
  auto endLine = [&] {
    endField();
    ++row;
    column = 1;
    anything = false;
  };
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    const bool crlf = c == '\r' && i + 1 < size && text[i + 1] == '\n';
    if (quoted) {
      if (c == '"') {
        if (i + 1 < size && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else if (crlf) {
        // a line break inside a field is kept as one line feed
      } else {
        if (c == '\n' || c == '\r') ++line;
        field += c;
      }
      continue;
    }
    anything = true;
    if (c == '"' && !fieldBegun) {
      // Only a quote that begins a field opens a quoted field: in 12" pipe
      // it is the inch sign, as other spreadsheet programs read it.
      quoted = fieldBegun = true;
      quoteLine = line;
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      if (crlf) ++i;
      ++line;
      endLine();
    } else {
      field += c;
      fieldBegun = true;
    }
  }
  if (quoted) {
    if (unclosedLine) *unclosedLine = quoteLine;
    return false;
  }
  // A last line without a line break still counts; a final line break
  // starts no new row.
  if (anything || !field.empty()) endField();
  return true;
}

bool readCsv(const std::string& path, Workbook& book, std::string* refusal) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  const std::string text =
      csvTextAsUtf8(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  Sheet sheet(QFileInfo(file).completeBaseName().toStdString());
  int unclosedLine = 0;
  if (!parseCsv(text, sheet, &unclosedLine)) {
    if (refusal)
      *refusal = QString::fromUtf8("第 %1 行开始的引号栏位到档案结尾都没有结束引号 (\"), "
                                   "请在该栏位的结尾补上引号后再输入.")
                     .arg(unclosedLine)
                     .toStdString();
    return false;
  }
  book.sheets.clear();
  book.sheets.push_back(std::move(sheet));
  return true;
}

}  // namespace exchange
