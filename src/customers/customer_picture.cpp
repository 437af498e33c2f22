/*
 * Shows, loads, scans and encodes the customer's picture. PictureBox paints the picture stretched
 * over the panel and reports left double-clicks. loadPictureFile picks a decoder by the name's
 * ending and refuses an oversize picture before decoding it. encodePicture and decodePicture
 * convert to and from the stored JPEG bytes, and scanPicture acquires from a scanner source kept
 * in a file-local string for the rest of the process. Pictures that are set, loaded or scanned are
 * converted to 32-bit RGB.
 */
#include "customers/customer_picture.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include "platform/jpeg.h"
#include "platform/scanner.h"

namespace {

// The source every scan of this process uses: empty until scanPicture finds one, and empty again
// after forgetScanSource.
std::string rememberedSource;

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::TabFocus);
  setAutoFillBackground(false);
}

void PictureBox::setPicture(const QImage& picture) {
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Auto-fill is off, so the window colour is painted here first; an empty box shows only this
  // background and the frame.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (!picture_.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
  }
  painter.setPen(palette().color(QPalette::Mid));
  // Shrinking by one pixel on the right and bottom keeps the drawn frame inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

QString pictureFileFilter() { return QStringLiteral("JPeg Image (*.jpg);;Bitmap (*.bmp)"); }

PictureFileResult loadPictureFile(const QString& path, QImage& picture) {
  // A name shorter than four characters gives the whole name, which matches neither ending and is
  // ignored.
  QString ending = path.right(4).toUpper();
  QImage loaded;
  if (ending == QLatin1String(".BMP")) {
    QImageReader reader(path, "BMP");
    // Only the header is read here. An invalid size skips the check and leaves the failure to
    // read().
    const QSize size = reader.size();
    if (size.isValid() && !platform::pictureSizeAllowed(size.width(), size.height()))
      return PictureFileResult::TooLarge;
    // Qt's own limit (128 MB) would refuse an A4 page scanned at 600 dpi.
    reader.setAllocationLimit(int(platform::kPictureBytesLimit / (1024 * 1024)) + 1);
    // A failed read gives a null image, reported as Unreadable below.
    loaded = reader.read();
  } else if (ending == QLatin1String(".JPG")) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return PictureFileResult::Unreadable;
    std::string error;
    // Only the too-large error is told apart; any other decode failure ends as Unreadable when
    // `loaded` stays null.
    if (!platform::decodeJpeg(file.readAll().toStdString(), loaded, &error) &&
        error == platform::kPictureTooLarge)
      return PictureFileResult::TooLarge;
  } else {
    return PictureFileResult::Ignored;
  }
  if (loaded.isNull()) return PictureFileResult::Unreadable;
  // `picture` is written only on this path, so every other result leaves the caller's image as it
  // was.
  picture = loaded.convertToFormat(QImage::Format_RGB32);
  return PictureFileResult::Loaded;
}

std::string encodePicture(const QImage& picture) {
  std::string bytes;
  if (picture.isNull() || !platform::encodeJpeg(picture, bytes)) return {};
  return bytes;
}

QImage decodePicture(const std::string& jpeg) {
  QImage image;
  if (jpeg.empty() || !platform::decodeJpeg(jpeg, image)) return {};
  return image;
}

ScanResult scanPicture(QImage& picture, std::string* reason) {
  platform::Scanner scanner;
  if (!scanner.open()) return ScanResult::LibraryMissing;
  // The first source found is kept even when a later scan would list others.
  if (rememberedSource.empty()) rememberedSource = scanner.sourceName(0);
  if (rememberedSource.empty()) return ScanResult::NoImage;
  QImage scanned = scanner.acquire(rememberedSource);
  if (scanned.isNull()) {
    // A cancelled scan is not a failure: `reason` is left untouched.
    if (scanner.cancelled()) return ScanResult::NoImage;
    if (reason) *reason = scanner.error();
    return ScanResult::Failed;
  }
  picture = scanned.convertToFormat(QImage::Format_RGB32);
  return ScanResult::Scanned;
}

const std::string& scanSource() { return rememberedSource; }

void forgetScanSource() { rememberedSource.clear(); }
