/*
 * Creates the controls a layout window places by hand. Each one is parented to the given widget
 * and named (objectName) from a UTF-8 string, so it can be found by the field it shows. Every
 * control except the push button gets controlHeight as its height; the caller sizes the push
 * button.
 */
#include "layouts/layout_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "layouts/layout_controls.h"
#include "ui/stored_text.h"

namespace layouts {

QLabel* newLabel(QWidget* parent, const char* text, int x, int y, int width) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(x, y, width, controlHeight);
  return label;
}

QLineEdit* newEdit(QWidget* parent, const char* name, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromUtf8(name));
  ui::keepWholeText(*edit);
  edit->setGeometry(x, y, width, controlHeight);
  return edit;
}

QToolButton* newFontButton(QWidget* parent, const char* name, int x, int y) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setText(QStringLiteral("字"));
  button->setToolTip(QStringLiteral("字型"));
  // A fixed 28 pixels wide, enough for its one-character caption.
  button->setGeometry(x, y, 28, controlHeight);
  return button;
}

QPushButton* newButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  // With autoDefault off the button does not become the default when it takes focus, so Enter
  // pressed in the dialog does not click it.
  button->setAutoDefault(false);
  // A null hint leaves both the tooltip and the status tip unset.
  if (hint) {
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
  }
  return button;
}

PictureView* newPicture(QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* box = new PictureView(parent);
  box->setObjectName(QString::fromUtf8(name));
  box->setGeometry(x, y, width, height);
  return box;
}

}  // namespace layouts
