/*
 * Converts an element's stored LOGFONTA bytes and colour value to Qt's font and colour, and back,
 * through the platform helpers.
 */
#include "store/layout_element.h"

#include "platform/colorref.h"
#include "platform/logfont.h"

namespace store {

QFont elementFont(const LayoutElement& element, const QFont& defaultFont) {
  return platform::fontFromBytes(element.font, defaultFont);
}

QColor elementColor(const LayoutElement& element) { return platform::colorFromColorRef(element.color); }

// Overwrites both the font bytes and the colour, and leaves the text and position as they were.
void setElementStyle(LayoutElement& element, const QFont& font, const QColor& color) {
  element.font = platform::fontToBytes(font);
  element.color = platform::colorRefFromColor(color);
}

}  // namespace store
