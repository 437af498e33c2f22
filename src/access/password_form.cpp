/*
 * Builds the "更改密码" dialog at fixed positions: one label and one password box per row, with the
 * two buttons below. The caller passes the stored password through setCurrentPassword before
 * showing the dialog. okButtonClick then checks the typed values against it and, only when every
 * check passes, keeps the new password and closes with OK. Enter moves from the old box to the new
 * one, then to the confirmation, and Enter there runs the same checks as "确定". F1 opens the help
 * page.
 */
#include "access/password_form.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "access/password_edit.h"
#include "access/password_hash.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"
#include "platform/text.h"

namespace {

// Puts a caption in the left column, 110 wide from x 20, so it ends where the box of the same row
// starts at x 130.
QLabel* newLabel(QWidget* parent, const QString& name, const QString& text, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(20, top, 110, 24);
  return label;
}

}  // namespace

TPasswordForm::TPasswordForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TPasswordForm"));
  setWindowTitle(QStringLiteral("更改密码"));
  setFixedSize(340, 190);

  oldPasswordLabel = newLabel(this, QStringLiteral("oldPasswordLabel"), QStringLiteral("旧密码:"), 20);
  oldPassword = ::newPasswordEdit(this, QStringLiteral("oldPassword"));
  oldPassword->setGeometry(130, 20, 190, 24);
  newPasswordLabel = newLabel(this, QStringLiteral("newPasswordLabel"), QStringLiteral("新密码:"), 56);
  newPasswordEdit = ::newPasswordEdit(this, QStringLiteral("newPassword"));
  newPasswordEdit->setGeometry(130, 56, 190, 24);
  confirmPasswordLabel =
      newLabel(this, QStringLiteral("confirmPasswordLabel"), QStringLiteral("确认新密码:"), 92);
  confirmPassword = ::newPasswordEdit(this, QStringLiteral("confirmPassword"));
  confirmPassword->setGeometry(130, 92, 190, 24);

  okButton = new QPushButton(QStringLiteral("确定"), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  // With auto-default off on both buttons, focus on a button does not make Enter click it; Enter
  // in the boxes is handled by the returnPressed connections below.
  okButton->setAutoDefault(false);
  okButton->setGeometry(70, 138, 90, 30);
  cancelButton = new QPushButton(QStringLiteral("取消"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setAutoDefault(false);
  cancelButton->setGeometry(180, 138, 90, 30);

  // The tab order runs top to bottom like the rows; the old box stays first even while it is
  // hidden.
  setTabOrder(oldPassword, newPasswordEdit);
  setTabOrder(newPasswordEdit, confirmPassword);
  setTabOrder(confirmPassword, okButton);
  setTabOrder(okButton, cancelButton);

  connect(okButton, &QPushButton::clicked, this, &TPasswordForm::okButtonClick);
  connect(cancelButton, &QPushButton::clicked, this, &TPasswordForm::cancelButtonClick);
  helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  addAction(helpAction);
  connect(helpAction, &QAction::triggered, this, &TPasswordForm::helpActionExecute);
  connect(oldPassword, &QLineEdit::returnPressed, this, &TPasswordForm::oldPasswordReturnPressed);
  connect(newPasswordEdit, &QLineEdit::returnPressed, this,
          &TPasswordForm::newPasswordReturnPressed);
  // Enter in the last box works like "确定", so a wrong entry can be corrected without closing.
  connect(confirmPassword, &QLineEdit::returnPressed, this, &TPasswordForm::okButtonClick);
  centreOnDesktop(*this);
}

// An empty value hides the old-password row, and okButtonClick then skips the old-password check.
void TPasswordForm::setCurrentPassword(const std::string& stored) {
  current_ = stored;
  oldPasswordLabel->setHidden(stored.empty());
  oldPassword->setHidden(stored.empty());
}

// The confirmation is checked before the old password. On either failure the message is shown and
// the dialog stays open with its text. Example: no password set, new "ab" and confirm "ab" gives
// newPassword_ "ab". Two empty new boxes also pass and give "".
void TPasswordForm::okButtonClick() {
  if (newPasswordEdit->text() != confirmPassword->text()) {
    showMessage(QStringLiteral("两个新密码不相同."), this);
    return;
  }
  if (!current_.empty() &&
      !passwordMatches(platform::fromUi(oldPassword->text()), current_)) {
    showMessage(QStringLiteral("旧密码错误."), this);
    return;
  }
  // Set only here, so newPassword_ holds typed text only after an accepted close.
  newPassword_ = platform::fromUi(newPasswordEdit->text());
  done(QDialog::Accepted);
}

void TPasswordForm::cancelButtonClick() { done(QDialog::Rejected); }

void TPasswordForm::helpActionExecute() {
  ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("password.htm"), this);
}

void TPasswordForm::oldPasswordReturnPressed() { newPasswordEdit->setFocus(); }

void TPasswordForm::newPasswordReturnPressed() { confirmPassword->setFocus(); }
