#include "events/form_pieces.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "exchange/print_preview_form.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "ui/stored_text.h"

namespace events {

namespace {
constexpr int rowHeight = 24;
}

QLabel* newLabel(QWidget* parent, const QString& text, int x, int y, int width) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(x, y, width, rowHeight);
  return label;
}

QLineEdit* newEdit(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  ui::keepWholeText(*edit);
  edit->setGeometry(x, y, width, rowHeight);
  return edit;
}

QLineEdit* newShownEdit(QWidget* parent, const QString& name, int x, int y, int width) {
  QLineEdit* edit = newEdit(parent, name, x, y, width);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: silver; }"));
  return edit;
}

QPushButton* newButton(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                       int width) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::ClickFocus);
  button->setGeometry(x, y, width, 32);
  return button;
}

QWidget* newButtonPanel(QWidget* window, int y, int width) {
  auto* panel = new QWidget(window);
  panel->setObjectName(QStringLiteral("buttonPanel"));
  panel->setGeometry(0, y, width, 50);
  return panel;
}

void setGridColumns(platform::StringGrid& grid, std::initializer_list<std::pair<const char*, int>> columns) {
  grid.setColumnCount(static_cast<int>(columns.size()));
  int column = 0;
  for (const auto& [title, width] : columns) {
    grid.setTitle(column, QString::fromUtf8(title));
    grid.setColumnWidth(column++, width);
  }
}

QDateEdit* newDatePicker(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* picker = new QDateEdit(parent);
  picker->setObjectName(name);
  picker->setCalendarPopup(true);
  picker->setGeometry(x, y, width, rowHeight + 2);
  return picker;
}

QAction* newAction(QWidget* window, const QString& name, const QString& caption, const QKeySequence& key,
                   QPushButton* button) {
  auto* action = new QAction(caption, window);
  action->setObjectName(name);
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  if (button) QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  return action;
}

void printWindowPicture(QWidget& window, QWidget& buttonPanel, int x, int y) {
  TPrintPreviewForm preview(&window);
  buttonPanel.hide();
  preview.printControls(window, x, y);
  buttonPanel.show();
  platform::showModal(preview);
}

}  // namespace events
