// The start-up password is kept as a salted, slow hash, never as typed:
// PBKDF2-HMAC-SHA256 (OpenSSL) with a random 16-byte salt, stored as
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// Older databases may hold the password as typed; such a value is compared
// as it stands and replaced by a hash at the next change.
#pragma once

#include <string>


// Iterations used for new hashes; the count travels with each hash, so it
// can be raised later without breaking stored values.
constexpr int passwordIterations = 600000;

// A new hash of the password bytes (GB18030) with a fresh random salt.
std::string hashPassword(const std::string& password, int iterations = passwordIterations);

// True when the stored value has the hash format above.
bool isPasswordHash(const std::string& stored);

// True when `typed` is the password that `stored` holds: exactly the same
// bytes (case and blanks count). A stored value that is not a hash is
// compared as typed.
bool passwordMatches(const std::string& typed, const std::string& stored);

