// "列印机校准": the calibration of one printer (see printer_calibration.h),
// opened from the "校准" button beside a layout window's printer list.
// It shows the stored offset and scale, prints the alignment page with the
// values as typed, and stores them on "储存 F10".
#pragma once

#include <QDialog>

#include "layouts/printer_calibration.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class vortlDatabase;

namespace layouts {

class TCalibrationForm : public QDialog {
  Q_OBJECT
 public:
  // For entry `printerIndex` of platform::printers().
  TCalibrationForm(vortlDatabase& database, int printerIndex, QWidget* owner = nullptr);

  // Shows the window modally (platform::showModal).
  int execute();

  QLabel* printerName;
  QLineEdit* across;  // mm, positive to the right
  QLineEdit* down;    // mm, positive downwards
  QLineEdit* scale;   // percent
  QPushButton* printButton;
  QPushButton* saveButton;
  QPushButton* cancelButton;
  QAction* saveAction;    // F10
  QAction* cancelAction;  // F12

  // Prints the alignment page on this printer with the values as typed.
  void printButtonClick();
  // Stores the values typed and closes; a value that does not convert is
  // told and the window stays open.
  void saveActionExecute();
  void cancelActionExecute();

 private:
  // The values typed; false (with the message shown) when one does not
  // convert.
  bool typed(Calibration& calibration);

  vortlDatabase& database_;
  int printerIndex_;
};

}  // namespace layouts
