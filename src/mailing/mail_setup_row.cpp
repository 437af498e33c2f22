#include "mailing/mail_setup_row.h"

#include <cstdint>

#include "platform/keyring.h"
#include "platform/text.h"
#include "store/vortl_database.h"

using platform::fromUi;
using platform::toUi;

namespace {

bool writeRow(vortlDatabase& database, const MailSetup& setup) {
  dbCursor<MailSetup> cursor(dbCursorForUpdate, &database);
  if (cursor.select() <= 0) return database.insert(setup).getOid() != 0;
  *cursor.get() = setup;
  return cursor.update();
}

// The row as stored when a keyring holds the password: without it.
MailSetup withoutPassword(const MailSetup& setup) {
  MailSetup row = setup;
  row.password.clear();
  return row;
}

}  // namespace

bool readMailSetup(vortlDatabase& database, MailSetup& setup) {
  {
    dbCursor<MailSetup> cursor(dbCursorViewOnly, &database);
    if (cursor.select() <= 0) return false;
    setup = *cursor.get();
  }
  const QString server = toUi(setup.smtpServer), user = toUi(setup.username);
  if (!setup.password.empty()) {
    // A copy from before the keyring, or from a machine without one.
    if (platform::storeMailPassword(server, user, toUi(setup.password)) &&
        writeRow(database, withoutPassword(setup))) {
      database.commit();
    }
    return true;
  }
  const platform::KeyringLookup lookup = platform::findMailPassword(server, user);
  if (lookup.status == platform::KeyringStatus::Found) setup.password = fromUi(lookup.secret);
  return true;
}

bool writeMailSetup(vortlDatabase& database, const MailSetup& setup) {
  const QString server = toUi(setup.smtpServer), user = toUi(setup.username);
  const bool inKeyring = setup.password.empty()
                             ? platform::removeMailPassword(server, user)
                             : platform::storeMailPassword(server, user, toUi(setup.password));
  return writeRow(database, inKeyring ? withoutPassword(setup) : setup);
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
