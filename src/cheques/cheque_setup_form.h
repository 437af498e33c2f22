// "支票设定": the cheque layout window. The user designs named cheque
// layouts (ChequeSetup): page size and orientation, where and in which font
// the payee, the amount in figures, the two lines of words, the day, the
// month, the year and the back text go, two pictures, the digit characters
// of the Chinese words, Chinese or English words, English month names,
// decimal places, the split length and the printer. A sample payee and
// amount show the result in the preview; "列印支票 F3" prints a test cheque.
// A layout window (layouts/layout_form.h): switching and leaving ask about
// unsaved changes.
//
// Opened by the cheque window, which may set the list index and the sample
// texts, call categoryChange() and show it. An empty table gets "怠行".
#pragma once

#include "layouts/layout_table_form.h"
#include "store/records.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TChequeSetupForm : public layouts::LayoutTableForm<ChequeSetup> {
  Q_OBJECT
 public:
  explicit TChequeSetupForm(vortlDatabase& database, QWidget* owner = nullptr);

  // "位置设定": element texts, top ("直(mm)") and left ("横(mm)") edits and
  // font buttons.
  QGroupBox* positionGroup;
  QLineEdit* name;
  QLineEdit* nameTop;
  QLineEdit* nameLeft;
  QToolButton* nameFont;
  QLineEdit* amount;
  QLineEdit* amountTop;
  QLineEdit* amountLeft;
  QToolButton* amountFont;
  QLineEdit* amountText;
  QLineEdit* amountTextTop;
  QLineEdit* amountTextLeft;
  QToolButton* amountTextFont;
  QLineEdit* amount2;  // printed in amountText's font and colour
  QLineEdit* amount2Top;
  QLineEdit* amount2Left;
  QLineEdit* separateLen;  // split length, hint "设定分行长度"
  QLineEdit* day;
  QLineEdit* dayTop;
  QLineEdit* dayLeft;
  QToolButton* dayFont;
  QCheckBox* englishMonth;  // "月:"
  QLineEdit* month;
  QLineEdit* monthTop;
  QLineEdit* monthLeft;
  QToolButton* monthFont;
  QLineEdit* year;
  QLineEdit* yearTop;
  QLineEdit* yearLeft;
  QToolButton* yearFont;
  QLineEdit* back;  // a font sample; printed by the cheque window
  QLineEdit* backTop;
  QLineEdit* backLeft;
  QToolButton* backFont;
  layouts::PictureView* image;
  QLineEdit* imageTop;
  QLineEdit* imageLeft;
  QPushButton* addImageButton;
  QPushButton* removeImageButton;
  layouts::PictureView* image2;
  QLineEdit* image2Top;
  QLineEdit* image2Left;
  QPushButton* addImage2Button;
  QPushButton* removeImage2Button;

  // "设定".
  QGroupBox* settingsGroup;
  QLineEdit* pageHeight;
  QLineEdit* pageWidth;
  QLineEdit* stringText;  // "字样:", the digit characters
  QRadioButton* verticalOrient;    // "直向"
  QRadioButton* horizontalOrient;  // "横向"
  QRadioButton* chineseAmount;     // "中"
  QRadioButton* englishAmount;     // "英"
  QComboBox* decimal;              // "0", "1", "2"

  QAction* previewAction;  // "预览支票 F2"
  QAction* printAction;    // "列印支票 F3"
  QAction* saveAction;     // "储存设定 F4"
  QAction* exitAction;     // "退出 F12"
  QAction* helpAction;     // "说明 F1"
  QPushButton* previewButton;
  QPushButton* zoomInButton;   // "放大"
  QPushButton* zoomOutButton;  // "缩小"
  QPushButton* printButton;
  QPushButton* saveButton;
  QPushButton* exitButton;
  QPushButton* helpButton;

  // The words of the sample amount into amountText and amount2, the page
  // redrawn, the amount rewritten grouped.
  void amountWordsUpdate();
  // A test cheque on the chosen printer; refused with "金额错误." for an
  // amount not above 0 or beyond its words. False when nothing was printed.
  bool printChequeActionExecute();
  void englishMonthClick();
  // The decimal places (or the printer) chosen: the run's decimals follow
  // the list, the layout is marked changed and the page redrawn.
  void decimalChange();
  void helpActionExecute();

 protected:
  void loadLayout(const ChequeSetup& setup) override;
  void storeLayout(ChequeSetup& setup, layouts::LayoutReader& read) override;
  bool storePictures(ChequeSetup& setup) override;
  void prepareNewLayout(ChequeSetup& setup) override;
  bool mayRemoveLayout(const dbReference<ChequeSetup>& ref) override;
  void buildPage(store::LayoutPage& page, layouts::LayoutReader& read) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void buildActions();
  void showDefaults();
  void showDateTexts();
  layouts::LayoutPictureControls* picture1_ = nullptr;
  layouts::LayoutPictureControls* picture2_ = nullptr;
};
