/*
 * Creates a window-owned action with a button's caption and key; the button's click triggers it,
 * so both paths run the same connected slot.
 */
#include "ui/key_actions.h"

#include <QAction>
#include <QPushButton>
#include <QWidget>

namespace ui {

QAction* newKeyAction(QWidget& window, QPushButton& button, const QKeySequence& key) {
  auto* action = new QAction(button.text(), &window);
  action->setShortcut(key);
  window.addAction(action);
  QObject::connect(&button, &QPushButton::clicked, action, &QAction::trigger);
  return action;
}

}  // namespace ui
