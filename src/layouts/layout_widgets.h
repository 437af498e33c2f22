// Small makers of the controls a layout window places by hand: captions,
// edits, the "字" font button beside an element, buttons and picture boxes,
// each named (objectName) after the field it shows.
#pragma once

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace layouts {

class PictureView;

constexpr int controlHeight = 24;

QLabel* newLabel(QWidget* parent, const char* text, int x, int y, int width);
QLineEdit* newEdit(QWidget* parent, const char* name, int x, int y, int width);
// The small "字" button (hint "字型") that opens an element's font.
QToolButton* newFontButton(QWidget* parent, const char* name, int x, int y);
// A button that is never the dialog's default; the hint shows as tooltip
// and status tip. Placed by the caller.
QPushButton* newButton(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr);
PictureView* newPicture(QWidget* parent, const char* name, int x, int y, int width, int height);

}  // namespace layouts
