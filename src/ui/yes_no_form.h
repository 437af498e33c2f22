// "信息": a message with the buttons "是 F10" and "否 F12". Behind
// showMessage (one button, "确定") and askYesNo.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;

class TYesNoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TYesNoForm(QWidget* owner = nullptr);

  void setMessage(const QString& text);
  // Hides the no button and turns yes into a single "确定" near the middle.
  void makeMessageOnly();

  QLabel* message;
  QPushButton* yesButton;
  QPushButton* noButton;
  QAction* yesAction;  // F10
  QAction* noAction;   // F12

  void yesActionExecute();
  void noActionExecute();
};
