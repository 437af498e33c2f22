/*
 * Builds the widgets that both list windows share: command buttons placed in a row with a key
 * action each, grids with titled and sized columns, and column titles taken from the customer
 * captions stored in the database.
 */
#include "customers/list_window_pieces.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/fonts.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/key_actions.h"

namespace customers {

QPushButton* newCommandButton(QWidget& window, QHBoxLayout& row, const char* name,
                              const QString& caption, const QKeySequence& key,
                              QAction** action) {
  auto* button = new QPushButton(caption, &window);
  button->setObjectName(QString::fromUtf8(name));
  // The button never takes Enter as a default and gets focus only by a click, so keys go on
  // reaching the window's other widgets.
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::ClickFocus);
  button->setMinimumSize(100, 32);
  row.addWidget(button);
  QAction* made = ui::newKeyAction(window, *button, key);
  // The action is named after its button, so "mergeButton" gives "mergeAction".
  made->setObjectName(QString::fromUtf8(name).replace(QLatin1String("Button"), QLatin1String("Action")));
  // `action` may be null when the caller does not keep the action.
  if (action) *action = made;
  return button;
}

platform::StringGrid* newListGrid(QWidget& parent, const char* name,
                                  std::initializer_list<std::pair<const char*, int>> columns) {
  auto* grid = new platform::StringGrid(&parent);
  grid->setObjectName(QString::fromUtf8(name));
  grid->setFont(platform::pixelFont(QStringLiteral("Tahoma"), 11));
  grid->setColumnCount(static_cast<int>(columns.size()));
  int column = 0;
  for (const auto& [title, width] : columns) {
    grid->setTitle(column, QString::fromUtf8(title));
    grid->setColumnWidth(column, width);
    ++column;
  }
  return grid;
}

void applyCustomerCaptions(platform::StringGrid& grid, vortlDatabase& database,
                           std::initializer_list<std::pair<int, std::string CustomerLabel::*>> columns) {
  dbCursor<CustomerLabel> labels(dbCursorViewOnly, &database);
  if (labels.select() > 0) {
    // Only the first CustomerLabel row is read; each member pointer picks which caption titles its
    // column.
    for (const auto& [column, field] : columns) grid.setTitle(column, platform::toUi(labels.get()->*field));
  }
  // The commit runs whether or not a label row was found.
  database.commit();
}

}  // namespace customers
