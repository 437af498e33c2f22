/*
 * Each maker creates its control under the given parent, which then owns it. It sets the control's
 * name and fixed geometry and returns it for the window to connect. The panel maker and the
 * panel-button maker are used together to build the bottom row of commands.
 */
#include "ui/control_makers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ui/stored_text.h"

namespace ui {

QLabel* newLabel(QWidget* parent, const QString& text, int x, int y, int width, const QString& name) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->setGeometry(x, y, width, lineHeight);
  return label;
}

QLineEdit* newEdit(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // The limit is lifted before any text is set, so nothing placed in the edit later is cut at Qt's
  // default length.
  keepWholeText(*edit);
  edit->setGeometry(x, y, width, lineHeight);
  return edit;
}

QLineEdit* newShownEdit(QWidget* parent, const QString& name, int x, int y, int width) {
  QLineEdit* edit = newEdit(parent, name, x, y, width);
  edit->setReadOnly(true);
  // Read-only with no focus keeps the user from changing the shown value, either from the keyboard
  // or by clicking into it.
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: silver; }"));
  return edit;
}

QComboBox* newList(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  // Not editable, so the current value is always one of the items put into the list.
  list->setEditable(false);
  list->setGeometry(x, y, width, listHeight);
  return list;
}

QDateEdit* newDatePicker(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* picker = new QDateEdit(parent);
  picker->setObjectName(name);
  picker->setCalendarPopup(true);
  picker->setGeometry(x, y, width, listHeight);
  return picker;
}

QRadioButton* newRadio(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                       int width) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(name);
  radio->setGeometry(x, y, width, lineHeight);
  return radio;
}

QPushButton* newButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place,
                       const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Without auto-default, a button that gets the focus does not become the dialog's default. So
  // Enter in an edit is not taken by whichever button last had the focus.
  button->setAutoDefault(false);
  // A default QRect has zero size and is invalid, so leaving `place` out skips setGeometry and
  // keeps Qt's own size and position.
  if (place.isValid()) button->setGeometry(place);
  if (!hint.isEmpty()) {
    button->setToolTip(hint);
    button->setStatusTip(hint);
  }
  return button;
}

QWidget* newButtonPanel(QWidget* window, int y, int width) {
  auto* panel = new QWidget(window);
  panel->setObjectName(QStringLiteral("buttonPanel"));
  panel->setGeometry(0, y, width, 50);
  return panel;
}

QPushButton* newPanelButton(QWidget* panel, const QString& name, const QString& caption, int x, int y,
                            int width) {
  // Going through newButton means panel buttons are never auto-default either.
  QPushButton* button = newButton(panel, name, caption, QRect(x, y, width, 32));
  button->setFocusPolicy(Qt::ClickFocus);
  return button;
}

QToolButton* newFontButton(QWidget* parent, const QString& name, int x, int y) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QStringLiteral("字"));
  button->setToolTip(QStringLiteral("字型"));
  button->setGeometry(x, y, 28, lineHeight);
  return button;
}

}  // namespace ui
