// Colours as stored in layout records: a Windows colour value. A plain
// colour is 0x00BBGGRR; a value with the top byte 0xFF names a system colour
// by its index (the window text, the button face, ...), which we resolve to
// the classic Windows default of that colour so printed pages do not change
// with the desktop theme. Two special values: "none" (0x1FFFFFFF) and
// "default" (0x20000000).
#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

constexpr std::int32_t colorNone = 0x1FFFFFFF;
constexpr std::int32_t colorDefault = 0x20000000;
// A system colour constant: systemColor(8) is the window text colour.
constexpr std::int32_t systemColor(int index) {
  return static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(index));
}

// The stored value to a colour. "none" is transparent, "default" and an
// unknown system index are black.
QColor colorFromColorRef(std::int32_t value);

// A colour to 0x00BBGGRR (alpha dropped); a fully transparent colour to
// "none". Never produces a system colour constant.
std::int32_t colorRefFromColor(const QColor& color);

}  // namespace platform
