#include "mailing/mail_setup_row.h"

#include <cstdint>

#include "platform/keyring.h"
#include "platform/text.h"
#include "store/vortl_database.h"

using platform::fromUi;
using platform::toUi;

namespace {

// Overwrites the first row as read at `version`, or inserts one.
RowWrite writeRow(vortlDatabase& database, const MailSetup& setup, std::int64_t& version) {
  dbCursor<MailSetup> cursor(dbCursorForUpdate, &database);
  if (cursor.select() <= 0) {
    if (database.insert(setup).getOid() == 0) return RowWrite::Failed;
    version = 0;
    return RowWrite::Written;
  }
  cursor.setCurrentVersion(version);
  *cursor.get() = setup;
  if (cursor.update()) {
    version = cursor.currentVersion();
    return RowWrite::Written;
  }
  return database.changedElsewhere() ? RowWrite::ChangedElsewhere : RowWrite::Failed;
}

// Writes and commits; the version changes only with a commit.
RowWrite writeAndCommit(vortlDatabase& database, const MailSetup& setup, std::int64_t& version) {
  return writeRowAndCommit(database, version,
                           [&](std::int64_t& written) { return writeRow(database, setup, written); });
}

// True when the stored row is no longer the one read at `version`.
bool changedSince(vortlDatabase& database, std::int64_t version) {
  dbCursor<MailSetup> cursor(dbCursorViewOnly, &database);
  return cursor.select() > 0 && cursor.currentVersion() != version;
}

// The row as stored when a keyring holds the password: without it.
MailSetup withoutPassword(const MailSetup& setup) {
  MailSetup row = setup;
  row.password.clear();
  return row;
}

}  // namespace

bool readMailSetup(vortlDatabase& database, MailSetup& setup, std::int64_t& version) {
  {
    dbCursor<MailSetup> cursor(dbCursorViewOnly, &database);
    if (cursor.select() <= 0) return false;
    setup = *cursor.get();
    version = cursor.currentVersion();
  }
  const QString server = toUi(setup.smtpServer), user = toUi(setup.username);
  if (!setup.password.empty()) {
    // A copy from before the keyring, or from a machine without one.
    if (platform::storeMailPassword(server, user, toUi(setup.password))) {
      writeAndCommit(database, withoutPassword(setup), version);
    }
    return true;
  }
  const platform::KeyringLookup lookup = platform::findMailPassword(server, user);
  if (lookup.status == platform::KeyringStatus::Found) setup.password = fromUi(lookup.secret);
  return true;
}

RowWrite saveMailSetup(vortlDatabase& database, const MailSetup& setup, std::int64_t& version) {
  // Checked before the keyring is touched; the write checks again.
  if (changedSince(database, version)) {
    database.rollback();
    return RowWrite::ChangedElsewhere;
  }
  const QString server = toUi(setup.smtpServer), user = toUi(setup.username);
  const bool inKeyring = setup.password.empty()
                             ? platform::removeMailPassword(server, user)
                             : platform::storeMailPassword(server, user, toUi(setup.password));
  return writeAndCommit(database, inKeyring ? withoutPassword(setup) : setup, version);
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
