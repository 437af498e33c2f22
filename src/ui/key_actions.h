// A window's command: an action with its key, added to the window so the key
// works wherever the focus is, and triggered by the button that shows it.
#pragma once

#include <QKeySequence>

class QAction;
class QPushButton;
class QWidget;

namespace ui {

// The action takes the button's caption as its text; an empty key leaves
// the command to the button alone.
QAction* newKeyAction(QWidget& window, QPushButton& button, const QKeySequence& key);

}  // namespace ui
