// Answers the standard dialogs in place of a person: prints each dialog's
// caption and text on standard output, then presses yes (or OK) or no (or
// cancel). Used for scripted runs of the whole program.
#pragma once

#include <QString>

#include "platform/modal.h"

class QDialog;

platform::ModalHook autoAnswerHook(bool yes);

// Presses yes (or OK) or no (or cancel) in one of the standard dialogs;
// any other dialog is rejected.
void answerDialog(QDialog& dialog, bool yes);

// The caption and message text of a dialog as one line, "caption: text".
QString describeDialog(const QDialog& dialog);
