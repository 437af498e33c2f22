// "更改密码": old password (shown only when one is set), new password and
// its confirmation. "确定" checks the two new boxes agree and the old one
// holds the current password, then closes with OK; newPassword() is then
// what was typed.
#pragma once

#include <QDialog>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPasswordForm(QWidget* owner = nullptr);

  // The stored password (a hash, or an old value kept as typed); empty
  // when none is set, which hides the old-password box.
  void setCurrentPassword(const std::string& stored);
  // After OK: the new password as typed, GB18030 bytes; empty removes it.
  const std::string& newPassword() const { return newPassword_; }

  QLabel* oldPasswordLabel;
  QLineEdit* oldPassword;
  QLabel* newPasswordLabel;
  QLineEdit* newPasswordEdit;
  QLabel* confirmPasswordLabel;
  QLineEdit* confirmPassword;
  QPushButton* okButton;
  QPushButton* cancelButton;
  QAction* helpAction;  // F1

  void okButtonClick();
  void cancelButtonClick();
  void helpActionExecute();
  void oldPasswordReturnPressed();
  void newPasswordReturnPressed();

 private:
  std::string current_;
  std::string newPassword_;
};
