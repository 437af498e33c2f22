/*
 * Draws a LayoutPage onto a preview document and prepares a layout window's preview widget.
 * drawLayoutPage sets the paper, clears the document and draws through one PageCanvas. Each text
 * takes its own font and colour from its LayoutElement.
 */
#include "store/layout_page.h"

#include "platform/page_canvas.h"
#include "platform/preview_document.h"
#include "platform/preview_widget.h"
#include "platform/text.h"

namespace store {

using platform::Unit;

void drawLayoutPage(platform::PreviewDocument& document, const LayoutPage& page,
                    const QFont& defaultFont) {
  // Orientation, size, clearing and every drawing step happen between beginUpdate and endUpdate,
  // as one update of the document.
  document.beginUpdate();
  document.setOrientation(page.vertical ? platform::Orientation::Portrait
                                        : platform::Orientation::Landscape);
  document.setCustomPageSize(page.width, page.height);
  // Old content is removed first, so a redraw replaces the previous drawing instead of adding to
  // it.
  document.clear();
  platform::PageCanvas canvas(document);
  // Pictures are drawn before texts, so a text that overlaps a picture prints over it. Null images
  // are skipped.
  for (const LayoutPicture& picture : page.pictures) {
    if (!picture.image.isNull()) canvas.draw(picture.left, picture.top, picture.image, 1.0, Unit::Millimeters);
  }
  for (const LayoutElement& element : page.texts) {
    // Font and colour are set again for each element, so one element's style never carries over to
    // the next.
    canvas.setFont(elementFont(element, defaultFont));
    canvas.setFontColor(elementColor(element));
    canvas.textOutLeft(element.left, element.top, platform::toUi(element.text), Unit::Millimeters);
  }
  document.endUpdate();
}

void setUpLayoutPreview(platform::PreviewWidget& preview, int initialZoom) {
  preview.document().setMargins(0, 0, 0, 0);
  preview.setMaximumZoom(200);
  preview.setZoom(initialZoom);
}

}  // namespace store
