/*
 * Converts between QFont, the LogFont struct and its fixed byte image. encodeLogFont and
 * decodeLogFont map the struct to and from the bytes: five little-endian 32-bit integers at
 * offsets 0 to 16, eight single bytes at 20 to 27, then the NUL-padded face name from 28.
 * fontFromLogFont and logFontFromFont carry size, weight, style and face between LogFont and
 * QFont. fontFromBytes and fontToBytes chain the two steps.
 */
#include "platform/logfont.h"

#include "platform/text.h"

#include <cmath>
#include <cstring>

namespace platform {
namespace {

// Little-endian whatever the host; for example, -16 is written as F0 FF FF FF.
void putInt32(std::uint8_t* out, std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t getInt32(const std::uint8_t* in) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

// The family in narrow bytes, cut to what fits before the terminating NUL
// without splitting a multi-byte character.
std::string faceBytes(const QString& family) {
  QString face = family;
  std::string bytes = fromUi(face);
  // Drops whole characters until the bytes leave room for the NUL. For example, a family one byte
  // too long loses its last character.
  while (bytes.size() > logFontFaceSize - 1 && !face.isEmpty()) {
    face.chop(1);
    bytes = fromUi(face);
  }
  return bytes;
}

}  // namespace

bool LogFont::operator==(const LogFont& o) const {
  return height == o.height && width == o.width && escapement == o.escapement &&
         orientation == o.orientation && weight == o.weight && italic == o.italic &&
         underline == o.underline && strikeOut == o.strikeOut && charSet == o.charSet &&
         outPrecision == o.outPrecision && clipPrecision == o.clipPrecision &&
         quality == o.quality && pitchAndFamily == o.pitchAndFamily && faceName == o.faceName;
}

LogFontBytes encodeLogFont(const LogFont& font) {
  LogFontBytes out{};
  putInt32(&out[0], font.height);
  putInt32(&out[4], font.width);
  putInt32(&out[8], font.escapement);
  putInt32(&out[12], font.orientation);
  putInt32(&out[16], font.weight);
  out[20] = font.italic;
  out[21] = font.underline;
  out[22] = font.strikeOut;
  out[23] = font.charSet;
  out[24] = font.outPrecision;
  out[25] = font.clipPrecision;
  out[26] = font.quality;
  out[27] = font.pitchAndFamily;
  // out starts zeroed, so the face always keeps at least one terminating NUL. This cut counts
  // bytes, not characters.
  std::string face = font.faceName.substr(0, logFontFaceSize - 1);
  std::memcpy(&out[28], face.data(), face.size());
  return out;
}

bool decodeLogFont(const void* data, std::size_t size, LogFont& font) {
  // Only a buffer of exactly logFontSize bytes is read; any other size leaves font untouched.
  if (size != logFontSize || !data) return false;
  const auto* in = static_cast<const std::uint8_t*>(data);
  font.height = getInt32(in);
  font.width = getInt32(in + 4);
  font.escapement = getInt32(in + 8);
  font.orientation = getInt32(in + 12);
  font.weight = getInt32(in + 16);
  font.italic = in[20];
  font.underline = in[21];
  font.strikeOut = in[22];
  font.charSet = in[23];
  font.outPrecision = in[24];
  font.clipPrecision = in[25];
  font.quality = in[26];
  font.pitchAndFamily = in[27];
  const char* face = reinterpret_cast<const char*>(in + 28);
  // strnlen keeps a face that has no NUL within its field.
  font.faceName.assign(face, strnlen(face, logFontFaceSize));
  return true;
}

QFont fontFromLogFont(const LogFont& logFont, const QFont& base) {
  QFont font = base;
  if (!logFont.faceName.empty()) font.setFamily(toUi(logFont.faceName));
  // A positive height is the cell height rather than the character height;
  // the difference (internal leading) is small and the pixel size is the
  // closest Qt measure for both.
  int pixels = std::abs(logFont.height);
  // A height of 0 keeps the base font's size.
  if (pixels > 0) font.setPixelSize(pixels);
  // A weight of 0 or less means the default weight, and larger weights are capped at 1000.
  int weight = logFont.weight <= 0 ? weightNormal : std::min(logFont.weight, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(logFont.italic != 0);
  font.setUnderline(logFont.underline != 0);
  font.setStrikeOut(logFont.strikeOut != 0);
  return font;
}

LogFont logFontFromFont(const QFont& font, std::uint8_t charSet) {
  LogFont logFont;
  int pixels = font.pixelSize();
  // A point size is turned into pixels at 96 dpi: 9 pt gives 12, stored as height -12, the
  // negative form that fontFromLogFont reads back with abs.
  if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
  logFont.height = -pixels;
  logFont.weight = static_cast<std::int32_t>(font.weight());
  logFont.italic = font.italic() ? 1 : 0;
  logFont.underline = font.underline() ? 1 : 0;
  logFont.strikeOut = font.strikeOut() ? 1 : 0;
  logFont.charSet = charSet;
  logFont.faceName = faceBytes(font.family());
  return logFont;
}

QFont fontFromBytes(const void* data, std::size_t size, const QFont& fallback) {
  LogFont logFont;
  // A buffer of the wrong size returns the fallback unchanged.
  if (!decodeLogFont(data, size, logFont)) return fallback;
  return fontFromLogFont(logFont, fallback);
}

std::vector<std::uint8_t> fontToBytes(const QFont& font) {
  LogFontBytes bytes = encodeLogFont(logFontFromFont(font));
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace platform
