// Building blocks of the event windows: controls placed at fixed positions
// (the windows have fixed sizes), actions with their keys, the read-only
// header of a customer, and the printed picture of a window.
#pragma once

#include <QKeySequence>
#include <QString>
#include <initializer_list>
#include <utility>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class StringGrid;
}

namespace events {

QLabel* newLabel(QWidget* parent, const QString& text, int x, int y, int width);
QLineEdit* newEdit(QWidget* parent, const QString& name, int x, int y, int width);
// A read-only edit on a silver background (the customer header).
QLineEdit* newShownEdit(QWidget* parent, const QString& name, int x, int y, int width);
QPushButton* newButton(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                       int width = 100);
// The panel of buttons along the bottom of a window.
QWidget* newButtonPanel(QWidget* window, int y, int width);
// The grid's column titles and widths in pixels.
void setGridColumns(platform::StringGrid& grid, std::initializer_list<std::pair<const char*, int>> columns);
// A date picker showing dates only.
QDateEdit* newDatePicker(QWidget* parent, const QString& name, int x, int y, int width = 120);
// An action of the window with its caption and key, triggered by `button`
// when one is given.
QAction* newAction(QWidget* window, const QString& name, const QString& caption,
                   const QKeySequence& key, QPushButton* button = nullptr);

// Prints a picture of the window through the print preview: the panel of
// buttons is hidden while the controls are drawn at (x, y) pixels.
void printWindowPicture(QWidget& window, QWidget& buttonPanel, int x, int y);

}  // namespace events
