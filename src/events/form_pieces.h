// Building blocks of the event windows: actions with their keys, the grid's
// columns and the printed picture of a window. The controls themselves come
// from ui/control_makers.h.
#pragma once

#include <QKeySequence>
#include <QString>
#include <initializer_list>
#include <utility>

class QAction;
class QPushButton;
class QWidget;

namespace platform {
class StringGrid;
}

namespace events {

// The grid's column titles and widths in pixels.
void setGridColumns(platform::StringGrid& grid, std::initializer_list<std::pair<const char*, int>> columns);
// An action of the window with its caption and key, triggered by `button`
// when one is given.
QAction* newAction(QWidget* window, const QString& name, const QString& caption,
                   const QKeySequence& key, QPushButton* button = nullptr);

// Prints a picture of the window through the print preview: the panel of
// buttons is hidden while the controls are drawn at (x, y) pixels.
void printWindowPicture(QWidget& window, QWidget& buttonPanel, int x, int y);

}  // namespace events
