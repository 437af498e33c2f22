// "信息": a message with the buttons "是 F10" and "否 F12". Behind
// showMessage (one button, "确定") and askYesNo.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;

class TYesNoForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHeight = 162;
  static constexpr int kMessageHeight = 48;
  static constexpr int kButtonTop = 96;

  explicit TYesNoForm(QWidget* owner = nullptr);

  // The box grows to show the whole text (it scrolls beyond the screen).
  void setMessage(const QString& text);
  // Hides the no button and turns yes into a single "确定" near the middle.
  void makeMessageOnly();
  // Puts the focus, and so Enter and Space, on yes or on no.
  void focusAnswer(bool yes);

  QLabel* message;
  QScrollArea* messageArea;  // holds message
  QPushButton* yesButton;
  QPushButton* noButton;
  QAction* yesAction;  // F10
  QAction* noAction;   // F12

  void yesActionExecute();
  void noActionExecute();
};
