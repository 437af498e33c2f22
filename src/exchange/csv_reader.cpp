#include "exchange/csv_reader.h"

#include <QFile>
#include <QFileInfo>

#include "platform/text.h"

namespace exchange {

void parseCsv(const std::string& text, Sheet& sheet) {
  int row = 1, column = 1;
  std::string field;
  bool quoted = false;     // inside a quoted field
  bool anything = false;   // the current line has begun
  auto endField = [&] {
    if (!field.empty()) sheet.setCell(column, row, Cell{Cell::Kind::Text, field, 0});
    field.clear();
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
    if (quoted) {
      if (c == '"') {
        if (i + 1 < size && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else if (c == '\r' && i + 1 < size && text[i + 1] == '\n') {
        // a line break inside a field is kept as one line feed
      } else {
        field += c;
      }
      continue;
    }
    anything = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < size && text[i + 1] == '\n') ++i;
      endLine();
    } else {
      field += c;
    }
  }
  // A last line without a line break still counts; a final line break
  // starts no new row.
  if (anything || quoted || !field.empty()) endField();
}

bool readCsv(const std::string& path, Workbook& book) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text.erase(0, 3);
  } else if (!platform::isValidUtf8(text)) {
    text = platform::narrowToUtf8(text);
  }
  Sheet sheet(QFileInfo(file).completeBaseName().toStdString());
  parseCsv(text, sheet);
  book.sheets.clear();
  book.sheets.push_back(std::move(sheet));
  return true;
}

}  // namespace exchange
