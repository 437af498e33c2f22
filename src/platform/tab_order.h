// Tab moves through a window's controls in the order they appear on the
// screen: row by row from the top, left to right within a row, and through a
// group box, a tab page or a scroll area's contents before what follows it.
// One rule for every window instead of an order written out in each.
#pragma once

#include <QList>

class QWidget;

namespace platform {

// The controls of the window that Tab can reach, in screen order.
QList<QWidget*> screenTabOrder(QWidget& window);

// Sets the window's tab order to screenTabOrder. Text boxes of several lines
// pass Tab on instead of typing it (Ctrl+Tab types it).
void orderTabsByScreen(QWidget& window);

// Marks a window whose tab order is written out for it (the customer editor,
// the password window): the functions below leave it alone.
void keepOwnTabOrder(QWidget& window);

// Orders the tabs now and again each time the window is shown, when the
// layouts have placed its controls. showModal does this for every modal
// window; the main window does it for itself.
void keepTabsInScreenOrder(QWidget& window);

}  // namespace platform
