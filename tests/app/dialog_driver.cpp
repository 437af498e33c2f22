/*
 * Records each shown modal dialog's description, then answers it with answerYes.
 */
#include "dialog_driver.h"

#include "app/dialog_answers.h"

platform::ModalHook DialogRecorder::hook() {
  return [this](QDialog& dialog) {
    shown << describeDialog(dialog);
    answerDialog(dialog, answerYes);
  };
}
