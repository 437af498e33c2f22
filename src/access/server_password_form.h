// "资料库密码": asks at start-up for the password of the shared database's
// server, when the server wants one and neither the database setting nor
// libpq's password file gives it. "确定" (or Enter in the box) closes with
// OK, "取消" or the close box with cancel. The password is kept in memory
// for this run only.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class TServerPasswordForm : public QDialog {
  Q_OBJECT
 public:
  explicit TServerPasswordForm(QWidget* owner = nullptr);

  QLabel* note;  // why it asks: the first time, or after a wrong password
  QLabel* passwordLabel;
  QLineEdit* password;
  QPushButton* okButton;
  QPushButton* cancelButton;
  QAction* helpAction;  // F1

  // Says that the password typed before was refused.
  void showRefused();

  void okButtonClick();
  void cancelButtonClick();
  void helpActionExecute();
};
