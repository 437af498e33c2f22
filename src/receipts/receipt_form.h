// "列印收据": the receipt window. It edits the receipt layouts
// (ReceiptSetup) and fills and prints one receipt: the payer, the amount in
// figures and in Chinese words, the purpose and the date, and one picture.
// A layout window (layouts/layout_form.h): picking another layout with
// unsaved changes asks whether to save them; so does leaving.
//
// An element whose top position is 0 or less is not printed (the picture
// is printed wherever it is). The words are made by "中" or Enter in the
// amount edit, with the layout's digit characters; switching layouts does
// not remake them.
#pragma once

#include "layouts/layout_table_form.h"
#include "store/records.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TReceiptForm : public layouts::LayoutTableForm<ReceiptSetup> {
  Q_OBJECT
 public:
  explicit TReceiptForm(vortlDatabase& database, QWidget* owner = nullptr);

  // The elements: text, top ("直(mm)"), left ("横(mm)"), font button.
  QLineEdit* name;  // "兹收到:"
  QLineEdit* nameTop;
  QLineEdit* nameLeft;
  QToolButton* nameFont;
  QLineEdit* amount;  // "金额 (数值):"
  QLineEdit* amountTop;
  QLineEdit* amountLeft;
  QToolButton* amountFont;
  QPushButton* chineseButton;  // "中"
  QLineEdit* amountText;       // "金额 (字):"
  QLineEdit* amountTextTop;
  QLineEdit* amountTextLeft;
  QToolButton* amountTextFont;
  QLineEdit* amount2;  // "为缴付:"
  QLineEdit* amount2Top;
  QLineEdit* amount2Left;
  QToolButton* amount2Font;
  QLineEdit* day;
  QLineEdit* dayTop;
  QLineEdit* dayLeft;
  QToolButton* dayFont;
  QLineEdit* month;
  QLineEdit* monthTop;
  QLineEdit* monthLeft;
  QToolButton* monthFont;
  QLineEdit* year;
  QLineEdit* yearTop;
  QLineEdit* yearLeft;
  QToolButton* yearFont;
  layouts::PictureView* image;  // "图案:"
  QLineEdit* imageTop;
  QLineEdit* imageLeft;
  QPushButton* addImageButton;
  QPushButton* removeImageButton;

  // "设定".
  QGroupBox* settingsGroup;
  QLineEdit* pageHeight;
  QLineEdit* pageWidth;
  QLineEdit* stringText;  // "字样:", the 13 digit characters
  QRadioButton* verticalOrient;
  QRadioButton* horizontalOrient;

  QAction* updateAction;   // "更新收据" F5
  QAction* zoomInAction;   // F8
  QAction* zoomOutAction;  // F9
  QAction* saveAction;     // "储存设定" F10
  QAction* printAction;    // "列印收据" F11
  QAction* exitAction;     // "退出 Esc"
  QAction* helpAction;     // F1
  QPushButton* updateButton;
  QPushButton* zoomInButton;
  QPushButton* zoomOutButton;
  QPushButton* saveButton;
  QPushButton* printButton;
  QPushButton* exitButton;
  QPushButton* helpButton;

  // The amount as typed, thousands separators allowed ("1,000" reads 1000);
  // false when it is not a number.
  bool typedAmount(double& value) const;

  // "中" and Enter in the amount: the words of the amount with the digit
  // characters of the edit replace the amount in words, and the page is
  // redrawn. An amount that is not a number is told and changes nothing.
  void chineseButtonClick();
  // Prints the receipt on the layout's page size; an amount that is not a
  // number is told and nothing is printed.
  void printReceipt();
  void helpActionExecute();

 protected:
  void loadLayout(const ReceiptSetup& setup) override;
  void storeLayout(ReceiptSetup& setup, layouts::LayoutReader& read) override;
  bool storePictures(ReceiptSetup& setup) override;
  void buildPage(store::LayoutPage& page, layouts::LayoutReader& read) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void buildActions();
  void showDefaults();
  layouts::LayoutPictureControls* picture_ = nullptr;
};
