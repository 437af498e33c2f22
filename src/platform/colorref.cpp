/*
 * Converts between a stored 32-bit colour value and a QColor. Reading checks the two special
 * values first, then the system-colour form, then the plain form. Writing produces only the plain
 * form or "none". The table holds system colours as 0xRRGGBB, the reverse byte order of a plain
 * stored value.
 */
#include "platform/colorref.h"

#include <array>

namespace platform {
namespace {

// Default values of the Windows system colours, by index (COLOR_SCROLLBAR
// = 0 to COLOR_MENUBAR = 30), as 0xRRGGBB.
constexpr std::array<std::uint32_t, 31> systemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

}  // namespace

QColor colorFromColorRef(std::int32_t value) {
  if (value == colorNone) return QColor(Qt::transparent);
  if (value == colorDefault) return QColor(Qt::black);
  auto bits = static_cast<std::uint32_t>(value);
  // For example 0xFF000008 reads table entry 8, and an index of 31 or more gives black. fromRgb
  // ignores the table's zero top byte and makes the colour opaque.
  if ((bits & 0xFF000000u) == 0xFF000000u) {
    std::uint32_t index = bits & 0x00FFFFFFu;
    if (index >= systemColors.size()) return QColor(Qt::black);
    return QColor::fromRgb(systemColors[index]);
  }
  // Any other non-zero top byte, such as 0x01000000, is not a known form and reads as black.
  if ((bits & 0xFF000000u) != 0) return QColor(Qt::black);
  // Red is the low byte: 0x00563412 gives red 0x12, green 0x34 and blue 0x56.
  return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

std::int32_t colorRefFromColor(const QColor& color) {
  // toRgb first converts a colour held as HSV or another spec. Any alpha other than 0 is dropped,
  // so a half-transparent colour is stored opaque.
  if (!color.isValid() || color.alpha() == 0) return colorNone;
  QColor rgb = color.toRgb();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgb.red()) |
                                   (static_cast<std::uint32_t>(rgb.green()) << 8) |
                                   (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

}  // namespace platform
