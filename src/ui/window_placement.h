// Where the program's dialogs appear: centred on the desktop, or centred on
// another window.
#pragma once

class QWidget;

void centreOnDesktop(QWidget& window);
void centreOnWindow(QWidget& window, const QWidget* other);
