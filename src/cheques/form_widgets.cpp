/*
 * Tells whether an event is a key press of Return or of the keypad's Enter key.
 */
#include "cheques/form_widgets.h"

#include <QKeyEvent>

namespace cheques {

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace cheques
