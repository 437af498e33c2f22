// "更改支票记录": the register's dialog that changes one recorded cheque:
// its layout, date, description, number and amount (the payee stays).
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TChequeRecordForm : public QDialog {
  Q_OBJECT
 public:
  explicit TChequeRecordForm(QWidget* owner = nullptr);

  QComboBox* category;  // "设定:", every layout in storage order
  QDateEdit* transDate;
  QLineEdit* description;
  QLineEdit* chequeNo;
  QLineEdit* amount;    // starts "0"
  QPushButton* saveButton;    // "储存"
  QPushButton* cancelButton;  // "取消"

  // The amount read from the edit when the dialog closed with "储存".
  double amountValue() const { return amountValue_; }

  // Closes with OK only when the amount reads as a number; otherwise says
  // so and keeps the dialog open with what was typed.
  void saveButtonClick();
  void cancelButtonClick();

 private:
  double amountValue_ = 0;
};
