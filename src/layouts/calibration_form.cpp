/*
 * The calibration dialog for one printer. It loads the stored across and down offsets and the
 * scale by printer name, checks the typed values, and either prints the alignment page with them
 * or writes them back. typed() is the gate both actions pass through: on a bad value it shows a
 * message and selects the faulty field. The F10 and F12 shortcuts and the buttons lead to the same
 * slots.
 */
#include "layouts/calibration_form.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "layouts/layout_printing.h"
#include "platform/modal.h"
#include "platform/preview_document.h"
#include "platform/printers.h"
#include "ui/standard_dialogs.h"

namespace layouts {
namespace {

// Shortest round-trip form, so 0.1 shows as "0.1" and not with trailing digits.
QString numberText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// A typed number between low and high; false when it is not one.
bool readNumber(QLineEdit* edit, double low, double high, double& value) {
  bool converted = false;
  double number = edit->text().trimmed().toDouble(&converted);
  // NaN and infinity are rejected. The bounds are inclusive: 100 is accepted and 100.5 is not.
  if (!converted || !std::isfinite(number) || number < low || number > high) return false;
  value = number;
  return true;
}

}  // namespace

TCalibrationForm::TCalibrationForm(vortlDatabase& database, int printerIndex, QWidget* owner)
    : QDialog(owner), database_(database), printerIndex_(printerIndexOrDefault(printerIndex)) {
  setObjectName(QStringLiteral("TCalibrationForm"));
  setWindowTitle(QStringLiteral("列印机校准"));
  // The label text is also the key that saveActionExecute writes under, so reading and saving use
  // the same name.
  QString name = platform::printers().value(printerIndex_);
  printerName = new QLabel(name, this);
  printerName->setObjectName(QStringLiteral("printerName"));
  across = new QLineEdit(this);
  across->setObjectName(QStringLiteral("across"));
  down = new QLineEdit(this);
  down->setObjectName(QStringLiteral("down"));
  scale = new QLineEdit(this);
  scale->setObjectName(QStringLiteral("scale"));
  printButton = new QPushButton(QStringLiteral("列印校准页"), this);
  printButton->setObjectName(QStringLiteral("printButton"));
  saveButton = new QPushButton(QStringLiteral("储存 F10"), this);
  saveButton->setObjectName(QStringLiteral("saveButton"));
  cancelButton = new QPushButton(QStringLiteral("取消 F12"), this);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  // With autoDefault off, pressing Enter in an edit does not print or save.
  for (QPushButton* button : {printButton, saveButton, cancelButton}) button->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("列印机:"), this), 0, 0);
  grid->addWidget(printerName, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("横向偏移:"), this), 1, 0);
  grid->addWidget(across, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("mm (正数向右)"), this), 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("直向偏移:"), this), 2, 0);
  grid->addWidget(down, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("mm (正数向下)"), this), 2, 2);
  grid->addWidget(new QLabel(QStringLiteral("比例:"), this), 3, 0);
  grid->addWidget(scale, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), this), 3, 2);
  // The cross should appear at alignmentMarkLeft and alignmentMarkTop mm. If it is measured 3 mm
  // further to the right, the offset to type is -3.
  auto* note = new QLabel(QStringLiteral("先列印校准页, 量度十字中心实际的位置 (应在横 %1 mm, 直 %2 mm). "
                                         "偏移 = 应在的位置 减 实际的位置: 例如十字在横 103 mm, "
                                         "横向偏移输入 -3.")
                              .arg(alignmentMarkLeft)
                              .arg(alignmentMarkTop),
                          this);
  note->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(printButton);
  buttons->addStretch();
  buttons->addWidget(saveButton);
  buttons->addWidget(cancelButton);
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(note);
  column->addLayout(buttons);

  saveAction = new QAction(this);
  saveAction->setShortcut(Qt::Key_F10);
  cancelAction = new QAction(this);
  cancelAction->setShortcut(Qt::Key_F12);
  addAction(saveAction);
  addAction(cancelAction);
  connect(saveAction, &QAction::triggered, this, &TCalibrationForm::saveActionExecute);
  connect(cancelAction, &QAction::triggered, this, &TCalibrationForm::cancelActionExecute);
  connect(saveButton, &QPushButton::clicked, this, &TCalibrationForm::saveActionExecute);
  connect(cancelButton, &QPushButton::clicked, this, &TCalibrationForm::cancelActionExecute);
  connect(printButton, &QPushButton::clicked, this, &TCalibrationForm::printButtonClick);

  // Fills the edits from the stored calibration once all the widgets exist.
  Calibration stored = readCalibration(database_, name);
  across->setText(numberText(stored.across));
  down->setText(numberText(stored.down));
  scale->setText(numberText(stored.scale));
}

int TCalibrationForm::execute() { return platform::showModal(*this); }

bool TCalibrationForm::typed(Calibration& calibration) {
  Calibration value;
  QLineEdit* wrong = nullptr;
  // Fields are checked in order and the first bad one gets the focus. Offsets must lie within ±100
  // mm and the scale within 50 to 200 percent.
  if (!readNumber(across, -100, 100, value.across)) wrong = across;
  else if (!readNumber(down, -100, 100, value.down)) wrong = down;
  else if (!readNumber(scale, 50, 200, value.scale)) wrong = scale;
  if (wrong) {
    showMessage(QStringLiteral("偏移要输入 -100 至 100 的数值 (mm), 比例要输入 50 至 200 的数值 (%)."), this);
    wrong->setFocus();
    wrong->selectAll();
    return false;
  }
  // The output is written only when all three fields are valid.
  calibration = value;
  return true;
}

void TCalibrationForm::printButtonClick() {
  Calibration calibration;
  if (!typed(calibration)) return;
  LayoutPrintJob job(database_, this);
  if (!job.open(printerIndex_)) return;
  // The typed values go to the job directly, so they can be tried on paper without being saved.
  job.setCalibration(calibration);
  platform::PreviewDocument page;
  // An A4 portrait page, 210 by 297 mm.
  drawAlignmentPage(page, QSizeF(210, 297), job.printerName(), calibration);
  job.printPage(page, PaperChoice::A4);
  QString message;
  if (!job.finish(message)) showMessage(message, this);
}

void TCalibrationForm::saveActionExecute() {
  Calibration calibration;
  if (!typed(calibration)) return;
  // On a failed write the dialog stays open with its values, so the user can try again.
  if (!writeCalibration(database_, printerName->text(), calibration)) {
    showMessage(QStringLiteral("资料储存失败."), this);
    return;
  }
  accept();
}

void TCalibrationForm::cancelActionExecute() { reject(); }

}  // namespace layouts
