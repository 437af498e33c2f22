// "邮寄标签列印": the label sheet before address labels are printed. The
// sheet's geometry (top and left margins, the pitch across and down in
// millimetres, the number of label rows) lives in the one LabelSetup
// record; two labels go across. The window also asks which printer, which
// customers (all listed, or the selected ones) and at which label of a
// partly used sheet to begin.
#pragma once

#include <QDialog>
#include <cstdint>

#include "store/records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class vortlDatabase;

// The geometry of a label sheet.
struct LabelSheet {
  double top = 20;      // mm, sheet edge to the first label row
  double left = 30;     // mm, sheet edge to the first label column
  double width = 101.6;  // mm, from one column to the next
  double height = 38.1;  // mm, from one row to the next
  int rows = 7;          // label rows on a sheet
};

class TLabelSetupForm : public QDialog {
  Q_OBJECT
 public:
  // Shows the stored geometry; without a LabelSetup record one is made
  // with the defaults and committed.
  explicit TLabelSetupForm(vortlDatabase& database, QWidget* owner = nullptr);

  // The caption of `range` with the number of selected customers.
  void setSelectedCount(int count);

  QLineEdit* top;     // "上缘距离 (mm):"
  QLineEdit* left;    // "左缘距离 (mm):"
  QLineEdit* width;   // "阔度 (mm):"
  QLineEdit* height;  // "高度 (mm):"
  QLineEdit* row;     // "行数:"
  QLineEdit* startLabel;  // the first free label of the sheet, from 1
  QComboBox* printer;     // "列印机:"
  QRadioButton* printAll;  // "列印所有"
  QRadioButton* range;     // "只列印选择范围" (checked)
  QPushButton* printButton;  // "列印"
  QPushButton* closeButton;  // "关闭"

  // After "列印": the geometry stored and the first label chosen.
  const LabelSheet& sheet() const { return sheet_; }
  int firstLabel() const { return firstLabel_; }

  // "列印": checks the values (a short message and the window stays open
  // when one is wrong), stores and commits the geometry, closes with OK. A
  // sheet another workstation stored since the window showed it is not
  // overwritten: "资料已被其他用户更改, 请重新读取.", the stored sheet shown,
  // the window stays open.
  void printButtonClick();
  void closeButtonClick();
  void helpActionExecute();  // F1

 private:
  // The edit's value: the stored value when the text is still the one
  // shown, so an untouched measure is stored back unchanged.
  bool readMeasure(QLineEdit* edit, double stored, double& value) const;

  // Reads the stored sheet, its record and the record's version; false
  // when there is none. Ends no transaction.
  bool readStored();

  vortlDatabase& database_;
  LabelSheet stored_;
  dbReference<LabelSetup> storedRef_;
  std::int64_t storedVersion_ = 0;
  LabelSheet sheet_;
  int firstLabel_ = 1;
};
