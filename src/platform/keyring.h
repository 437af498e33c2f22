// The desktop's keyring (the Secret Service of GNOME Keyring, KWallet and
// the like, through libsecret) for a password the program must keep: the
// mail server's. Entries are found by the server and the user name.
//
// The keyring is asked only when the desktop session has a message bus
// (DBUS_SESSION_BUS_ADDRESS, or the bus socket in XDG_RUNTIME_DIR); without
// one there is no keyring, and none is started behind the user's back.
#pragma once

#include <QString>

namespace platform {

enum class KeyringStatus {
  Found,        // the entry exists; its secret is given
  Missing,      // the keyring runs and has no such entry
  Unavailable,  // no keyring runs (or it refused): keep the password elsewhere
};

struct KeyringLookup {
  KeyringStatus status = KeyringStatus::Unavailable;
  QString secret;
};

KeyringLookup findMailPassword(const QString& server, const QString& user);

// Stores (or replaces) the entry; false when no keyring took it.
bool storeMailPassword(const QString& server, const QString& user, const QString& secret);

// Removes the entry; false when no keyring could be asked.
bool removeMailPassword(const QString& server, const QString& user);

}  // namespace platform
