#include "mailing/mail_setup_row.h"

#include <cstdint>

#include "store/vortl_database.h"

bool readMailSetup(vortlDatabase& database, MailSetup& setup) {
  dbCursor<MailSetup> cursor(dbCursorViewOnly, &database);
  if (cursor.select() <= 0) return false;
  setup = *cursor.get();
  return true;
}

bool writeMailSetup(vortlDatabase& database, const MailSetup& setup) {
  dbCursor<MailSetup> cursor(dbCursorForUpdate, &database);
  if (cursor.select() <= 0) return database.insert(setup).getOid() != 0;
  *cursor.get() = setup;
  return cursor.update();
}

int storedNumber(int2 value) { return static_cast<std::uint16_t>(value); }

int2 storableNumber(int value) { return static_cast<int2>(static_cast<std::uint16_t>(value)); }

bool parseNumber(const QString& text, int& number) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (ok) number = value;
  return ok;
}

QStringList splitAttachmentLines(const QString& text) {
  QStringList paths;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!line.isEmpty()) paths << line;
  }
  return paths;
}

QString joinAttachmentLines(const QStringList& paths) {
  QString text;
  for (const QString& path : paths) text += path + QStringLiteral("\r\n");
  return text;
}
