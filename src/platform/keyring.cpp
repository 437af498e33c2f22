/*
 * Reads, writes and clears one mail password per server and user in the Secret Service, using
 * libsecret's synchronous calls. Each call first checks sessionBusKnown and gives up at once when
 * there is no bus. All three calls use the same schema and the same two attributes, so an entry
 * stored here is found and cleared by them.
 */
#include "platform/keyring.h"

#include <QByteArray>
#include <QFileInfo>
#include <cstdlib>

// libsecret's headers use "signals" as a name, which Qt defines as a macro.
#undef signals
#include <libsecret/secret.h>

namespace platform {

namespace {

const SecretSchema* mailPasswordSchema() {
  // Static, so the pointer handed to libsecret stays valid. The null entry ends the attribute
  // list, and the trailing zeros fill the remaining fields.
  static const SecretSchema schema = {
      "net.brisko.MailPassword",
      SECRET_SCHEMA_NONE,
      {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SecretSchemaAttributeType(0)}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

bool sessionBusKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus");
}

// Takes a GError's ownership; true when there was none.
bool succeeded(GError* error) {
  if (!error) return true;
  g_error_free(error);
  return false;
}

}  // namespace

KeyringLookup findMailPassword(const QString& server, const QString& user) {
  KeyringLookup result;
  if (!sessionBusKnown()) return result;
  const QByteArray serverText = server.toUtf8(), userText = user.toUtf8();
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(mailPasswordSchema(), nullptr, &error, "server",
                                              serverText.constData(), "user",
                                              userText.constData(), nullptr);
  // Any error leaves the status at Unavailable. No error and no secret means the keyring answered
  // without a match.
  if (!succeeded(error)) return result;
  if (!secret) {
    result.status = KeyringStatus::Missing;
    return result;
  }
  result.status = KeyringStatus::Found;
  result.secret = QString::fromUtf8(secret);
  secret_password_free(secret);
  return result;
}

bool storeMailPassword(const QString& server, const QString& user, const QString& secret) {
  if (!sessionBusKnown()) return false;
  const QByteArray serverText = server.toUtf8(), userText = user.toUtf8(),
                   secretText = secret.toUtf8();
  // The label names the user and the server, so the entry can be told apart from others in the
  // keyring.
  const QByteArray label = ("Brisko mail password (" + userText + "@" + serverText + ")");
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      mailPasswordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), secretText.constData(),
      nullptr, &error, "server", serverText.constData(), "user", userText.constData(), nullptr);
  return succeeded(error) && stored;
}

bool removeMailPassword(const QString& server, const QString& user) {
  if (!sessionBusKnown()) return false;
  const QByteArray serverText = server.toUtf8(), userText = user.toUtf8();
  GError* error = nullptr;
  secret_password_clear_sync(mailPasswordSchema(), nullptr, &error, "server",
                             serverText.constData(), "user", userText.constData(), nullptr);
  // The call does not report whether an entry was actually removed, so this is true even when none
  // matched.
  return succeeded(error);
}

}  // namespace platform
