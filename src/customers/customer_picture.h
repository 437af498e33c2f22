// The customer's picture: shown stretched in the editor, loaded from a
// .jpg or .bmp file or scanned, and kept in Customer.card as JPEG bytes
// (quality 90). An empty picture is stored as no bytes.
#pragma once

#include <QImage>
#include <QWidget>
#include <string>

// The editor's picture panel: the picture stretched over the whole panel
// (the aspect ratio is not kept); a double-click is reported.
class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  const QImage& picture() const { return picture_; }
  // Shows the picture (held as a 32-bit bitmap); a null image empties it.
  void setPicture(const QImage& picture);
  void clear() { setPicture(QImage()); }
  bool isEmpty() const { return picture_.isNull(); }

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

// The filter of the open dialog.
QString pictureFileFilter();

enum class PictureFileResult {
  Loaded,      // `picture` holds the file's picture
  Ignored,     // the name does not end in .jpg or .bmp: nothing done
  Unreadable,  // the file could not be read or decoded: `picture` unchanged
  TooLarge,    // the picture needs more memory than one picture may take
};

// Loads a picture file by the last four characters of its name, compared
// without case: ".BMP" as a bitmap, ".JPG" as JPEG; any other ending (a
// name ending in "jpeg" among them) is ignored. Pictures up to
// platform::kPictureBytesLimit are read (a page scanned at 600 dpi); a
// larger one is refused from its header, before it is decoded.
PictureFileResult loadPictureFile(const QString& path, QImage& picture);

// JPEG bytes at quality 90 for Customer.card; empty for a null picture.
std::string encodePicture(const QImage& picture);
// The picture of stored JPEG bytes; a null image when they are empty or
// cannot be decoded.
QImage decodePicture(const std::string& jpeg);

enum class ScanResult {
  Scanned,         // `picture` holds the scanned image
  NoImage,         // no source, or the scan was cancelled
  Failed,          // the scanner refused or failed (a jammed feeder, ...): `reason` says why
  LibraryMissing,  // the SANE library could not be loaded
};

// Scans one picture from the scan source of this process: the first
// source, found by the first scan that sees one and kept for every later
// scan. Never touches the clipboard.
ScanResult scanPicture(QImage& picture, std::string* reason = nullptr);
// The remembered source ("" until a scan found one).
const std::string& scanSource();
void forgetScanSource();
