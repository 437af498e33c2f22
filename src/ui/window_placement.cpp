/*
 * Centres a window by moving its top-left corner so that its own centre meets the target's centre:
 * the primary screen's free area, or another window's frame.
 */
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void centreOnDesktop(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the window stays where it is.
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  window.move(area.center() - window.rect().center());
}

void centreOnWindow(QWidget& window, const QWidget* other) {
  if (!other) {
    centreOnDesktop(window);
    return;
  }
  const QRect frame = other->frameGeometry();
  window.move(frame.center() - window.rect().center());
}

void placeLargeWindow(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen && screen->size() == QSize(800, 600)) window.setWindowState(Qt::WindowMaximized);
  centreOnDesktop(window);
}
