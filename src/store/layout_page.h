// One page of a user-designed layout drawn onto a print preview: the paper
// size and orientation, the pictures at their natural size, then the texts
// left-aligned with their own fonts and colours, each at its position in
// millimetres, in the order given. Shared by every layout window.
#pragma once

#include "store/layout_element.h"

#include <QFont>
#include <vector>

namespace platform {
class PreviewDocument;
class PreviewWidget;
}  // namespace platform

namespace store {

struct LayoutPage {
  double width = 0;      // millimetres, the record's pageWidth
  double height = 0;     // millimetres, the record's pageHeight
  bool vertical = true;  // portrait; false: landscape (the paper turned)
  std::vector<LayoutPicture> pictures;
  std::vector<LayoutElement> texts;
};

// Redraws the preview's page: one page, cleared, pictures first (at scale
// 1.0: one image pixel to one pixel at 96 to the inch, never stretched),
// then every text on one line with its top-left corner at its position.
// Elements whose font array is not 60 bytes use defaultFont.
void drawLayoutPage(platform::PreviewDocument& document, const LayoutPage& page,
                    const QFont& defaultFont);

// Set-up of a layout window's preview: no page margins, one page at a time
// at the given zoom, at most 200 %.
void setUpLayoutPreview(platform::PreviewWidget& preview, int initialZoom);

}  // namespace store
