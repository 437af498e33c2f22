/*
 * Computes the SHA-256 sums behind the check entry, with Sha256 wrapping an OpenSSL digest
 * context. ArchiveCheck keeps one running sum over archive bytes and a new Sha256 for each entry.
 * endEntry turns an entry's sum into a line of lines_, and seal fixes the archive sum into text_,
 * after which archive bytes and entry ends are ignored. Callers feed archiveBytes throughout, call
 * beginEntry, entryBytes and endEntry for each entry, and call seal once at the check entry.
 */
#include "backup/archive_check.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace backup {

const char checkEntryName[] = "FILE:SHA256";

struct Sha256::Context {
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  // A failed allocation of the context or a failed init both throw, so every Sha256 that exists
  // holds a started digest.
  if (!context_->digest || EVP_DigestInit_ex(context_->digest, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
}

Sha256::~Sha256() = default;

Sha256::Sha256(const Sha256& other) : context_(std::make_unique<Context>()) {
  if (!context_->digest || EVP_MD_CTX_copy_ex(context_->digest, other.context_->digest) != 1)
    throw std::runtime_error("SHA-256 is not available");
}

void Sha256::update(const void* data, size_t size) {
  if (size > 0) EVP_DigestUpdate(context_->digest, data, size);
}

std::string Sha256::hex() const {
  Sha256 copy(*this);  // finishing a digest ends it; the copy keeps this one going
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(copy.context_->digest, digest, &size);
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    // High nibble first: the byte 0xa5 gives "a5", so a 32-byte SHA-256 digest becomes 64
    // characters.
    text += digits[digest[i] >> 4];
    text += digits[digest[i] & 15];
  }
  return text;
}

void ArchiveCheck::archiveBytes(const void* data, size_t size) {
  if (!sealed_) archive_.update(data, size);
}

void ArchiveCheck::beginEntry(const std::string& storedName) {
  entryName_ = storedName;
  entry_ = std::make_unique<Sha256>();
}

void ArchiveCheck::entryBytes(const void* data, size_t size) {
  if (entry_) entry_->update(data, size);
}

void ArchiveCheck::endEntry() {
  if (!entry_ || sealed_) return;
  // Two spaces separate the sum from the name and every line ends in CR LF, the layout textLength
  // counts.
  lines_ += entry_->hex() + "  " + entryName_ + "\r\n";
  entry_.reset();
}

void ArchiveCheck::seal() {
  if (sealed_) return;
  // With the entry sum dropped, the check entry's own block bytes, passed to entryBytes, go into
  // no sum.
  entry_.reset();
  text_ = "archive " + archive_.hex() + "\r\n" + lines_;
  sealed_ = true;
}

int64_t ArchiveCheck::textLength(const std::vector<std::string>& storedNames) {
  // "archive " (8), 64 hex digits and CR LF (2) make 74 bytes before any entry line.
  int64_t length = 8 + 64 + 2;
  // Per name: 64 digits, two spaces, the name and CR LF; one name "a.txt" brings the total to 74 +
  // 73 = 147.
  for (const std::string& name : storedNames) length += 64 + 2 + static_cast<int64_t>(name.size()) + 2;
  return length;
}

}  // namespace backup
