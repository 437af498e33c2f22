/*
 * A fixed-size dialog that asks for one line of text. Each command is a QAction with its function
 * key, added to the dialog so the key also works from the edit. Each button only triggers its
 * action, so button, key and Enter all close the dialog through the same slots with done().
 */
#include "ui/input_form.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/stored_text.h"
#include "ui/window_placement.h"

TInputForm::TInputForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TInputForm"));
  setWindowTitle(QStringLiteral("输入字串"));
  setFixedSize(566, 252);

  prompt = new QLabel(QStringLiteral("请输入字串:"), this);
  prompt->setObjectName(QStringLiteral("prompt"));
  prompt->setWordWrap(true);
  prompt->setGeometry(32, 28, 502, 48);
  edit = new QLineEdit(this);
  edit->setObjectName(QStringLiteral("edit"));
  // The starting text can be stored text of any length, so the edit must not cut it.
  ui::keepWholeText(*edit);
  edit->setGeometry(32, 88, 502, 30);

  okAction = new QAction(QStringLiteral("确定 F10"), this);
  okAction->setObjectName(QStringLiteral("okAction"));
  okAction->setShortcut(Qt::Key_F10);
  addAction(okAction);
  cancelAction = new QAction(QStringLiteral("取消 F12"), this);
  cancelAction->setObjectName(QStringLiteral("cancelAction"));
  cancelAction->setShortcut(Qt::Key_F12);
  addAction(cancelAction);

  okButton = new QPushButton(okAction->text(), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  // Not auto-default, so Enter in the edit reaches returnPressed instead of pressing a button.
  okButton->setAutoDefault(false);
  okButton->setGeometry(150, 160, 115, 35);
  cancelButton = new QPushButton(cancelAction->text(), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setAutoDefault(false);
  cancelButton->setGeometry(300, 160, 115, 35);

  connect(okAction, &QAction::triggered, this, &TInputForm::okActionExecute);
  connect(cancelAction, &QAction::triggered, this, &TInputForm::cancelActionExecute);
  connect(okButton, &QPushButton::clicked, okAction, &QAction::trigger);
  connect(cancelButton, &QPushButton::clicked, cancelAction, &QAction::trigger);
  connect(edit, &QLineEdit::returnPressed, this, &TInputForm::editReturnPressed);

  centreOnDesktop(*this);
}

void TInputForm::okActionExecute() {
  // Example: with allowEmpty false, a text of two spaces trims to empty and the dialog stays open.
  if (allowEmpty || !edit->text().trimmed().isEmpty()) done(QDialog::Accepted);
}

void TInputForm::cancelActionExecute() { done(QDialog::Rejected); }

void TInputForm::editReturnPressed() {
  if (!edit->text().trimmed().isEmpty()) done(QDialog::Accepted);
}
