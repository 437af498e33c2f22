// The pieces of a layout window that stand for one printed element or one
// picture, and the conversions between their controls and a layout record.
//
// An element is shown in an edit control (a QLineEdit, or a QPlainTextEdit
// for a block of several lines); that control's font and text colour ARE
// the element's font and colour. Its position is typed in two edits in
// whole millimetres. In a record the font is the 60 stored LOGFONTA bytes
// and the colour a Windows colour value:
//
//   loadElementStyle(*form.nameEdit, setup.nameFont, setup.nameColor);
//   showPosition(*form.nameLeft, setup.nameLeft);
//   ...
//   LayoutReader read;
//   setup.nameLeft = read.position(form.nameLeft);   // stops at the first
//   setup.pageWidth = read.size(form.pageWidth);     // edit that does not
//   if (!read.ok()) read.report(&form);              // convert
//   storeElementStyle(*form.nameEdit, setup.nameFont, setup.nameColor);
//
// A picture is shown in a PictureView; its JPEG bytes are re-encoded only
// when the picture was changed in the window.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "objstore/objstore.h"
#include "store/layout_element.h"

class QAbstractButton;
class QLineEdit;

namespace layouts {

// ---- elements ----

// The control's font and text colour from the stored bytes and colour
// value. An array that is not 60 bytes keeps the control's own font.
void loadElementStyle(QWidget& control, const dbBytes& font, int4 color);
// The control's font as 60 bytes and its text colour as a colour value.
// The character-set byte is the one the control's font was loaded with, or
// set with setElementCharSet, else the default set.
void storeElementStyle(const QWidget& control, dbBytes& font, int4& color);
void setElementCharSet(QWidget& control, std::uint8_t charSet);

QColor elementColor(const QWidget& control);
void setElementColor(QWidget& control, const QColor& color);
// Gives `to` the font and text colour of `from` (an element that borrows
// another's style).
void copyElementStyle(const QWidget& from, QWidget& to);

// The text of a QLineEdit or QPlainTextEdit.
QString controlText(const QWidget& control);

// A page element with the control's font and colour.
store::LayoutElement pageElement(const QWidget& control, const QString& text, int left, int top);

// The font size in points of an element's font (its pixel height at 96
// pixels to the inch, rounded), as the font dialog shows it.
int elementPointSize(const QWidget& control);

// ---- numbers in edits ----

// Positions are whole millimetres; page sizes may have fractions.
void showPosition(QLineEdit& edit, int millimetres);
void showSize(QLineEdit& edit, double millimetres);

// How far a layout reaches from the paper's top-left corner: page sizes,
// positions and label measures are millimetres within this distance.
constexpr double paperReach = 1000;
// A stored page size, or `fallback` when it is not a finite size within
// reach (a record written by other means).
double storedSize(double millimetres, double fallback);

// Reads the numbers of a window's edits, stopping at the first that does
// not convert: every later read returns 0 and changes nothing. The caller
// stores nothing unless ok(); report() tells the user which edit it was.
class LayoutReader {
 public:
  // A whole number of millimetres within the paper's reach either way.
  int2 position(QLineEdit* edit);
  // A decimal number of millimetres greater than 0, within the paper's reach.
  double size(QLineEdit* edit);
  // A whole number between low and high.
  int integer(QLineEdit* edit, int low, int high);

  bool ok() const { return failed_ == nullptr; }
  QLineEdit* failedEdit() const { return failed_; }
  // The short message, then the failing edit gets the focus with its text
  // selected, so the user sees what to mend; what was typed stays.
  void report(QWidget* owner) const;

 private:
  QLineEdit* failed_ = nullptr;
  bool sizeFailed_ = false;
};

// ---- pictures ----

// A picture box: the picture scaled down to fit, its proportions kept; an
// empty box shows a frame.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);
  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& picture);  // a null image empties the box
  void clear() { setPicture(QImage()); }
  bool isEmpty() const { return picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// A picture box named `name` at (x, y).
PictureView* newPicture(QWidget* parent, const char* name, int x, int y, int width, int height);

// One picture of a layout: its box, its position edits and its add and
// remove buttons (any may be null).
struct LayoutPictureControls {
  PictureView* box = nullptr;
  QLineEdit* left = nullptr;
  QLineEdit* top = nullptr;
  QAbstractButton* addButton = nullptr;
  QAbstractButton* removeButton = nullptr;
  bool changed = false;  // added or removed since the layout was loaded
};

// Shows the stored JPEG bytes in the box (empty bytes, or bytes that do not
// decode, clear it) and forgets that the picture changed.
void loadPicture(LayoutPictureControls& picture, const dbBytes& jpeg);
// Stores the box's picture as JPEG bytes (an empty box as no bytes) when it
// changed since the load; an unchanged picture keeps the stored bytes.
// False, with `jpeg` untouched, when the picture cannot be encoded.
bool storePicture(const LayoutPictureControls& picture, dbBytes& jpeg);

// The filter of the picture open dialog.
QString pictureFileFilter();

enum class PictureFileResult {
  Loaded,      // `picture` holds the file's picture
  Ignored,     // the name does not end in .jpg or .bmp: nothing done
  Unreadable,  // the file could not be read or decoded: `picture` unchanged
};

// Loads a picture file by the last four characters of its name, compared
// without case: ".BMP" as a bitmap, ".JPG" as JPEG; any other ending is
// ignored.
PictureFileResult loadPictureFile(const QString& path, QImage& picture);

}  // namespace layouts
