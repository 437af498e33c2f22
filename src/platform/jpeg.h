// JPEG bytes to and from QImage, the form pictures take in the database
// (customer cards, layout pictures). Encoding is baseline colour JPEG at
// quality 90. Bad input never ends the process: a corrupt or truncated
// stream, or an empty image, comes back as false with a message.
#pragma once

#include <QImage>
#include <string>

namespace platform {

// Encodes `image` (any format; transparency becomes white) into `bytes`.
bool encodeJpeg(const QImage& image, std::string& bytes, std::string* error = nullptr);

// Decodes `bytes` into `image` (RGB). Fails on an error of libjpeg and on
// the warnings that mean picture data is missing or garbled (a stream cut
// short, a bad Huffman code); other warnings (stray bytes before a marker,
// an unknown JFIF version) do not stop a readable picture. A picture whose
// header claims more than kPictureBytesLimit is refused before anything is
// allocated, with the error kPictureTooLarge.
bool decodeJpeg(const std::string& bytes, QImage& image, std::string* error = nullptr);

// The most memory one decoded picture may take (as 32-bit pixels): an A3
// page scanned at 600 dpi fits; a header claiming more is refused.
constexpr long long kPictureBytesLimit = 512LL * 1024 * 1024;
// True when a picture of this size fits within kPictureBytesLimit.
inline bool pictureSizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width * height * 4 <= kPictureBytesLimit;
}
extern const char* const kPictureTooLarge;

constexpr int kJpegQuality = 90;

}  // namespace platform
