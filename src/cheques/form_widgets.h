// Small makers of the controls the two cheque windows place by hand, and
// the Enter test of their key handling.
#pragma once

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace cheques {

constexpr int rowHeight = 24;

QLabel* newLabel(QWidget* parent, const char* text, int x, int y, int width);
QLineEdit* newEdit(QWidget* parent, const char* name, int x, int y, int width);
QPushButton* newButton(QWidget* parent, const char* name, const char* caption);
// The small "字" button beside an element that opens its font.
QToolButton* newFontButton(QWidget* parent, const char* name, int x, int y);

// A key press of Enter or Return.
bool isEnter(const QEvent* event);

}  // namespace cheques
