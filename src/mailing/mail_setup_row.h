// The single MailSetup row that keeps the e-mail window's server settings
// and last message, and the conversions between its fields and the
// window's texts.
#pragma once

#include <QStringList>
#include <cstdint>

#include "store/records.h"
#include "store/row_write.h"

class vortlDatabase;

// The password lives in the desktop's keyring when one runs (found by the
// server and the user name), and in the row's `password` only on a machine
// without one.

// Several workstations may share the database: the window keeps the
// row's version as it read it and names it when it writes the row back, so
// that a write over another workstation's change is refused.

// The first row of a plain select, its password taken from the keyring, and
// the row's version; false when the table is empty. A password still kept in
// the row moves to the keyring here (the row's copy is cleared and
// committed).
bool readMailSetup(vortlDatabase& database, MailSetup& setup, std::int64_t& version);

// Overwrites the row as it was read at `version`, or inserts it when there
// is none, the password going to the keyring and not into the row when a
// keyring takes it, and commits. Unless Written, nothing was written (the
// keyring neither, when another workstation changed the row) and the
// transaction is rolled back.
RowWrite saveMailSetup(vortlDatabase& database, const MailSetup& setup, std::int64_t& version);

// The port and the pause live in 16-bit fields read as unsigned, so that
// every port from 1 to 65535 keeps its value.
int storedNumber(int2 value);
int2 storableNumber(int value);
// A whole decimal number, blanks around it allowed.
bool parseNumber(const QString& text, int& number);

// The attachment text: one path per line, each line ended by CR LF.
QStringList splitAttachmentLines(const QString& text);
QString joinAttachmentLines(const QStringList& paths);
