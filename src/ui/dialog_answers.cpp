/*
 * Lets a scripted run answer modal dialogs. autoAnswerHook returns a hook that prints
 * describeDialog's line, flushes it, then calls answerDialog. answerDialog triggers the form's own
 * actions, so the same slots run as for a key press.
 */
#include "ui/dialog_answers.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <cstdio>

#include "ui/input_form.h"
#include "ui/yes_no_cancel_form.h"
#include "ui/yes_no_form.h"
#include "ui/message_fit.h"

QString describeDialog(const QDialog& dialog) {
  QString text;
  // The yes/no texts pass through withoutAddedBreaks, so the printed line holds no zero-width
  // spaces from fitting; the input prompt is printed as it was set.
  if (auto* form = qobject_cast<const TYesNoForm*>(&dialog)) text = ui::withoutAddedBreaks(form->message->text());
  else if (auto* form = qobject_cast<const TYesNoCancelForm*>(&dialog)) text = ui::withoutAddedBreaks(form->message->text());
  else if (auto* form = qobject_cast<const TInputForm*>(&dialog)) text = form->prompt->text();
  return dialog.windowTitle() + QStringLiteral(": ") + text;
}

void answerDialog(QDialog& dialog, bool yes) {
  if (auto* form = qobject_cast<TYesNoForm*>(&dialog))
    (yes ? form->yesAction : form->noAction)->trigger();
  else if (auto* form = qobject_cast<TYesNoCancelForm*>(&dialog))
    (yes ? form->yesAction : form->noAction)->trigger();
  else if (auto* form = qobject_cast<TInputForm*>(&dialog))
    (yes ? form->okAction : form->cancelAction)->trigger();
  else
    dialog.reject();
}

platform::ModalHook autoAnswerHook(bool yes) {
  return [yes](QDialog& dialog) {
    std::printf("%s\n", describeDialog(dialog).toUtf8().constData());
    std::fflush(stdout);
    answerDialog(dialog, yes);
  };
}
