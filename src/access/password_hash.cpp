/*
 * Turns a password into a stored hash text and checks a typed password against such a text.
 * hashPassword draws a random salt, runs PBKDF2 in derive and joins four '$'-separated fields.
 * parse splits a stored text and checks each field. passwordMatches derives again with the stored
 * salt and count, and falls back to a plain byte comparison when the text does not parse. Failures
 * in OpenSSL come out as std::runtime_error.
 */
#include "access/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QList>
#include <stdexcept>


namespace {

const char* const scheme = "pbkdf2-sha256";
constexpr int saltSize = 16;
constexpr int hashSize = 32;

QByteArray derive(const std::string& password, const QByteArray& salt, int iterations) {
  QByteArray key(hashSize, '\0');
  int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.constData()),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), hashSize,
                             reinterpret_cast<unsigned char*>(key.data()));
  if (ok != 1) throw std::runtime_error("PBKDF2 failed");
  return key;
}

// The parts of a stored hash; false when the text is not one.
bool parse(const std::string& stored, int& iterations, QByteArray& salt, QByteArray& hash) {
  QList<QByteArray> parts = QByteArray::fromStdString(stored).split('$');
  // Base64 text never contains '$', so a real hash always splits into exactly four fields.
  if (parts.size() != 4 || parts[0] != scheme) return false;
  bool number = false;
  iterations = parts[1].toInt(&number);
  // A count that is not a number, or is zero or negative, makes the value plain text; for example
  // "pbkdf2-sha256$0$…" is then compared byte for byte.
  if (!number || iterations < 1) return false;
  auto decode = [](const QByteArray& text, QByteArray& out) {
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    out = *result;
    return static_cast<bool>(result) && !out.isEmpty();
  };
  // The hash must decode to exactly hashSize bytes, because the comparison reads that many; the
  // salt may be any non-empty length.
  return decode(parts[2], salt) && decode(parts[3], hash) && hash.size() == hashSize;
}

}  // namespace

std::string hashPassword(const std::string& password, int iterations) {
  QByteArray salt(saltSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltSize) != 1)
    throw std::runtime_error("no random bytes for the password salt");
  QByteArray key = derive(password, salt, iterations);
  return std::string(scheme) + "$" + std::to_string(iterations) + "$" +
         salt.toBase64().toStdString() + "$" + key.toBase64().toStdString();
}

bool isPasswordHash(const std::string& stored) {
  int iterations;
  QByteArray salt, hash;
  return parse(stored, iterations, salt, hash);
}

bool passwordMatches(const std::string& typed, const std::string& stored) {
  int iterations;
  QByteArray salt, hash;
  if (!parse(stored, iterations, salt, hash)) return typed == stored;
  QByteArray key = derive(typed, salt, iterations);
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  return CRYPTO_memcmp(key.constData(), hash.constData(), hashSize) == 0;
}

