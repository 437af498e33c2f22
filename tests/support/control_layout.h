// Finds controls placed by hand that a user would see cut off: a control
// that leaves its parent (a group's frame included), a control over the
// text of a sibling label, a label whose text is wider than the label.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// One line per fault, naming the controls by object name or text; empty
// when the window is clean. Looks into the window and its group boxes and
// plain panels, not inside compound controls (a combo box's own parts).
// The window is shown for the check (offscreen in tests), so that windows
// built on layouts have placed their controls.
QStringList clippedControls(QWidget& window);

// The window shown offscreen and grabbed to a PNG file (for a person to
// look at); true when the file was written.
bool grabWindow(QWidget& window, const QString& file);
