// Where the program's dialogs appear: centred on the desktop, or centred on
// another window.
#pragma once

class QWidget;

void centreOnDesktop(QWidget& window);
void centreOnWindow(QWidget& window, const QWidget* other);
// The large windows drawn for an 800×600 desktop: maximised on a desktop of
// exactly that size (they fill it), centred on any other.
void placeLargeWindow(QWidget& window);
