// "密码": asks for the start-up password. "登入" (or Enter in the box)
// closes with OK, "离开" or the close box with cancel; the caller compares.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoginForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLoginForm(QWidget* owner = nullptr);

  QLabel* passwordLabel;
  QLineEdit* password;
  QPushButton* loginButton;
  QPushButton* leaveButton;
  QAction* helpAction;  // F1

  void loginButtonClick();
  void leaveButtonClick();
  void helpActionExecute();
};
