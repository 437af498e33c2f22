// "输入字串": a prompt and one line of text, with "确定 F10" and "取消 F12".
// Behind inputText.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class TInputForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInputForm(QWidget* owner = nullptr);

  QLabel* prompt;
  QLineEdit* edit;
  QPushButton* okButton;
  QPushButton* cancelButton;
  QAction* okAction;      // F10
  QAction* cancelAction;  // F12
  // When false, "确定" does nothing while the text is blank.
  bool allowEmpty = false;

  void okActionExecute();
  void cancelActionExecute();
  // Enter in the box closes with OK when the text is not blank, whatever
  // allowEmpty says.
  void editReturnPressed();
};
