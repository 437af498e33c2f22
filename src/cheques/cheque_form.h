// "支票列印": the cheque window. Prints a cheque from a layout (ChequeSetup)
// for a payee and an amount, whose words are written at once, dated by the
// date picker; prints a text on the back; records every printed cheque in
// the register (Cheque) when "列印时自动储存" is on, and advances the cheque
// number, which the layout keeps between uses and which is taken for each
// cheque before it prints (cheque_numbers.h). It opens the layout window
// ("格式设定") and the register ("支票报表").
//
// A layout window without the list commands and without questions about
// unsaved changes: positions, page size and pictures come from the loaded
// record, fonts and colours are shown on the edits. A cheque is recorded
// only when its print job succeeded, and printing a number the register
// already holds for the layout asks first.
#pragma once

#include <QDate>
#include <QImage>
#include <QTime>
#include <map>
#include <vector>

#include "cheques/cheque_numbers.h"
#include "layouts/layout_table_form.h"
#include "store/records.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TChequeForm : public layouts::LayoutTableForm<ChequeSetup> {
  Q_OBJECT
 public:
  explicit TChequeForm(vortlDatabase& database, QWidget* owner = nullptr);

  QPushButton* setupButton;  // "格式设定", hint "更改形式"
  QLineEdit* name;           // payee
  QLineEdit* amount;
  QRadioButton* chineseAmount;  // "中"
  QRadioButton* englishAmount;  // "英"
  QLineEdit* amountText;
  QLineEdit* amount2;
  QLineEdit* day;
  QLineEdit* month;
  QLineEdit* year;
  QLineEdit* chequeNo;
  QDateEdit* transDate;
  QLineEdit* description;
  QCheckBox* autoSaveCheque;  // "列印时自动储存"
  QPlainTextEdit* back;       // printed on the back, one line per line

  QPushButton* previewButton;      // "预览支票"
  QPushButton* previewBackButton;  // "预览票背"
  QPushButton* zoomInButton;       // "放大"
  QPushButton* zoomOutButton;      // "缩小"
  QPushButton* saveChequeButton;   // "储存支票"
  QPushButton* reportButton;       // "支票报表"
  QPushButton* printButton;        // "列印支票"
  QPushButton* printBackButton;    // "列印票背"
  QPushButton* helpButton;         // "说明 F1"
  QPushButton* exitButton;         // "退出 F12"
  QAction* helpAction;
  QAction* exitAction;

  // ---- handlers ----
  // The words of the amount, the amount rewritten grouped. False when the
  // amount is not a number (the user is told).
  bool amountWordsUpdate();
  void previewButtonClick();
  void previewBackButtonClick();
  // Prints the front. False when nothing was printed: no layout, an amount
  // not above 0 or beyond its words ("金额错误."), the number already
  // recorded and the user declined, the print cancelled or failed.
  bool printButtonClick();
  bool printBackButtonClick();
  void saveChequeButtonClick();
  void setupButtonClick();
  void reportButtonClick();
  void transDateChange();
  void chequeNoReturnPressed();
  void descriptionReturnPressed();
  void exitActionExecute();
  void helpActionExecute();
  void reject() override;

  // ---- batch printing (several customers, the window not shown) ----
  // One print job for many cheques: open it (false when cancelled), then
  // per cheque load the layout, set payee and amount and call
  // printInBatch; endBatch records the printed cheques when the job
  // succeeded and says so when it did not.
  bool beginBatch();
  bool printInBatch();
  bool endBatch();

  // Shows the layout at list position `index` (the last one for a position
  // beyond the list), as a pick in the list does.
  void showLayoutAt(int index);
  // The amount as stored for the customer and in the register: the
  // amount text normalised; false when it is not a number.
  bool amountValue(double& value) const;

 protected:
  void loadLayout(const ChequeSetup& setup) override;
  void storeLayout(ChequeSetup& setup, layouts::LayoutReader& read) override;
  bool storePictures(ChequeSetup&) override { return true; }
  void buildPage(store::LayoutPage& page, layouts::LayoutReader& read) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct PendingCheque {
    Cheque cheque;
    std::string typed;  // the number in the box when the cheque was prepared
    bool record = false;
    int layoutIndex = 0;
    bool autoSave = true;
    bool recordedAgreed = false;  // the register held the number; the user said print
    ChequeNumberReservation reservation;
  };

  void buildControls();
  void buildActions();
  void showDateTexts();
  // Words again when the amount changed since they were written.
  void refreshWords();
  // Checks before a print: a layout, an amount above 0, a number not yet
  // recorded (or the user's yes). Fills the record.
  bool prepareCheque(PendingCheque& pending);
  // Takes the number for the cheque (cheque_numbers.h) before it prints and
  // shows the number that follows; says so when another workstation took
  // the number shown. False, with the user told, when nothing was taken.
  bool reserveNumber(PendingCheque& pending);
  // Gives back the numbers of cheques that did not print.
  void releaseNumbers(const std::vector<PendingCheque>& reserved);
  // Stores the number typed (when the user changed it) and the check box
  // into the layout shown; commits.
  bool storeNumber(bool withCheckBox);
  bool numberRecorded(const std::string& number, const dbReference<ChequeSetup>& setup);

  QTime time_;         // the time of day recorded with the picker's date
  ChequeSetup shown_;  // the loaded layout as stored
  QImage picture1_, picture2_;
  std::string wordsAmount_;  // the amount text the words were made from
  bool drawBack_ = false;
  std::vector<PendingCheque> batch_;
};
