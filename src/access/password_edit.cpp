#include "access/password_edit.h"

#include <QLineEdit>

QLineEdit* newPasswordEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  // "*" rather than the style's dot, one per character.
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  return edit;
}
