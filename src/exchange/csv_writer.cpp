/*
 * Turns a sheet into comma-separated text and writes it to a file. csvText walks rows 1 to
 * rowCount, joins each row's cells through appendField and ends every row with CR LF. writeCsv
 * converts the whole UTF-8 text with utf8ToNarrow before writing it.
 */
#include "exchange/csv_writer.h"

#include <QFile>

#include "platform/text.h"

namespace exchange {

namespace {

void appendField(std::string& out, const std::string& text) {
  // A field with no comma, quote, CR or LF goes out as it is. Otherwise it is wrapped in quotes
  // with each quote doubled: He said "hi" becomes "He said ""hi""".
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string csvText(const Sheet& sheet) {
  std::string out;
  for (int row = 1; row <= sheet.rowCount(); ++row) {
    const std::vector<Cell>& cells = sheet.row(row);
    // A row writes only as many fields as its cells vector holds, so rows may differ in field
    // count, and an empty row gives just the line break.
    for (size_t column = 0; column < cells.size(); ++column) {
      if (column > 0) out += ',';
      appendField(out, cellText(cells[column]));
    }
    out += "\r\n";
  }
  return out;
}

bool writeCsv(const std::string& path, const Sheet& sheet) {
  const std::string narrow = platform::utf8ToNarrow(csvText(sheet));
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const qint64 written = file.write(narrow.data(), static_cast<qint64>(narrow.size()));
  file.close();
  // Success needs every byte written and no error after close, so a short write or a failing close
  // counts as failure.
  return written == static_cast<qint64>(narrow.size()) && file.error() == QFileDevice::NoError;
}

}  // namespace exchange
