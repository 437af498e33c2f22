/*
 * Runs the label sheet window. The constructor reads the LabelSetup record, creating it when there
 * is none, shows its measures and remembers which record and version it showed. printButtonClick
 * checks the edits and stores the geometry only over that record, then accepts; the caller reads
 * sheet() and firstLabel() afterwards. readStored serves both the constructor and the conflict
 * path and leaves its transaction open, so each caller commits after it.
 */
#include "envelopes/label_setup_form.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "layouts/layout_controls.h"
#include "platform/printers.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Measures are shown with 2 decimals whatever the run's current decimals,
// so opening and storing never rounds them.
QString measureText(double value) { return platform::toUi(formatAmount(value, 2)); }

// A stored measure, or the default when it is not a finite number within
// the paper's reach (a record written by other means).
double storedMeasure(double stored, double fallback, bool mayBeZero) {
  // Top and left may be 0, width and height must be above 0, and NaN or infinity always fails; a
  // stored width of 0 becomes 101.6.
  const bool fits = std::isfinite(stored) && stored <= layouts::paperReach && (mayBeZero ? stored >= 0 : stored > 0);
  return fits ? stored : fallback;
}

// Each measure falls back on its own, so one bad field takes its default while the others keep
// their stored values; the row count is taken as stored.
LabelSheet sheetOf(const LabelSetup& setup) {
  const LabelSheet defaults;
  return LabelSheet{storedMeasure(setup.top, defaults.top, true), storedMeasure(setup.left, defaults.left, true),
                    storedMeasure(setup.width, defaults.width, false),
                    storedMeasure(setup.height, defaults.height, false), static_cast<int>(setup.row)};
}

}  // namespace

TLabelSetupForm::TLabelSetupForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  setWindowTitle(text("邮寄标签列印"));
  // When no record exists, stored_ still holds the LabelSheet defaults, so the new record gets
  // them; the second readStored picks up its reference and version.
  if (!readStored()) {
    LabelSetup setup;
    setup.top = stored_.top;
    setup.left = stored_.left;
    setup.width = stored_.width;
    setup.height = stored_.height;
    setup.row = stored_.rows;
    database_.insert(setup);
    if (!database_.commit()) database_.rollback();
    readStored();
  }
  // Ends the transaction readStored left open.
  database_.commit();
  sheet_ = stored_;

  auto edit = [this](const QString& value) {
    auto* e = new QLineEdit(value, this);
    e->setAlignment(Qt::AlignRight);
    return e;
  };
  top = edit(measureText(stored_.top));
  left = edit(measureText(stored_.left));
  width = edit(measureText(stored_.width));
  height = edit(measureText(stored_.height));
  row = edit(QString::number(stored_.rows));
  // The first label is not stored: each opening starts at 1.
  startLabel = edit(QStringLiteral("1"));
  printer = new QComboBox(this);
  printer->addItems(platform::printers());
  printer->setCurrentIndex(platform::currentPrinterIndex());
  printAll = new QRadioButton(text("列印所有"), this);
  range = new QRadioButton(text("只列印选择范围"), this);
  range->setChecked(true);
  printButton = new QPushButton(text("列印"), this);
  closeButton = new QPushButton(text("关闭"), this);
  // Keeps Enter in an edit from pressing a button.
  printButton->setAutoDefault(false);
  closeButton->setAutoDefault(false);

  auto* grid = new QGridLayout;
  const struct {
    const char* caption;
    QLineEdit* edit;
  } rows[] = {{"上缘距离 (mm):", top}, {"左缘距离 (mm):", left}, {"阔度 (mm):", width},
              {"高度 (mm):", height},   {"行数:", row},           {"由第几个标签开始:", startLabel}};
  // After the loop line is 6, the row under the six edits, where the printer goes.
  int line = 0;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(text(r.caption), this), line, 0);
    grid->addWidget(r.edit, line, 1);
    ++line;
  }
  // Row 4 is the row count edit, so the note stands beside it.
  grid->addWidget(new QLabel(text("(只可以列印两列)"), this), 4, 2);
  grid->addWidget(new QLabel(text("列印机:"), this), line, 0);
  grid->addWidget(printer, line, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(printButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(printAll);
  layout->addWidget(range);
  layout->addLayout(buttons);

  auto* helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  addAction(helpAction);
  connect(helpAction, &QAction::triggered, this, &TLabelSetupForm::helpActionExecute);
  connect(printButton, &QPushButton::clicked, this, &TLabelSetupForm::printButtonClick);
  connect(closeButton, &QPushButton::clicked, this, &TLabelSetupForm::closeButtonClick);
  centreOnWindow(*this, owner);
}

void TLabelSetupForm::setSelectedCount(int count) {
  range->setText(text("只列印选择范围 (") + QString::number(count) + text("个)"));
}

bool TLabelSetupForm::readMeasure(QLineEdit* edit, double stored, double& value) const {
  // An untouched edit returns the stored double itself: stored 38.1 shows "38.10", and that text
  // gives back 38.1 without being parsed.
  if (edit->text() == measureText(stored)) {
    value = stored;
    return true;
  }
  bool ok = false;
  // Non-finite values such as "inf" are refused even when they parse.
  value = edit->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

void TLabelSetupForm::printButtonClick() {
  LabelSheet sheet;
  QLineEdit* wrong = nullptr;
  QString message;
  const struct {
    QLineEdit* edit;
    double stored;
    double& value;
  } measures[] = {{top, stored_.top, sheet.top},
                  {left, stored_.left, sheet.left},
                  {width, stored_.width, sheet.width},
                  {height, stored_.height, sheet.height}};
  // The first unreadable measure stops the loop; the empty branch below then skips every later
  // check.
  for (const auto& m : measures) {
    if (!readMeasure(m.edit, m.stored, m.value)) {
      wrong = m.edit;
      message = text("'") + m.edit->text() + text("' 不是有效的数值.");
      break;
    }
  }
  bool rowOk = false;
  sheet.rows = row->text().trimmed().toInt(&rowOk);
  bool startOk = false;
  const int start = startLabel->text().trimmed().toInt(&startOk);
  // Checks run in this order and only the first failure is reported and focused.
  if (wrong) {
  } else if (!rowOk || sheet.rows < 1) {
    wrong = row;
    message = text("行数最少要是 1.");
  } else if (sheet.top < 0 || sheet.left < 0) {
    wrong = sheet.top < 0 ? top : left;
    message = text("上缘及左缘距离不能少过零.");
  } else if (sheet.width <= 0 || sheet.height <= 0) {
    wrong = sheet.width <= 0 ? width : height;
    message = text("阔度及高度要大过零.");
  } else if (std::max({sheet.top, sheet.left, sheet.width, sheet.height}) > layouts::paperReach) {
    // Later matches overwrite earlier ones, so when several exceed the limit the focus goes to the
    // highest one in the window.
    for (QLineEdit* measure : {height, width, left, top})
      if (measure->text().trimmed().toDouble() > layouts::paperReach) wrong = measure;
    message = text("距离、阔度及高度不能超过1000 (mm).");
  } else if (!startOk || start < 1 || start > 2 * sheet.rows) {
    wrong = startLabel;
    message = text("开始标签要在 1 至 ") + QString::number(2 * sheet.rows) + text(" 之间.");
  }
  if (wrong) {
    showMessage(message, this);
    wrong->setFocus();
    wrong->selectAll();
    return;
  }

  // The geometry is committed here, so it is kept whatever follows; only
  // over the record as the window showed it.
  dbCursor<LabelSetup> cursor(dbCursorForUpdate, &database_);
  // With no record, setup stays null and stored stays false, which leads to one of the failure
  // paths below.
  LabelSetup* setup = cursor.select() > 0 ? cursor.get() : nullptr;
  bool stored = false;
  if (setup) {
    // The version is set back only when the selected record is the one the window showed.
    if (cursor.currentId() == storedRef_) cursor.setCurrentVersion(storedVersion_);
    setup->top = sheet.top;
    setup->left = sheet.left;
    setup->width = sheet.width;
    setup->height = sheet.height;
    setup->row = sheet.rows;
    // The commit runs only when the update succeeded.
    stored = cursor.update() && database_.commit();
  }
  // The measure edits are refreshed, but the first label and the printer keep what the user chose.
  if (!stored && database_.changedElsewhere()) {
    // Another workstation stored the sheet meanwhile: nothing was written,
    // the window shows the sheet as stored now and stays open.
    database_.rollback();
    showMessage(text("资料已被其他用户更改, 请重新读取."), this);
    readStored();
    database_.commit();
    top->setText(measureText(stored_.top));
    left->setText(measureText(stored_.left));
    width->setText(measureText(stored_.width));
    height->setText(measureText(stored_.height));
    row->setText(QString::number(stored_.rows));
    return;
  }
  // Any other failure also leaves the window open with nothing stored.
  if (!stored) {
    database_.rollback();
    showMessage(text("资料储存失败."), this);
    return;
  }
  // Set only after a successful store, so after OK sheet() matches the record.
  sheet_ = sheet;
  firstLabel_ = start;
  accept();
}

bool TLabelSetupForm::readStored() {
  dbCursor<LabelSetup> cursor(dbCursorViewOnly, &database_);
  // With no record, stored_ and the remembered reference and version keep their previous values.
  if (cursor.select() == 0) return false;
  stored_ = sheetOf(*cursor.get());
  storedRef_ = cursor.currentId();
  storedVersion_ = cursor.currentVersion();
  return true;
}

void TLabelSetupForm::closeButtonClick() { reject(); }

void TLabelSetupForm::helpActionExecute() {
  ui::showHelp(database_.rootPath(), QStringLiteral("label.htm"), this);
}
