// The makers of the controls a window places by hand at fixed positions (the
// windows have fixed sizes). Every window builds its labels, edits, lists,
// date pickers and buttons here, so the same control looks and behaves the
// same everywhere:
// - a control that shows a field is named (objectName) after it, so the
//   window's code and its tests find it by that name;
// - a line of text (caption, edit, radio choice) is `lineHeight` high, a
//   drop-down list or date picker `listHeight` (room for its arrow);
// - an edit keeps the whole text it is given (keepWholeText);
// - a button is never the dialog's default: Enter stays with the field that
//   has the focus.
#pragma once

#include <QRect>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace ui {

constexpr int lineHeight = 24;
constexpr int listHeight = lineHeight + 2;

// A caption `width` pixels wide at (x, y); named only when `name` is given.
QLabel* newLabel(QWidget* parent, const QString& text, int x, int y, int width,
                 const QString& name = {});

// A one-line edit.
QLineEdit* newEdit(QWidget* parent, const QString& name, int x, int y, int width);

// A value shown, not typed: a read-only edit on a silver background that
// Tab passes over.
QLineEdit* newShownEdit(QWidget* parent, const QString& name, int x, int y, int width);

// A drop-down list to choose from; nothing can be typed into it.
QComboBox* newList(QWidget* parent, const QString& name, int x, int y, int width);

// A date picker showing dates only, with its calendar.
QDateEdit* newDatePicker(QWidget* parent, const QString& name, int x, int y, int width = 120);

// A radio choice `width` pixels wide.
QRadioButton* newRadio(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                       int width);

// A button at `place` (an empty place leaves the placing to the caller). A
// hint, when given, shows as its tooltip and as the status bar's tip.
QPushButton* newButton(QWidget* parent, const QString& name, const QString& caption,
                       const QRect& place = {}, const QString& hint = {});

// The panel of buttons along the bottom of a window (named "buttonPanel"),
// 50 pixels high.
QWidget* newButtonPanel(QWidget* window, int y, int width);

// A button of that panel, 32 pixels high. It takes the focus by a click
// only, so Tab moves among the fields alone.
QPushButton* newPanelButton(QWidget* panel, const QString& name, const QString& caption, int x, int y,
                            int width = 100);

// The small "字" button (hint "字型") beside an element, that opens its font.
QToolButton* newFontButton(QWidget* parent, const QString& name, int x, int y);

}  // namespace ui
