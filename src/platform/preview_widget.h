// Shows one page of a PreviewDocument at a time, scrolled when larger than
// the window. Zoom is in percent of the page's real size at 96 pixels to the
// inch; it steps by an increment and stops at a maximum.
#pragma once

#include "platform/preview_document.h"

#include <QScrollArea>

namespace platform {

// The zoom rule of the preview: zooming in adds the increment, up to the
// maximum; zooming out subtracts it only while the zoom is greater than the
// increment, so the zoom never reaches zero.
int zoomedIn(int zoom, int increment, int maximum);
int zoomedOut(int zoom, int increment);

class PreviewWidget : public QScrollArea {
  Q_OBJECT

 public:
  explicit PreviewWidget(PreviewDocument& document, QWidget* parent = nullptr);

  PreviewDocument& document() { return document_; }

  int zoom() const { return zoom_; }
  void setZoom(int percent);  // kept between 1 and the maximum
  int zoomIncrement() const { return increment_; }
  void setZoomIncrement(int percent) { increment_ = percent; }
  int maximumZoom() const { return maximum_; }
  void setMaximumZoom(int percent);
  void zoomIn();
  void zoomOut();

  int pageCount() const { return document_.pageCount(); }
  int currentPage() const { return document_.currentPage(); }
  void firstPage();
  void previousPage();
  void nextPage();
  void lastPage();
  void goToPage(int page);

 signals:
  void pageChanged(int page);

 private:
  void refresh();

  PreviewDocument& document_;
  QWidget* page_;
  int zoom_ = 100;
  int increment_ = 10;
  int maximum_ = 200;
};

}  // namespace platform
