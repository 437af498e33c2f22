// "信息" with three answers: "是 F10", "否 F12" and "取消". The caller sets
// the message and may rename the yes and no buttons; the result is one of
// the three values below (the values the original dialogs returned).
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;

class TYesNoCancelForm : public QDialog {
  Q_OBJECT
 public:
  enum Answer { Yes = 6, No = 7, Cancel = 2 };

  static constexpr int kHeight = 188;
  static constexpr int kMessageHeight = 56;
  static constexpr int kButtonTop = 116;

  explicit TYesNoCancelForm(QWidget* owner = nullptr);

  // The box grows to show the whole text (it scrolls beyond the screen).
  void setMessage(const QString& text);
  void setYesCaption(const QString& caption);
  void setNoCaption(const QString& caption);

  QLabel* message;
  QScrollArea* messageArea;  // holds message
  QPushButton* yesButton;
  QPushButton* noButton;
  QPushButton* cancelButton;
  QAction* yesAction;  // F10
  QAction* noAction;   // F12

  void yesActionExecute();
  void noActionExecute();
  void cancelButtonClick();
  // Esc and the close box answer cancel.
  void reject() override;
};
