/*
 * Runs the Python spreadsheet helper as a child process, one subcommand per call, and turns its
 * answers into Qt JSON or text. Each public function passes a subcommand and a path as arguments.
 * The writers send compact JSON on standard input, and the readers take standard output. runHelper
 * alone starts the process, waits for it, kills it on timeout and reports a non-zero exit as a
 * test failure.
 */
#include "python_spreadsheets.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Adjacent string literals are joined by the preprocessor, so the helper's path is fixed when the
// tests are built.
const char* kHelper = BRISKO_SOURCE_DIR "/tests/exchange/spreadsheet_helper.py";

// A start or finish timeout returns false without a test failure; only a crash or non-zero exit
// adds one, and even then `output` has already been filled.
bool runHelper(const QStringList& arguments, const QByteArray& input, QByteArray& output) {
  QProcess process;
  process.start("/usr/bin/python3", QStringList{kHelper} + arguments);
  if (!process.waitForStarted(30000)) return false;
  process.write(input);
  // Closing the channel ends the helper's input, so one that reads to the end of it does not wait
  // out the 60-second limit.
  process.closeWriteChannel();
  if (!process.waitForFinished(60000)) {
    process.kill();
    // Waits after the kill so the QProcess is not destroyed while its child still runs.
    process.waitForFinished();
    return false;
  }
  output = process.readAllStandardOutput();
  const QByteArray errors = process.readAllStandardError();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << "spreadsheet helper failed: " << errors.toStdString();
    return false;
  }
  return true;
}

}  // namespace

QJsonObject dumpWithPython(const std::string& path) {
  QByteArray output;
  if (!runHelper({"dump", QString::fromStdString(path)}, QByteArray(), output)) return {};
  // Output that is not a JSON object also yields an empty object, with no failure added.
  return QJsonDocument::fromJson(output).object();
}

bool writeWithPython(const std::string& path, const QJsonObject& book) {
  QByteArray output;
  return runHelper({"write", QString::fromStdString(path)},
                   QJsonDocument(book).toJson(QJsonDocument::Compact), output);
}

QJsonValue dumpedCell(const QJsonObject& book, int sheet, int column, int row) {
  // `sheet` is from 1 and not checked, but an out-of-range index gives an undefined value, so
  // `rows` is empty and the row check returns null; e.g. column 2, row 3 reads rows[2], cells[1].
  const QJsonArray rows = book["sheets"].toArray()[sheet - 1].toObject()["rows"].toArray();
  if (row < 1 || row > rows.size()) return QJsonValue();
  const QJsonArray cells = rows[row - 1].toArray();
  if (column < 1 || column > cells.size()) return QJsonValue();
  return cells[column - 1];
}

QJsonObject jsonDate(const char* text) { return QJsonObject{{"date", text}}; }

QJsonObject jsonBook(const char* sheetName, const QJsonArray& rows) {
  return QJsonObject{
      {"sheets", QJsonArray{QJsonObject{{"name", QString::fromUtf8(sheetName)}, {"rows", rows}}}}};
}

bool zipWithPython(const std::string& path, const QJsonObject& parts) {
  QByteArray output;
  return runHelper({"zip", QString::fromStdString(path)},
                   QJsonDocument(parts).toJson(QJsonDocument::Compact), output);
}

QString zipPartWithPython(const std::string& path, const char* part) {
  QByteArray output;
  // The part name is the third argument.
  if (!runHelper({"part", QString::fromStdString(path), part}, QByteArray(), output)) return {};
  return QString::fromUtf8(output);
}
