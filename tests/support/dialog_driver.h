// Drives the program's modal dialogs in tests as a person would: the dialog
// is shown and activated, then keys are pressed or buttons clicked in it.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

#include "platform/modal.h"

// Shows and activates the dialog, then runs the steps on it.
inline platform::ModalHook onShownDialog(std::function<void(QDialog&)> steps) {
  return [steps](QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    QTest::qWaitForWindowActive(&dialog);
    steps(dialog);
  };
}

// Presses one key in the dialog's focused control.
inline void pressKey(QDialog& dialog, Qt::Key key) {
  QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, key);
}

// Records the caption and message of every dialog and answers with the
// dialog's own yes or no action (see app/dialog_answers.h).
struct DialogRecorder {
  QStringList shown;
  bool answerYes = true;
  platform::ModalHook hook();
};
