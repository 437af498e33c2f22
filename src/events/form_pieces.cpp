/*
 * Helpers the event windows share: a string grid's column titles and widths, window-wide shortcut
 * actions that a button can also fire, and a printed picture of a window through a print preview.
 * The functions share no state. printWindowPicture hides the button panel before drawing and shows
 * it again before the modal preview opens.
 */
#include "events/form_pieces.h"

#include <QAction>
#include <QPushButton>

#include "exchange/print_preview_form.h"
#include "platform/modal.h"
#include "platform/string_grid.h"

namespace events {

void setGridColumns(platform::StringGrid& grid, std::initializer_list<std::pair<const char*, int>> columns) {
  grid.setColumnCount(static_cast<int>(columns.size()));
  int column = 0;
  for (const auto& [title, width] : columns) {
    grid.setTitle(column, QString::fromUtf8(title));
    // The column index moves on only after the width is set, so each pair's title and width land
    // on the same column. An empty list leaves the grid with no columns.
    grid.setColumnWidth(column++, width);
  }
}

QAction* newAction(QWidget* window, const QString& name, const QString& caption, const QKeySequence& key,
                   QPushButton* button) {
  auto* action = new QAction(caption, window);
  action->setObjectName(name);
  action->setShortcut(key);
  // With WindowShortcut the key works anywhere in the window, not only while the action's owner
  // has focus.
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  // A click runs trigger, so the button and the key reach the same handlers connected to the
  // action.
  if (button) QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  return action;
}

void printWindowPicture(QWidget& window, QWidget& buttonPanel, int x, int y) {
  TPrintPreviewForm preview(&window);
  // Hidden only while the controls are drawn, so the buttons stay out of the picture.
  buttonPanel.hide();
  preview.printControls(window, x, y);
  buttonPanel.show();
  platform::showModal(preview);
}

}  // namespace events
