/*
 * Gives DialogRecorder a modal hook that records each dialog's description and answers it
 * according to answerYes.
 */
#include "support/dialog_driver.h"

#include "ui/dialog_answers.h"

platform::ModalHook DialogRecorder::hook() {
  return [this](QDialog& dialog) {
    shown << describeDialog(dialog);
    answerDialog(dialog, answerYes);
  };
}
