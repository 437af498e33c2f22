/*
 * Helpers that sit between the layout editor's widgets and the stored layout records. Element
 * fonts and colours are converted to and from stored LOGFONT bytes and COLORREF integers, and the
 * character set is kept as a dynamic property on the control, since QFont has none, so it survives
 * a load and store. LayoutReader reads positions and sizes from edits and remembers the first edit
 * that failed. PictureView and the picture helpers move images in and out of stored JPEG bytes,
 * using a changed flag so an untouched picture is never encoded again.
 */
#include "layouts/layout_controls.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>

#include <cmath>
#include <limits>

#include "platform/colorref.h"
#include "platform/jpeg.h"
#include "platform/logfont.h"
#include "platform/page_canvas.h"
#include "platform/text.h"
#include "ui/standard_dialogs.h"

namespace layouts {

// ---- elements ----

namespace {

// The character set an element's font is stored with, kept on its control.
const char* const charSetProperty = "elementCharSet";

}  // namespace

void loadElementStyle(QWidget& control, const dbBytes& font, int4 color) {
  // The control's current font is passed to fontFromBytes as the fallback.
  control.setFont(platform::fontFromBytes(font.data(), font.size(), control.font()));
  platform::LogFont stored;
  // The character set is recorded only when the bytes decode; otherwise the property keeps its
  // earlier value.
  if (platform::decodeLogFont(font.data(), font.size(), stored)) setElementCharSet(control, stored.charSet);
  setElementColor(control, platform::colorFromColorRef(color));
}

void storeElementStyle(const QWidget& control, dbBytes& font, int4& color) {
  const QVariant charSet = control.property(charSetProperty);
  // A control with no recorded character set is stored with platform::defaultCharSet.
  const platform::LogFontBytes bytes = platform::encodeLogFont(
      platform::logFontFromFont(control.font(), charSet.isValid() ? static_cast<std::uint8_t>(charSet.toUInt())
                                                                  : platform::defaultCharSet));
  font.assign(reinterpret_cast<const signed char*>(bytes.data()), bytes.size());
  color = platform::colorRefFromColor(elementColor(control));
}

void setElementCharSet(QWidget& control, std::uint8_t charSet) {
  control.setProperty(charSetProperty, static_cast<unsigned>(charSet));
}

// An element's colour lives in the palette's Text role; setElementColor writes that same role.
QColor elementColor(const QWidget& control) { return control.palette().color(QPalette::Text); }

void setElementColor(QWidget& control, const QColor& color) {
  QPalette palette = control.palette();
  palette.setColor(QPalette::Text, color);
  control.setPalette(palette);
}

void copyElementStyle(const QWidget& from, QWidget& to) {
  // Copies the font and colour only; the character-set property is not copied.
  to.setFont(from.font());
  setElementColor(to, elementColor(from));
}

QString controlText(const QWidget& control) {
  if (auto* line = qobject_cast<const QLineEdit*>(&control)) return line->text();
  if (auto* block = qobject_cast<const QPlainTextEdit*>(&control)) return block->toPlainText();
  // Any other widget type gives an empty text.
  return {};
}

store::LayoutElement pageElement(const QWidget& control, const QString& text, int left, int top) {
  store::LayoutElement element;
  element.text = platform::fromUi(text);
  element.left = left;
  element.top = top;
  store::setElementStyle(element, control.font(), elementColor(control));
  return element;
}

// The same pixels-to-points conversion as the font dialog, rounded to a whole point.
int elementPointSize(const QWidget& control) {
  return static_cast<int>(std::lround(platform::PageCanvas::fontPixels(control.font()) * 72.0 /
                                      platform::pixelsPerInch));
}

// ---- numbers in edits ----

void showPosition(QLineEdit& edit, int millimetres) { edit.setText(QString::number(millimetres)); }

double storedSize(double millimetres, double fallback) {
  // A size that is not finite, is zero or less, or is above paperReach is replaced by fallback.
  return std::isfinite(millimetres) && millimetres > 0 && millimetres <= paperReach ? millimetres : fallback;
}

void showSize(QLineEdit& edit, double millimetres) {
  edit.setText(QString::number(millimetres, 'g', QLocale::FloatingPointShortest));
}

// Once a field has failed, later calls return 0 without reading, so failed_ names the first bad
// edit in call order. Converting to long long first means "99999999999" is rejected by the range
// check rather than overflowing.
int LayoutReader::integer(QLineEdit* edit, int low, int high) {
  if (!ok()) return 0;
  bool converted = false;
  qlonglong value = edit->text().trimmed().toLongLong(&converted);
  if (!converted || value < low || value > high) {
    failed_ = edit;
    return 0;
  }
  return static_cast<int>(value);
}

int2 LayoutReader::position(QLineEdit* edit) {
  // Positions accept integers from -paperReach to +paperReach, inclusive.
  return static_cast<int2>(integer(edit, -static_cast<int>(paperReach), static_cast<int>(paperReach)));
}

double LayoutReader::size(QLineEdit* edit) {
  if (!ok()) return 0;
  bool converted = false;
  double value = edit->text().trimmed().toDouble(&converted);
  // A page needs a width and a height; a huge number is a typing slip.
  if (!converted || !std::isfinite(value) || value <= 0 || value > paperReach) {
    failed_ = edit;
    sizeFailed_ = true;
    return 0;
  }
  return value;
}

void LayoutReader::report(QWidget* owner) const {
  // sizeFailed_ chooses between the size message and the position message. The field recorded in
  // failed_ is then focused and selected.
  if (ok()) return;
  showMessage(sizeFailed_ ? QStringLiteral("纸张尺寸要输入大于0及不超过1000的数值 (mm).")
                          : QStringLiteral("位置要输入-1000至1000之间的整数 (mm)."),
              owner);
  failed_->setFocus();
  failed_->selectAll();
}

// ---- pictures ----

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::setPicture(const QImage& picture) {
  // A null image clears the view; any other image is kept as RGB32.
  picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (!picture_.isNull()) {
    QSize fitted = picture_.size();
    // Pictures are only ever shrunk, keeping their aspect ratio; a smaller one is drawn at its own
    // size. Either way it is centred.
    if (fitted.width() > width() || fitted.height() > height()) fitted.scale(size(), Qt::KeepAspectRatio);
    QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
  }
  painter.setPen(palette().color(QPalette::Mid));
  // Shrinking the rectangle by one pixel keeps the right and bottom border lines inside the
  // widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void loadPicture(LayoutPictureControls& picture, const dbBytes& jpeg) {
  QImage image;
  // If decoding fails, the image stays null and the view is shown empty. Resetting changed makes a
  // later storePicture leave the bytes alone.
  if (!jpeg.empty()) platform::decodeJpeg(dbBytesToString(jpeg), image);
  picture.box->setPicture(image);
  picture.changed = false;
}

bool storePicture(const LayoutPictureControls& picture, dbBytes& jpeg) {
  // An unchanged picture keeps its stored bytes exactly as they were loaded.
  if (!picture.changed) return true;
  // A picture that was changed to empty clears the stored bytes.
  if (picture.box->isEmpty()) {
    jpeg.clear();
    return true;
  }
  std::string bytes;
  if (!platform::encodeJpeg(picture.box->picture(), bytes)) return false;
  jpeg.assign(reinterpret_cast<const signed char*>(bytes.data()), bytes.size());
  return true;
}

QString pictureFileFilter() { return QStringLiteral("JPeg Image (*.jpg);;Bitmap (*.bmp)"); }

PictureFileResult loadPictureFile(const QString& path, QImage& picture) {
  // Compares the last four characters ignoring case, so ".jpeg" and other endings are ignored.
  QString ending = path.right(4).toUpper();
  QImage loaded;
  if (ending == QLatin1String(".BMP")) {
    loaded.load(path, "BMP");
  } else if (ending == QLatin1String(".JPG")) {
    QFile file(path);
    // A file that cannot be opened or decoded leaves loaded null, which gives Unreadable.
    if (file.open(QIODevice::ReadOnly)) platform::decodeJpeg(file.readAll().toStdString(), loaded);
  } else {
    return PictureFileResult::Ignored;
  }
  if (loaded.isNull()) return PictureFileResult::Unreadable;
  picture = loaded.convertToFormat(QImage::Format_RGB32);
  return PictureFileResult::Loaded;
}

PictureView* newPicture(QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* box = new PictureView(parent);
  box->setObjectName(QString::fromUtf8(name));
  // The position and size are in pixels of the parent widget.
  box->setGeometry(x, y, width, height);
  return box;
}

}  // namespace layouts
