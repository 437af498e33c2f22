// A one-line box for a password: shows "*" for every character typed.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

QLineEdit* newPasswordEdit(QWidget* parent, const QString& name);
