// The printable elements of a user-designed layout (cheques, receipts,
// envelopes), as plain values copied from a layout record: a text with its
// position in whole millimetres from the page's top-left corner, its colour
// (a Windows colour value) and its font (the 60 stored LOGFONTA bytes); and
// pictures (decoded) with their positions.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace store {

struct LayoutElement {
  std::string text;  // narrow (GB18030) text, printed unchanged on one line
  int left = 0;      // millimetres
  int top = 0;       // millimetres
  std::int32_t color = 0;          // 0x00BBGGRR or a system colour constant
  std::vector<std::uint8_t> font;  // the 60 bytes of a LOGFONTA

  // Copies a record's font array (dbArray<signed char>, std::string, ...).
  template <class Bytes>
  void setFontBytes(const Bytes& bytes) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.data());
    font.assign(first, first + bytes.size());
  }
};

// The element's font; an array that is not exactly 60 bytes (a record not
// written by the program) gives defaultFont.
QFont elementFont(const LayoutElement& element, const QFont& defaultFont);
QColor elementColor(const LayoutElement& element);

// Builds an element from a font and colour as chosen in a window.
void setElementStyle(LayoutElement& element, const QFont& font, const QColor& color);

struct LayoutPicture {
  int left = 0;  // millimetres
  int top = 0;   // millimetres
  QImage image;  // a null image means no picture
};

}  // namespace store
