/*
 * Drives the cheque window on top of LayoutTableForm<ChequeSetup>. loadLayout copies the stored
 * layout into shown_ and styles the edits from it. buildPage turns shown_'s positions and the
 * edits' texts into a page, either the front or, while drawBack_ is set, the back text. A front
 * print runs prepareCheque, reserveNumber and a print run, and numbers are handed back through
 * releaseNumbers when printing fails. Batch mode splits this into beginBatch, printInBatch and
 * endBatch; batch_ holds the reserved cheques until endPrintRun decides their fate. wordsAmount_
 * lets refreshWords skip work until the amount text changes, and shown_.chequeNo lets storeNumber
 * tell a typed number from the layout's own.
 */
#include "cheques/cheque_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>

#include "cheques/cheque_report_form.h"
#include "cheques/cheque_setup_form.h"
#include "cheques/cheque_texts.h"
#include "cheques/form_widgets.h"
#include "objstore/query.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/modal.h"
#include "platform/preview_widget.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using layouts::LayoutReader;
using platform::fromUi;
using platform::toUi;

using namespace cheques;

namespace {

constexpr int backLineStep = 4;  // millimetres between the lines of the back text

// Options for the LayoutTableForm base, given before any control exists. Switching layouts asks
// nothing.
layouts::LayoutOptions chequeOptions() {
  layouts::LayoutOptions options;
  options.firstLayoutName = QStringLiteral("怠行");
  options.initialZoom = 60;
  options.askOnSwitch = false;
  options.saveNotice = layouts::SaveNotice::Plain;
  options.paper = layouts::PaperChoice::A4;
  return options;
}

// Empty bytes give a null image, and buildPage leaves null pictures off the page.
QImage decodedPicture(const dbBytes& jpeg) {
  QImage image;
  if (!jpeg.empty()) platform::decodeJpeg(dbBytesToString(jpeg), image);
  return image;
}

// The number text as an integer, when it is one.
bool chequeNumber(const std::string& text, int4& number) {
  // `number` is left unchanged when the text is not an integer, so callers initialise it first.
  std::optional<int4> parsed = dbParseInteger(text);
  if (parsed) number = *parsed;
  return parsed.has_value();
}

}  // namespace

TChequeForm::TChequeForm(vortlDatabase& database, QWidget* owner)
    : LayoutTableForm(database, chequeOptions(), owner) {
  setObjectName(QStringLiteral("TChequeForm"));
  setWindowTitle(QStringLiteral("支票列印"));
  setFont(platform::pixelFont(QStringLiteral("细明体"), 16));
  resize(949, 706);
  // Taken once, when the window is built. Every cheque recorded from this window pairs this time
  // of day with the picker's date.
  time_ = QTime::currentTime();
  buildControls();
  buildActions();
  // With no layout at all, the layout window makes the first one.
  if (layoutCount() == 0) {
    TChequeSetupForm first(database_, this);
  }
  // The layouts are opened only after that, so the list can include a layout the setup window has
  // just made.
  openLayouts();
  placeLargeWindow(*this);
}

void TChequeForm::buildControls() {
  auto* data = new QGroupBox(QStringLiteral("支票资料"), this);
  data->setGeometry(8, 4, 600, 330);
  ui::newLabel(data, "支票格式:", 10, 28, 110);
  // category and calibrateButton belong to the base and are moved into the group box. The base's
  // list commands and printer picker are hidden rather than deleted, because loadLayout still sets
  // the printer index.
  category->setParent(data);
  category->setGeometry(120, 28, 250, rowHeight + 2);
  setupButton = ui::newButton(data, "setupButton", "格式设定");
  setupButton->setToolTip(QStringLiteral("更改形式"));
  setupButton->setGeometry(380, 27, 100, 28);
  calibrateButton->setParent(data);
  calibrateButton->setGeometry(488, 27, 100, 28);
  for (QWidget* moved : std::initializer_list<QWidget*>{category, calibrateButton}) moved->show();
  for (QWidget* unused : std::initializer_list<QWidget*>{insertButton, deleteButton, renameButton, printer})
    unused->hide();

  ui::newLabel(data, "受款人:", 10, 62, 110);
  name = ui::newEdit(data, "name", 120, 62, 468);
  ui::newLabel(data, "输入金额,然後按 [Enter] 键:", 120, 92, 300);
  ui::newLabel(data, "金额 (数值):", 10, 118, 110);
  amount = ui::newEdit(data, "amount", 120, 118, 200);
  amount->setText(QStringLiteral("0"));
  chineseAmount = new QRadioButton(QStringLiteral("中"), data);
  chineseAmount->setObjectName(QStringLiteral("chineseAmount"));
  chineseAmount->setGeometry(340, 118, 50, rowHeight);
  englishAmount = new QRadioButton(QStringLiteral("英"), data);
  englishAmount->setObjectName(QStringLiteral("englishAmount"));
  englishAmount->setGeometry(400, 118, 50, rowHeight);
  auto* language = new QButtonGroup(this);
  language->addButton(chineseAmount);
  language->addButton(englishAmount);
  chineseAmount->setChecked(true);
  ui::newLabel(data, "金额 (字一):", 10, 150, 110);
  amountText = ui::newEdit(data, "amountText", 120, 150, 468);
  ui::newLabel(data, "金额 (字二):", 10, 180, 110);
  amount2 = ui::newEdit(data, "amount2", 120, 180, 468);
  ui::newLabel(data, "日:", 10, 212, 40);
  day = ui::newEdit(data, "day", 50, 212, 60);
  ui::newLabel(data, "月:", 130, 212, 40);
  month = ui::newEdit(data, "month", 170, 212, 60);
  ui::newLabel(data, "年:", 250, 212, 40);
  year = ui::newEdit(data, "year", 290, 212, 80);
  ui::newLabel(data, "日期:", 10, 244, 110);
  transDate = new QDateEdit(QDate::currentDate(), data);
  transDate->setObjectName(QStringLiteral("transDate"));
  transDate->setCalendarPopup(true);
  transDate->setGeometry(120, 244, 150, rowHeight + 2);
  ui::newLabel(data, "(注: 更改以上日期会更改列印支票日期)", 10, 276, 500);

  auto* record = new QGroupBox(QStringLiteral("支票记录"), this);
  record->setGeometry(618, 4, 323, 160);
  ui::newLabel(record, "支票号码:", 10, 28, 90);
  chequeNo = ui::newEdit(record, "chequeNo", 100, 28, 200);
  chequeNo->setText(QStringLiteral("1"));
  ui::newLabel(record, "摘要:", 10, 60, 90);
  description = ui::newEdit(record, "description", 100, 60, 200);
  autoSaveCheque = new QCheckBox(QStringLiteral("列印时自动储存"), record);
  autoSaveCheque->setObjectName(QStringLiteral("autoSaveCheque"));
  autoSaveCheque->setGeometry(100, 92, 200, rowHeight);
  autoSaveCheque->setChecked(true);

  ui::newLabel(this, "支票背面列印字串:", 618, 172, 200);
  back = new QPlainTextEdit(this);
  back->setObjectName(QStringLiteral("back"));
  back->setGeometry(618, 196, 323, 138);
  back->setPlainText(QStringLiteral("这是支票背面设定.\n可以输入受款人怠行号码\n和支付项目"));

  previewButton = ui::newButton(this, "previewButton", "预览支票");
  previewBackButton = ui::newButton(this, "previewBackButton", "预览票背");
  zoomInButton = ui::newButton(this, "zoomInButton", "放大");
  zoomOutButton = ui::newButton(this, "zoomOutButton", "缩小");
  saveChequeButton = ui::newButton(this, "saveChequeButton", "储存支票");
  reportButton = ui::newButton(this, "reportButton", "支票报表");
  printButton = ui::newButton(this, "printButton", "列印支票");
  printBackButton = ui::newButton(this, "printBackButton", "列印票背");
  helpButton = ui::newButton(this, "helpButton", "说明 F1");
  exitButton = ui::newButton(this, "exitButton", "退出 F12");
  exitButton->setToolTip(QStringLiteral("退出这个视窗"));
  // The buttons are 86 px wide and placed 93 px apart. The tenth starts at 8 + 9 × 93 = 845 and
  // ends at 931, inside the preview's span of 8 to 941.
  int x = 8;
  for (QPushButton* button : {previewButton, previewBackButton, zoomInButton, zoomOutButton, saveChequeButton,
                              reportButton, printButton, printBackButton, helpButton, exitButton}) {
    button->setGeometry(x, 344, 86, 32);
    x += 93;
  }
  preview->setGeometry(8, 386, 933, 312);

  // Only these seven edits are registered as elements; back is not, and buildPage places its lines
  // itself.
  addElement(name, nullptr, nullptr, nullptr);
  addElement(amount, nullptr, nullptr, nullptr);
  addElement(amountText, nullptr, nullptr, nullptr);
  addElement(amount2, nullptr, nullptr, nullptr);
  addElement(day, nullptr, nullptr, nullptr);
  addElement(month, nullptr, nullptr, nullptr);
  addElement(year, nullptr, nullptr, nullptr);

  // Clicking either language writes the words again and redraws the page.
  connect(chineseAmount, &QRadioButton::clicked, this, &TChequeForm::amountWordsUpdate);
  connect(englishAmount, &QRadioButton::clicked, this, &TChequeForm::amountWordsUpdate);
  connect(transDate, &QDateEdit::dateChanged, this, &TChequeForm::transDateChange);
  connect(chequeNo, &QLineEdit::returnPressed, this, &TChequeForm::chequeNoReturnPressed);
  connect(description, &QLineEdit::returnPressed, this, &TChequeForm::descriptionReturnPressed);
}

void TChequeForm::buildActions() {
  helpAction = new QAction(helpButton->text(), this);
  helpAction->setShortcut(Qt::Key_F1);
  exitAction = new QAction(exitButton->text(), this);
  exitAction->setShortcut(Qt::Key_F12);
  addAction(helpAction);
  addAction(exitAction);
  connect(helpButton, &QPushButton::clicked, helpAction, &QAction::trigger);
  connect(exitButton, &QPushButton::clicked, exitAction, &QAction::trigger);
  connect(helpAction, &QAction::triggered, this, &TChequeForm::helpActionExecute);
  connect(exitAction, &QAction::triggered, this, &TChequeForm::exitActionExecute);
  connect(previewButton, &QPushButton::clicked, this, &TChequeForm::previewButtonClick);
  connect(previewBackButton, &QPushButton::clicked, this, &TChequeForm::previewBackButtonClick);
  connect(zoomInButton, &QPushButton::clicked, this, &TChequeForm::zoomInActionExecute);
  connect(zoomOutButton, &QPushButton::clicked, this, &TChequeForm::zoomOutActionExecute);
  connect(saveChequeButton, &QPushButton::clicked, this, &TChequeForm::saveChequeButtonClick);
  connect(reportButton, &QPushButton::clicked, this, &TChequeForm::reportButtonClick);
  connect(printButton, &QPushButton::clicked, this, &TChequeForm::printButtonClick);
  connect(printBackButton, &QPushButton::clicked, this, &TChequeForm::printBackButtonClick);
  connect(setupButton, &QPushButton::clicked, this, &TChequeForm::setupButtonClick);
}

// ---- the layout ----

void TChequeForm::loadLayout(const ChequeSetup& setup) {
  using layouts::loadElementStyle;
  // Positions, page size and the cheque number are read from this copy, not from the edits.
  shown_ = setup;
  shown_.pageWidth = layouts::storedSize(setup.pageWidth, 170);
  shown_.pageHeight = layouts::storedSize(setup.pageHeight, 90);
  picture1_ = decodedPicture(setup.image);
  picture2_ = decodedPicture(setup.image2);
  loadElementStyle(*name, setup.nameFont, setup.nameColor);
  loadElementStyle(*amount, setup.amountFont, setup.amountColor);
  loadElementStyle(*amountText, setup.amountTextFont, setup.amountTextColor);
  // amount2 takes amountText's style, and buildPage also draws amount2 with amountText's element.
  layouts::copyElementStyle(*amountText, *amount2);
  loadElementStyle(*year, setup.yearFont, setup.yearColor);
  loadElementStyle(*month, setup.monthFont, setup.monthColor);
  loadElementStyle(*day, setup.dayFont, setup.dayColor);
  loadElementStyle(*back, setup.backFont, setup.backColor);
  chineseAmount->setChecked(setup.chineseAmount);
  englishAmount->setChecked(!setup.chineseAmount);
  autoSaveCheque->setChecked(setup.autoSaveCheque);
  // The box and shown_.chequeNo both start at the stored number, which is how storeNumber later
  // recognises a number the user typed.
  chequeNo->setText(QString::number(setup.chequeNo));
  showDateTexts();
  // A stored printer position beyond the list means the default printer.
  printer->setCurrentIndex(layouts::printerIndexOrDefault(setup.printer));
  // Example: a stored 3 becomes 2, and a stored -1 becomes 0.
  currentDecimals = std::clamp<int>(setup.decimal, 0, 2);
  // Clearing wordsAmount_ makes refreshWords rewrite the words with the new layout's string and
  // separateLen, even when the amount text is the same.
  wordsAmount_.clear();
  refreshWords();
}

// The cheque window never stores a layout: the layout window does.
void TChequeForm::storeLayout(ChequeSetup&, LayoutReader&) {}

void TChequeForm::showLayoutAt(int index) {
  // An empty list does nothing. Otherwise the position is clamped: 7 with three layouts shows
  // position 2, and -1 shows 0. categoryChange then loads that layout.
  const int count = category->count();
  if (count == 0) return;
  category->setCurrentIndex(std::clamp(index, 0, count - 1));
  categoryChange();
}

void TChequeForm::showDateTexts() {
  const QDate date = transDate->date();
  day->setText(dayText(date));
  month->setText(monthText(date, shown_.englishMonth));
  year->setText(yearText(date));
}

// ---- amount and words ----

bool TChequeForm::amountValue(double& value) const { return readChequeAmount(fromUi(amount->text()), value); }

void TChequeForm::refreshWords() {
  double value = 0;
  const std::string typed = fromUi(amount->text());
  // Nothing changes when the text is the one the words were made from, or when it is not a number;
  // the old words stay.
  if (typed == wordsAmount_ || !amountValue(value)) return;
  {
    WordsMessages messages(this, nullptr);
    const SplitWords words = chequeWords(value, chineseAmount->isChecked(), shown_.string,
                                         shown_.separateLen, EnglishEnding::Writing);
    amountText->setText(toUi(words.first));
    amount2->setText(toUi(words.second));
  }
  // The box is rewritten with the figures, and wordsAmount_ is read back from it afterwards. The
  // grouped text then matches on the next call and does not start another rewrite.
  amount->setText(toUi(chequeFigures(value)));
  wordsAmount_ = fromUi(amount->text());
}

bool TChequeForm::amountWordsUpdate() {
  double value = 0;
  if (!amountValue(value)) {
    showMessage(QStringLiteral("金额必须是数字."), this);
    return false;
  }
  // Clearing forces new words even for the same amount text, as needed after switching language.
  wordsAmount_.clear();
  refreshWords();
  drawLayoutPage();
  return true;
}

// ---- the page ----

void TChequeForm::buildPage(store::LayoutPage& page, LayoutReader&) {
  page.width = shown_.pageWidth;
  page.height = shown_.pageHeight;
  page.vertical = shown_.vertical;
  // The back page has one text element per line, each 4 mm below the one before: the third line (i
  // = 2) sits at backTop + 8. The front's texts and pictures are left off.
  if (drawBack_) {
    const QStringList lines = back->toPlainText().split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
      page.texts.push_back(layouts::pageElement(*back, lines[i], shown_.backLeft, shown_.backTop + backLineStep * i));
    return;
  }
  // A typed amount never prints with the words of the amount before.
  refreshWords();
  if (!picture1_.isNull()) page.pictures.push_back({shown_.imageLeft, shown_.imageTop, picture1_});
  if (!picture2_.isNull()) page.pictures.push_back({shown_.image2Left, shown_.image2Top, picture2_});
  double value = 0;
  // An amount that is not a number is printed as typed.
  const QString figures = amountValue(value) ? toUi(chequeFigures(value)) : amount->text();
  page.texts.push_back(layouts::pageElement(*name, name->text(), shown_.nameLeft, shown_.nameTop));
  page.texts.push_back(layouts::pageElement(*amount, figures, shown_.amountLeft, shown_.amountTop));
  page.texts.push_back(
      layouts::pageElement(*amountText, amountText->text(), shown_.amountTextLeft, shown_.amountTextTop));
  page.texts.push_back(layouts::pageElement(*amountText, amount2->text(), shown_.amount2Left, shown_.amount2Top));
  page.texts.push_back(layouts::pageElement(*day, day->text(), shown_.dayLeft, shown_.dayTop));
  page.texts.push_back(layouts::pageElement(*month, month->text(), shown_.monthLeft, shown_.monthTop));
  page.texts.push_back(layouts::pageElement(*year, year->text(), shown_.yearLeft, shown_.yearTop));
}

void TChequeForm::previewButtonClick() {
  drawBack_ = false;
  drawLayoutPage();
}

// ---- printing and recording ----

bool TChequeForm::numberRecorded(const std::string& number, const dbReference<ChequeSetup>& setup) {
  // Commits straight after the lookup, so no read transaction stays open.
  const bool found = chequeNumberRecorded(database_, number, setup);
  database_.commit();
  return found;
}

bool TChequeForm::prepareCheque(PendingCheque& pending) {
  const int index = category->currentIndex();
  // Without a layout it returns false without a message, unlike an amount error.
  if (index < 0 || layoutCount() == 0) return false;
  double value = 0;
  if (!amountValue(value) || !printableAmount(value, chineseAmount->isChecked())) {
    showMessage(QStringLiteral("金额错误."), this);
    return false;
  }
  // The words are brought up to date before the record is filled and the page is drawn.
  refreshWords();
  Cheque& cheque = pending.cheque;
  cheque.chequeNo = fromUi(chequeNo->text());
  cheque.description = fromUi(description->text());
  cheque.amount = value;
  cheque.customerName = fromUi(name->text());
  cheque.setup = layoutAt(index);
  const QDate date = transDate->date();
  cheque.transDate = dbDateTime(date.year(), date.month(), date.day(), time_.hour(), time_.minute(), time_.second());
  pending.typed = cheque.chequeNo;
  pending.layoutIndex = index;
  pending.autoSave = autoSaveCheque->isChecked();
  // The cheque is recorded exactly when auto-save is on.
  pending.record = pending.autoSave;
  // The number the window showed, which another workstation has moved past
  // since, is not asked about: the next free number is taken instead.
  int4 typed = 0;
  // Example: the layout showed 12, the box still says 12, and the stored number is now 14, so the
  // user is not asked and the reservation takes a free number. Had the user typed 20, the register
  // would be checked for 20.
  const bool movedOn = chequeNumber(cheque.chequeNo, typed) && typed == shown_.chequeNo &&
                       storedChequeNumber(database_, cheque.setup) > shown_.chequeNo;
  // An empty number is never checked against the register.
  if (!movedOn && !cheque.chequeNo.empty() && numberRecorded(cheque.chequeNo, cheque.setup)) {
    if (!askYesNo(QStringLiteral("支票号码 ") + chequeNo->text() + QStringLiteral(" 已有记录, 仍然列印吗?"), this,
                  StartOn::No))
      return false;
    pending.recordedAgreed = true;
  }
  return true;
}

bool TChequeForm::reserveNumber(PendingCheque& pending) {
  ChequeNumberRequest request;
  request.cheque = pending.cheque;
  request.typed = pending.cheque.chequeNo;
  request.seen = shown_.chequeNo;
  request.record = pending.record;
  request.autoSave = pending.autoSave;
  request.recordedAgreed = pending.recordedAgreed;
  ChequeNumberReservation& reserved = pending.reservation;
  switch (reserveChequeNumber(database_, request, reserved)) {
    case ChequeNumberResult::Reserved:
      break;
    case ChequeNumberResult::Taken:
      showMessage(QStringLiteral("支票号码 ") + chequeNo->text() + QStringLiteral(" 已被其他用户使用, 没有列印."), this);
      return false;
    case ChequeNumberResult::Failed:
      reportDatabaseFailure("资料储存失败.");
      return false;
  }
  pending.cheque.chequeNo = reserved.number;
  if (reserved.setup == shownLayout()) shown_.chequeNo = reserved.after;
  // The box shows the number that follows: the next cheque's.
  const QString typed = chequeNo->text();
  // Shows reserved.after only when the number was stored and the cheque is recorded; otherwise the
  // box shows the number this cheque used.
  chequeNo->setText(reserved.numberStored && pending.record ? QString::number(reserved.after) : toUi(reserved.number));
  if (reserved.takenElsewhere)
    showMessage(QStringLiteral("支票号码 ") + typed + QStringLiteral(" 已被其他用户使用, 这张支票用 ") +
                    toUi(reserved.number) + QStringLiteral("."),
                this);
  return true;
}

void TChequeForm::releaseNumbers(const std::vector<PendingCheque>& reserved) {
  bool released = true;
  // Released newest first. The last assignment to the box and to shown_.chequeNo therefore comes
  // from the earliest cheque of a batch.
  for (auto pending = reserved.rbegin(); pending != reserved.rend(); ++pending) {
    int4 stored = 0;
    const ChequeNumberReservation& taken = pending->reservation;
    // A failed release is skipped so the rest are still given back; one message at the end covers
    // all failures.
    if (!releaseChequeNumber(database_, taken, &stored)) {
      released = false;
      continue;
    }
    // The box shows again what the user typed, or the layout's number when
    // the number typed had gone to another workstation.
    if (taken.setup == shownLayout()) {
      shown_.chequeNo = stored;
      chequeNo->setText(taken.takenElsewhere ? QString::number(stored) : toUi(pending->typed));
    }
  }
  if (!released) reportDatabaseFailure("支票没有列印, 但记录无法删除.");
}

bool TChequeForm::printButtonClick() {
  PendingCheque pending;
  if (!prepareCheque(pending)) return false;
  if (!reserveNumber(pending)) return false;
  drawBack_ = false;
  if (!beginPrintRun()) {
    releaseNumbers({pending});
    showMessage(QStringLiteral("没有列印, 支票没有记录."), this);
    return false;
  }
  const bool page = LayoutForm::printActionExecute();
  // The page and the run are both attempted before their results are checked, and the preview is
  // redrawn in either case.
  const bool finished = endPrintRun();  // a failure is told there
  drawLayoutPage();
  // When either step fails the number goes back; endPrintRun has already told the user about its
  // own failure.
  if (!page || !finished) {
    releaseNumbers({pending});
    return false;
  }
  // Focus is moved only while the window is shown.
  if (isVisible()) exitButton->setFocus();
  return true;
}

bool TChequeForm::beginBatch() {
  // Clearing here keeps cheques from an earlier batch from being released or recorded with this
  // one.
  batch_.clear();
  drawBack_ = false;
  return beginPrintRun();
}

bool TChequeForm::printInBatch() {
  // The layout was loaded for this cheque: its number follows the numbers
  // this batch has taken already.
  PendingCheque pending;
  // A cheque that fails before printing leaves batch_ unchanged; when its print fails, only its
  // own number is released.
  if (!prepareCheque(pending) || !reserveNumber(pending)) return false;
  if (!LayoutForm::printActionExecute()) {
    releaseNumbers({pending});
    return false;
  }
  batch_.push_back(std::move(pending));
  return true;
}

bool TChequeForm::endBatch() {
  // Moved out first so batch_ is empty whatever follows. The clear gives the moved-from vector a
  // defined state.
  std::vector<PendingCheque> printed = std::move(batch_);
  batch_.clear();
  if (endPrintRun()) return true;
  // When the job fails, every number this batch reserved is released.
  releaseNumbers(printed);
  return false;
}

// Records the cheque directly: no number is reserved and the register is not checked for the
// number.
void TChequeForm::saveChequeButtonClick() {
  double value = 0;
  if (!amountValue(value)) {
    showMessage(QStringLiteral("金额必须是数字."), this);
    return;
  }
  const dbReference<ChequeSetup> setup = layoutAt(category->currentIndex());
  if (setup.isNull()) {
    database_.rollback();
    showMessage(QStringLiteral("请先储存设定."), this);
    return;
  }
  Cheque cheque;
  cheque.chequeNo = fromUi(chequeNo->text());
  cheque.description = fromUi(description->text());
  cheque.amount = value;
  cheque.customerName = fromUi(name->text());
  cheque.setup = setup;
  const QDate date = transDate->date();
  cheque.transDate = dbDateTime(date.year(), date.month(), date.day(), time_.hour(), time_.minute(), time_.second());
  // A failed insert or a failed commit is reported the same way.
  if (database_.insert(cheque).isNull() || !database_.commit()) {
    reportDatabaseFailure("支票记录储存失败.");
    return;
  }
  showMessage(QStringLiteral("支票己成功储存."), this);
}

// The layout keeps the number and the check box between uses. The number
// is written only when the user typed another one than the layout's: the
// number shown may be behind one that another workstation has taken since.
bool TChequeForm::storeNumber(bool withCheckBox) {
  const dbReference<ChequeSetup> setup = layoutAt(category->currentIndex());
  // The layout's number lock is needed before its record is read for update. Without a layout or
  // the lock, nothing is written and false is returned.
  if (setup.isNull() || !database_.lockName(chequeNumberLock(setup))) {
    database_.commit();
    return false;
  }
  dbCursor<ChequeSetup> setups(&database_, dbCursorForUpdate);
  ChequeSetup* stored = setups.at(setup);
  if (!stored) {
    database_.commit();
    return false;
  }
  if (withCheckBox) stored->autoSaveCheque = autoSaveCheque->isChecked();
  int4 number = 0;
  // Example: shown_.chequeNo is 12. A box reading 12 is not written, a box reading 20 stores 20,
  // and text that is not an integer is never written.
  const bool typed = chequeNumber(fromUi(chequeNo->text()), number) && number != shown_.chequeNo;
  if (typed) stored->chequeNo = number;
  // Nothing changed, so the read is committed and the call counts as done.
  if (!withCheckBox && !typed) {
    database_.commit();
    return true;
  }
  if (!setups.update() || !database_.commit()) {
    reportDatabaseFailure("资料储存失败.");
    return false;
  }
  // shown_ follows the stored number, so the next check compares against it.
  if (setup == shownLayout()) shown_.chequeNo = stored->chequeNo;
  return true;
}

void TChequeForm::previewBackButtonClick() {
  if (category->currentIndex() < 0) return;
  // Before the back is previewed, the check box and any typed number are stored in the layout.
  storeNumber(true);
  drawBack_ = true;
  drawLayoutPage();
  // drawBack_ is set only around the draw, so every other page build shows the front.
  drawBack_ = false;
}

bool TChequeForm::printBackButtonClick() {
  if (category->currentIndex() < 0) return false;
  storeNumber(true);
  drawBack_ = true;
  const bool printed = LayoutForm::printActionExecute();
  drawBack_ = false;
  if (isVisible()) exitButton->setFocus();
  return printed;
}

// ---- other windows, keys, closing ----

void TChequeForm::setupButtonClick() {
  int picked = 0;
  {
    // The layout window starts on the same layout, payee and amount. Its choice is read before it
    // is destroyed at the end of the block.
    TChequeSetupForm setup(database_, this);
    setup.category->setCurrentIndex(category->currentIndex());
    setup.name->setText(name->text());
    setup.amount->setText(amount->text());
    setup.categoryChange();
    platform::showModal(setup);
    picked = setup.category->currentIndex();
  }
  // The layouts are reopened because the layout window may have changed them; showLayoutAt then
  // clamps the chosen position.
  openLayouts();
  showLayoutAt(picked);
}

void TChequeForm::chequeNoReturnPressed() {
  description->setFocus();
  description->selectAll();
}

void TChequeForm::descriptionReturnPressed() { printButton->setFocus(); }

void TChequeForm::reportButtonClick() { openChequeRegister(this); }

void TChequeForm::transDateChange() {
  showDateTexts();
  previewButtonClick();
}

bool TChequeForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the amount box writes the words, then moves to the cheque number even when the amount
  // was refused. The event is consumed.
  if (watched == amount && isEnter(event)) {
    amountWordsUpdate();
    chequeNo->setFocus();
    chequeNo->selectAll();
    return true;
  }
  return LayoutTableForm::eventFilter(watched, event);
}

void TChequeForm::showEvent(QShowEvent* event) {
  LayoutTableForm::showEvent(event);
  drawLayoutPage();
  amount->setFocus();
  amount->selectAll();
}

void TChequeForm::exitActionExecute() {
  // Only a typed number is stored on exit; the check box is not.
  storeNumber(false);
  done(QDialog::Accepted);
}

// Escape and closing the window therefore end the same way as the exit button, with the result
// Accepted.
void TChequeForm::reject() { exitActionExecute(); }

void TChequeForm::helpActionExecute() {
  ui::showHelp(database_.rootPath(), QStringLiteral("cheque.htm"), this);
}
