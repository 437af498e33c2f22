// Fonts as stored in layout records: the 60 bytes of a Windows LOGFONTA,
// little-endian, in the structure's own field order:
//   lfHeight lfWidth lfEscapement lfOrientation lfWeight   int32 each
//   lfItalic lfUnderline lfStrikeOut lfCharSet
//   lfOutPrecision lfClipPrecision lfQuality lfPitchAndFamily  one byte each
//   lfFaceName  32 bytes of narrow (GB18030) text, NUL-terminated
// A negative lfHeight is the character height in pixels of the screen that
// saved the font; we keep it as a pixel size, so a font saved on a screen of
// another resolution keeps its pixel height (and so another point size).
#pragma once

#include <QFont>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr std::size_t logFontSize = 60;
constexpr std::size_t logFontFaceSize = 32;

// Character sets and weights worth naming.
constexpr std::uint8_t defaultCharSet = 1;
constexpr std::uint8_t gb2312CharSet = 134;
constexpr std::int32_t weightNormal = 400;
constexpr std::int32_t weightBold = 700;

struct LogFont {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = weightNormal;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = defaultCharSet;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;  // narrow bytes, at most 31

  bool operator==(const LogFont& other) const;
};

using LogFontBytes = std::array<std::uint8_t, logFontSize>;

// The structure to its 60 bytes. A face name longer than 31 bytes is cut at
// a character boundary.
LogFontBytes encodeLogFont(const LogFont& font);

// 60 bytes to the structure; false when size is not 60.
bool decodeLogFont(const void* data, std::size_t size, LogFont& font);

// The structure to a QFont: face, pixel height, weight, italic, underline,
// strike-out. A height of 0 leaves the size of `base`.
QFont fontFromLogFont(const LogFont& logFont, const QFont& base = QFont());

// A QFont to the structure. A font given in points is converted to pixels
// at 96 pixels to the inch, the screen resolution the program assumes.
LogFont logFontFromFont(const QFont& font, std::uint8_t charSet = defaultCharSet);

// Stored bytes to a font: an array that is not exactly 60 bytes (a record
// written by other means) gives `fallback`, the element's default font.
QFont fontFromBytes(const void* data, std::size_t size, const QFont& fallback);
template <class Bytes>
QFont fontFromBytes(const Bytes& bytes, const QFont& fallback) {
  return fontFromBytes(bytes.data(), bytes.size(), fallback);
}

// A font to the 60 stored bytes.
std::vector<std::uint8_t> fontToBytes(const QFont& font);

}  // namespace platform
