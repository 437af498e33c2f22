// The three questions every window of the program asks through: a message,
// a yes/no question and a line of text. Each builds its dialog for the one
// call and shows it through platform::showModal.
#pragma once

#include <QString>

class QWidget;

// Shows the text with one "确定" button; returns when the dialog closes
// (the button, Enter, Space, F10, F12, Esc or the close box).
void showMessage(const QString& text, QWidget* owner = nullptr);

// Which answer has the focus when a question opens; Enter and Space press
// the focused button. A question whose yes deletes, replaces or sends
// starts on the safe answer, no.
enum class StartOn { Yes, No };

// True only when the answer is "是 F10" (the button, F10, or Enter or Space
// on it); no, F12, Esc and the close box are false.
bool askYesNo(const QString& text, QWidget* owner = nullptr, StartOn focus = StartOn::Yes);

// Asks for one line of text, starting from `text`. On OK `text` receives
// what was typed (not trimmed) and the result is true; on cancel `text` is
// unchanged and the result is false. With allowEmpty false "确定" does
// nothing on a blank text.
bool inputText(const QString& prompt, QString& text, QWidget* owner = nullptr,
               bool allowEmpty = false);
