/*
 * Builds the server-password dialog: a note, one masked box, and "确定" and "取消" on a button panel.
 * "确定" and Enter in the box close with OK, and "取消" closes with cancel. The caller keeps one form
 * across tries and calls showRefused before showing it again, so the note changes to the refusal
 * text and the box starts empty. F1 opens "server_password.htm" under the database's root path.
 */
#include "access/server_password_form.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/window_placement.h"

TServerPasswordForm::TServerPasswordForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TServerPasswordForm"));
  setWindowTitle(QStringLiteral("资料库密码"));
  setFixedSize(360, 140);

  note = ui::newLabel(this, QStringLiteral("资料库伺服器需要密码."), 20, 14, 320, QStringLiteral("note"));
  passwordLabel = ui::newLabel(this, QStringLiteral("密码:"), 20, 46, 60, QStringLiteral("passwordLabel"));
  password = ui::newEdit(this, QStringLiteral("password"), 80, 46, 260);
  // Masked with the style's own character, unlike the "*" boxes of the change-password dialog.
  password->setEchoMode(QLineEdit::Password);

  QWidget* panel = ui::newButtonPanel(this, 90, 360);
  okButton = ui::newPanelButton(panel, QStringLiteral("okButton"), QStringLiteral("确定"), 70, 9);
  cancelButton = ui::newPanelButton(panel, QStringLiteral("cancelButton"), QStringLiteral("取消"), 190, 9);

  connect(okButton, &QPushButton::clicked, this, &TServerPasswordForm::okButtonClick);
  connect(cancelButton, &QPushButton::clicked, this, &TServerPasswordForm::cancelButtonClick);
  connect(password, &QLineEdit::returnPressed, this, &TServerPasswordForm::okButtonClick);
  helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  addAction(helpAction);
  connect(helpAction, &QAction::triggered, this, &TServerPasswordForm::helpActionExecute);
  centreOnDesktop(*this);
}

// The note keeps the refusal text for every later try, because nothing sets the first text again.
void TServerPasswordForm::showRefused() {
  note->setText(QStringLiteral("密码错误, 请再输入."));
  password->clear();
}

void TServerPasswordForm::okButtonClick() { done(QDialog::Accepted); }

void TServerPasswordForm::cancelButtonClick() { done(QDialog::Rejected); }

void TServerPasswordForm::helpActionExecute() {
  ui::showHelp(briskoDatabase().rootPath(), QStringLiteral("server_password.htm"), this);
}
