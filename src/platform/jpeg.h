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

// Decodes `bytes` into `image` (RGB). Fails on anything libjpeg reports as
// corrupt, including a stream cut short.
bool decodeJpeg(const std::string& bytes, QImage& image, std::string* error = nullptr);

constexpr int kJpegQuality = 90;

}  // namespace platform
