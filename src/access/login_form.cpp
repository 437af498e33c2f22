/*
 * Builds a fixed-size password dialog with hand-placed widgets. "登入" and Enter in the box both end
 * it as accepted, and "离开" ends it as rejected. F1 opens the login help page, which is found under
 * the database's root path. The dialog never checks the password; the caller reads the box after
 * it closes.
 */
#include "access/login_form.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "access/password_edit.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/window_placement.h"

TLoginForm::TLoginForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TLoginForm"));
  setWindowTitle(QStringLiteral("密码"));
  setFixedSize(320, 130);

  passwordLabel = new QLabel(QStringLiteral("请输入密码:"), this);
  passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
  passwordLabel->setGeometry(20, 20, 100, 24);
  password = newPasswordEdit(this, QStringLiteral("password"));
  password->setGeometry(120, 20, 180, 24);

  loginButton = new QPushButton(QStringLiteral("登入"), this);
  loginButton->setObjectName(QStringLiteral("loginButton"));
  // With auto-default off, neither button becomes the default, so Enter in the box accepts only
  // through the returnPressed connection.
  loginButton->setAutoDefault(false);
  loginButton->setGeometry(60, 72, 90, 30);
  leaveButton = new QPushButton(QStringLiteral("离开"), this);
  leaveButton->setObjectName(QStringLiteral("leaveButton"));
  leaveButton->setAutoDefault(false);
  leaveButton->setGeometry(170, 72, 90, 30);

  connect(loginButton, &QPushButton::clicked, this, &TLoginForm::loginButtonClick);
  connect(leaveButton, &QPushButton::clicked, this, &TLoginForm::leaveButtonClick);
  connect(password, &QLineEdit::returnPressed, this, &TLoginForm::loginButtonClick);
  helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  addAction(helpAction);
  connect(helpAction, &QAction::triggered, this, &TLoginForm::helpActionExecute);
  centreOnDesktop(*this);
}

void TLoginForm::loginButtonClick() { done(QDialog::Accepted); }

void TLoginForm::leaveButtonClick() { done(QDialog::Rejected); }

void TLoginForm::helpActionExecute() { ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("login.htm"), this); }
