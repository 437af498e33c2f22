#include "cheques/form_widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "ui/stored_text.h"

namespace cheques {

QLabel* newLabel(QWidget* parent, const char* text, int x, int y, int width) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(x, y, width, rowHeight);
  return label;
}

QLineEdit* newEdit(QWidget* parent, const char* name, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromUtf8(name));
  ui::keepWholeText(*edit);
  edit->setGeometry(x, y, width, rowHeight);
  return edit;
}

QPushButton* newButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAutoDefault(false);
  return button;
}

QToolButton* newFontButton(QWidget* parent, const char* name, int x, int y) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setText(QStringLiteral("字"));
  button->setToolTip(QStringLiteral("字型"));
  button->setGeometry(x, y, 28, rowHeight);
  return button;
}

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace cheques
