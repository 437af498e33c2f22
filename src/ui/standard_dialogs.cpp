/*
 * Each function builds its form on the stack, sets it up, runs it through platform::showModal and
 * turns the dialog's result code into the return value.
 */
#include "ui/standard_dialogs.h"

#include <QLineEdit>
#include <QLabel>

#include "ui/input_form.h"
#include "ui/yes_no_form.h"
#include "platform/modal.h"

void showMessage(const QString& text, QWidget* owner) {
  TYesNoForm form(owner);
  form.setMessage(text);
  // Called after setMessage has grown the box, so makeMessageOnly keeps that height and only moves
  // the button sideways.
  form.makeMessageOnly();
  platform::showModal(form);
}

bool askYesNo(const QString& text, QWidget* owner, StartOn focus) {
  TYesNoForm form(owner);
  form.setMessage(text);
  form.focusAnswer(focus == StartOn::Yes);
  return platform::showModal(form) == QDialog::Accepted;
}

bool inputText(const QString& prompt, QString& text, QWidget* owner, bool allowEmpty) {
  TInputForm form(owner);
  form.prompt->setText(prompt);
  form.edit->setText(text);
  form.allowEmpty = allowEmpty;
  if (platform::showModal(form) != QDialog::Accepted) return false;
  text = form.edit->text();
  return true;
}
