/*
 * Defines the receipt layout window on top of LayoutTableForm: seven positioned text elements, one
 * picture, page size, orientation and the characters used for amount words, kept as ReceiptSetup
 * records. The constructor builds the controls, binds the keys and fills the defaults before
 * openLayouts, since an empty table's first layout is made from what is shown. loadLayout and
 * storeLayout move a ReceiptSetup to and from the controls through forEachElement, so both
 * directions pair each edit with the same fields, and buildPage turns the current controls into
 * the page that is previewed and printed.
 */
#include "receipts/receipt_form.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "store/amount_input.h"
#include "store/amount_words.h"
#include "cheques/cheque_texts.h"
#include "platform/fonts.h"
#include "platform/logfont.h"
#include "platform/preview_widget.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/key_actions.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using layouts::LayoutReader;

namespace {

constexpr int rowHeight = ui::lineHeight;
// The receipt's digit characters: those of a cheque without the closing 整.
const char* const receiptDigits = "壹贰参肆伍陆柒捌玖拾佰仟圆";

// Both the main Return key and the keypad Enter count.
bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

layouts::LayoutOptions receiptOptions() {
  layouts::LayoutOptions options;
  options.firstLayoutName = QStringLiteral("收据");
  options.initialZoom = 40;
  options.askOnSwitch = true;
  options.clearPicturesOnInsert = true;
  options.saveNotice = layouts::SaveNotice::Named;
  options.paper = layouts::PaperChoice::LayoutSize;
  return options;
}

// Calls f(text, left edit, top edit, font, colour, left, top) for each of
// the seven text elements with its fields of `setup` (const or not).
template <class Setup, class F>
void forEachElement(TReceiptForm& form, Setup& setup, F f) {
  // These seven calls fix which edits belong to which ReceiptSetup fields; loadLayout and
  // storeLayout both go through here, so a new element is added in one place. The lambda receives
  // left before top, unlike Row and defaults.
  f(*form.name, *form.nameLeft, *form.nameTop, setup.nameFont, setup.nameColor, setup.nameLeft, setup.nameTop);
  f(*form.amount, *form.amountLeft, *form.amountTop, setup.amountFont, setup.amountColor, setup.amountLeft,
    setup.amountTop);
  f(*form.amountText, *form.amountTextLeft, *form.amountTextTop, setup.amountTextFont, setup.amountTextColor,
    setup.amountTextLeft, setup.amountTextTop);
  f(*form.amount2, *form.amount2Left, *form.amount2Top, setup.amount2Font, setup.amount2Color, setup.amount2Left,
    setup.amount2Top);
  f(*form.day, *form.dayLeft, *form.dayTop, setup.dayFont, setup.dayColor, setup.dayLeft, setup.dayTop);
  f(*form.month, *form.monthLeft, *form.monthTop, setup.monthFont, setup.monthColor, setup.monthLeft,
    setup.monthTop);
  f(*form.year, *form.yearLeft, *form.yearTop, setup.yearFont, setup.yearColor, setup.yearLeft, setup.yearTop);
}

}  // namespace

TReceiptForm::TReceiptForm(vortlDatabase& database, QWidget* owner)
    : LayoutTableForm(database, receiptOptions(), owner) {
  setObjectName(QStringLiteral("TReceiptForm"));
  setWindowTitle(QStringLiteral("列印收据"));
  // The fixed caption widths below assume this 16-pixel font.
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 16));
  // Every control below is placed at fixed pixel coordinates within this size.
  setFixedSize(800, 573);
  buildControls();
  buildActions();
  showDefaults();
  // Comes after showDefaults, since the first layout of an empty table is made from the controls
  // as they stand.
  openLayouts();
  centreOnWindow(*this, owner);
}

void TReceiptForm::buildControls() {
  auto* positions = new QGroupBox(this);
  positions->setGeometry(8, 4, 500, 300);
  // Coordinates under g are relative to the positions group box.
  QWidget* g = positions;
  // The captions' column is as wide as "金额 (数值):" in the window's font.
  const int textLeft = 112, topLeft = 352, leftLeft = 410, fontLeft = 464;
  ui::newLabel(g, "直(mm)", topLeft, 8, 56);
  ui::newLabel(g, "横(mm)", leftLeft, 8, 56);
  // The members are references to the form's pointer fields, so assigning row.text in the loop
  // sets name, amount and the others.
  struct Row {
    const char* caption;
    const char* name;
    QLineEdit*& text;
    QLineEdit*& top;
    QLineEdit*& left;
    QToolButton*& font;
    int width;
  };
  Row rows[] = {
      {"兹收到:", "name", name, nameTop, nameLeft, nameFont, 236},
      {"金额 (数值):", "amount", amount, amountTop, amountLeft, amountFont, 120},
      {"金额 (字):", "amountText", amountText, amountTextTop, amountTextLeft, amountTextFont, 236},
      {"为缴付:", "amount2", amount2, amount2Top, amount2Left, amount2Font, 236},
      {"日:", "day", day, dayTop, dayLeft, dayFont, 60},
      {"月:", "month", month, monthTop, monthLeft, monthFont, 60},
      {"年:", "year", year, yearTop, yearLeft, yearFont, 60},
  };
  int y = 34;
  for (Row& row : rows) {
    const std::string stem = row.name;
    ui::newLabel(g, row.caption, 8, y, textLeft - 10);
    row.text = ui::newEdit(g, row.name, textLeft, y, row.width);
    row.top = ui::newEdit(g, (stem + "Top").c_str(), topLeft, y, 50);
    row.left = ui::newEdit(g, (stem + "Left").c_str(), leftLeft, y, 50);
    row.font = ui::newFontButton(g, (stem + "Font").c_str(), fontLeft, y);
    // The amount row leaves 22 extra pixels for the 中 button's hint line; rows land at y 34, 64,
    // 116, 146, 176, 206 and 236, and the hint below starts at 270.
    y += row.text == amount ? 52 : 30;
  }
  chineseButton = ui::newButton(g, "chineseButton", "中", {}, "以中文字显示金额");
  // Sits on the amount row just right of the amount edit: 112 + 120 ends at 232, the button starts
  // at 236.
  chineseButton->setGeometry(textLeft + 124, 64, 30, rowHeight);
  ui::newLabel(g, "(输入金额, 然後按此钮或Enter)", textLeft, 64 + rowHeight, 250);
  ui::newLabel(g, "(输入 '直' 的值为0代表不列印)", 8, 270, 300);

  ui::newLabel(this, "图案:", 520, 4, 60);
  image = layouts::newPicture(this, "image", 520, 28, 150, 100);
  ui::newLabel(this, "直(mm):", 676, 28, 66);
  imageTop = ui::newEdit(this, "imageTop", 742, 28, 50);
  ui::newLabel(this, "横(mm):", 676, 56, 66);
  imageLeft = ui::newEdit(this, "imageLeft", 742, 56, 50);
  addImageButton = ui::newButton(this, "addImageButton", "加入图案", {}, "加入图案");
  addImageButton->setGeometry(520, 134, 74, 26);
  removeImageButton = ui::newButton(this, "removeImageButton", "删除图案", {}, "删除图案");
  removeImageButton->setGeometry(598, 134, 74, 26);

  settingsGroup = new QGroupBox(QStringLiteral("设定"), this);
  settingsGroup->setGeometry(520, 166, 272, 160);
  QWidget* s = settingsGroup;
  ui::newLabel(s, "高度:", 8, 22, 40);
  pageHeight = ui::newEdit(s, "pageHeight", 48, 22, 60);
  ui::newLabel(s, "宽度:", 130, 22, 40);
  pageWidth = ui::newEdit(s, "pageWidth", 170, 22, 60);
  ui::newLabel(s, "字样:", 8, 50, 40);
  stringText = ui::newEdit(s, "stringText", 48, 50, 216);
  ui::newLabel(s, "方向:", 8, 78, 40);
  verticalOrient = new QRadioButton(QStringLiteral("直向"), s);
  verticalOrient->setGeometry(48, 78, 70, rowHeight);
  horizontalOrient = new QRadioButton(QStringLiteral("横向"), s);
  horizontalOrient->setGeometry(122, 78, 70, rowHeight);
  ui::newLabel(s, "设定:", 8, 108, 40);
  // These four controls are not created in this method; they are reparented into the settings
  // group and placed there.
  category->setParent(s);
  category->setGeometry(48, 108, 120, rowHeight + 2);
  insertButton->setParent(s);
  insertButton->setGeometry(170, 108, 30, rowHeight + 2);
  deleteButton->setParent(s);
  deleteButton->setGeometry(202, 108, 30, rowHeight + 2);
  renameButton->setParent(s);
  renameButton->setGeometry(234, 108, 30, rowHeight + 2);

  // Not stored with the layout: the printer this receipt goes to, and its
  // calibration.
  ui::newLabel(this, "列印机:", 520, 334, 60);
  printer->setGeometry(582, 334, 140, rowHeight + 2);
  calibrateButton->setGeometry(726, 334, 66, rowHeight + 2);

  updateButton = ui::newButton(this, "updateButton", "更新收据", {}, "更新收据 F5");
  zoomInButton = ui::newButton(this, "zoomInButton", "+", {}, "放大");
  zoomOutButton = ui::newButton(this, "zoomOutButton", "-", {}, "缩小");
  saveButton = ui::newButton(this, "saveButton", "储存设定", {}, "储存设定 F10");
  printButton = ui::newButton(this, "printButton", "列印收据", {}, "列印收据 F11");
  exitButton = ui::newButton(this, "exitButton", "退出 Esc", {}, "退出这个视窗");
  helpButton = ui::newButton(this, "helpButton", "?", {}, "说明");
  int x = 8;
  for (QPushButton* button : {updateButton, zoomInButton, zoomOutButton, saveButton, printButton, exitButton}) {
    // Single-character captions get narrow buttons: from x 8, widths 90, 36, 36, 90, 90, 90 with
    // 6-pixel gaps leave the help button at 476.
    int width = button->text().size() > 1 ? 90 : 36;
    button->setGeometry(x, 312, width, 30);
    x += width + 6;
  }
  helpButton->setGeometry(x, 312, 36, 30);
  preview->setGeometry(8, 368, 784, 197);

  // Elements are registered in the same order as rows, each with its text, left, top and font
  // controls.
  for (const Row& row : rows) addElement(row.text, row.left, row.top, row.font);
  watchEdit(pageHeight);
  watchEdit(pageWidth);
  watchEdit(stringText);
  // The picture's address is kept for loadLayout, storePictures and buildPage.
  picture_ = &addPicture(image, imageLeft, imageTop, addImageButton, removeImageButton);
  connect(chineseButton, &QPushButton::clicked, this, &TReceiptForm::chineseButtonClick);
  connect(verticalOrient, &QRadioButton::clicked, this, &TReceiptForm::drawLayoutPage);
  connect(horizontalOrient, &QRadioButton::clicked, this, &TReceiptForm::drawLayoutPage);
}

void TReceiptForm::buildActions() {
  updateAction = ui::newKeyAction(*this, *updateButton, Qt::Key_F5);
  zoomInAction = ui::newKeyAction(*this, *zoomInButton, Qt::Key_F8);
  zoomOutAction = ui::newKeyAction(*this, *zoomOutButton, Qt::Key_F9);
  saveAction = ui::newKeyAction(*this, *saveButton, Qt::Key_F10);
  printAction = ui::newKeyAction(*this, *printButton, Qt::Key_F11);
  exitAction = ui::newKeyAction(*this, *exitButton, QKeySequence());
  helpAction = ui::newKeyAction(*this, *helpButton, Qt::Key_F1);
  // Esc leaves through reject(), which asks about unsaved changes.
  connect(updateAction, &QAction::triggered, this, &TReceiptForm::drawLayoutPage);
  connect(zoomInAction, &QAction::triggered, this, &TReceiptForm::zoomInActionExecute);
  connect(zoomOutAction, &QAction::triggered, this, &TReceiptForm::zoomOutActionExecute);
  connect(saveAction, &QAction::triggered, this, &TReceiptForm::saveActionExecute);
  connect(printAction, &QAction::triggered, this, &TReceiptForm::printReceipt);
  connect(exitAction, &QAction::triggered, this, &TReceiptForm::exitActionExecute);
  connect(helpAction, &QAction::triggered, this, &TReceiptForm::helpActionExecute);
}

// What a new window shows; the first layout of an empty table is made from
// it.
void TReceiptForm::showDefaults() {
  // Positions are in millimetres as the column headings say, and pixels is the element's font
  // size.
  const struct {
    QLineEdit* text;
    QLineEdit* top;
    QLineEdit* left;
    int topValue, leftValue, pixels;
  } defaults[] = {
      {name, nameTop, nameLeft, 30, 20, 21},           {amount, amountTop, amountLeft, 38, 140, 19},
      {amountText, amountTextTop, amountTextLeft, 38, 30, 19}, {amount2, amount2Top, amount2Left, 45, 10, 19},
      {day, dayTop, dayLeft, 13, 125, 19},             {month, monthTop, monthLeft, 13, 140, 19},
      {year, yearTop, yearLeft, 13, 155, 19},
  };
  for (const auto& element : defaults) {
    element.text->setFont(platform::pixelFont(QStringLiteral("SimSun"), element.pixels));
    layouts::setElementCharSet(*element.text, platform::gb2312CharSet);
    layouts::setElementColor(*element.text, Qt::black);
    layouts::showPosition(*element.top, element.topValue);
    layouts::showPosition(*element.left, element.leftValue);
  }
  layouts::showPosition(*imageTop, 45);
  layouts::showPosition(*imageLeft, 100);
  layouts::showSize(*pageHeight, 90);
  layouts::showSize(*pageWidth, 170);
  // These characters are what chineseButtonClick passes to chineseAmountWords, so a layout can
  // change the digits its words use.
  stringText->setText(QString::fromUtf8(receiptDigits));
  verticalOrient->setChecked(true);
  // A sample payer for the preview; printReceipt sets the customer's name over it after
  // construction.
  name->setText(QStringLiteral("宏达贸易有限公司"));
  amount->setText(QStringLiteral("0"));
  const QDate today = QDate::currentDate();
  day->setText(dayText(today));
  month->setText(QString::number(today.month()));
  year->setText(yearText(today));
  clearPictures();
}

void TReceiptForm::loadLayout(const ReceiptSetup& setup) {
  using layouts::loadElementStyle;
  using layouts::showPosition;
  // The second arguments repeat the page size that showDefaults shows.
  layouts::showSize(*pageHeight, layouts::storedSize(setup.pageHeight, 90));
  layouts::showSize(*pageWidth, layouts::storedSize(setup.pageWidth, 170));
  forEachElement(*this, setup, [](QLineEdit& text, QLineEdit& left, QLineEdit& top, const dbBytes& font, int4 color,
                                   int2 leftValue, int2 topValue) {
    loadElementStyle(text, font, color);
    showPosition(left, leftValue);
    showPosition(top, topValue);
  });
  layouts::loadPicture(*picture_, setup.image);
  showPosition(*imageLeft, setup.imageLeft);
  showPosition(*imageTop, setup.imageTop);
  verticalOrient->setChecked(setup.vertical);
  horizontalOrient->setChecked(!setup.vertical);
  // A layout stored without digit characters keeps whatever stringText already shows.
  if (!setup.string.empty()) stringText->setText(platform::toUi(setup.string));
}

void TReceiptForm::storeLayout(ReceiptSetup& setup, LayoutReader& read) {
  using layouts::storeElementStyle;
  // Mirrors loadLayout field for field; the picture's bytes are written separately by
  // storePictures.
  setup.pageHeight = read.size(pageHeight);
  setup.pageWidth = read.size(pageWidth);
  forEachElement(*this, setup, [&read](QLineEdit& text, QLineEdit& left, QLineEdit& top, dbBytes& font, int4& color,
                                        int2& leftValue, int2& topValue) {
    storeElementStyle(text, font, color);
    leftValue = read.position(&left);
    topValue = read.position(&top);
  });
  setup.imageLeft = read.position(imageLeft);
  setup.imageTop = read.position(imageTop);
  // Stored as GB18030 bytes, like every narrow text in the record.
  setup.string = platform::fromUi(stringText->text());
  setup.vertical = verticalOrient->isChecked();
}

bool TReceiptForm::storePictures(ReceiptSetup& setup) {
  // On failure the user is told here and the caller gets false.
  if (layouts::storePicture(*picture_, setup.image)) return true;
  showMessage(QStringLiteral("图案无法储存."), this);
  return false;
}

// readAmount parses the GB18030 bytes of the edit's text, so it reads what the user typed, not the
// figures buildPage prints.
bool TReceiptForm::typedAmount(double& value) const { return readAmount(platform::fromUi(amount->text()), value); }

void TReceiptForm::buildPage(store::LayoutPage& page, LayoutReader& read) {
  page.width = read.size(pageWidth);
  page.height = read.size(pageHeight);
  page.vertical = verticalOrient->isChecked();
  // The picture is always added, whatever imageTop holds; only text elements are filtered by their
  // top.
  page.pictures.push_back({read.position(imageLeft), read.position(imageTop), image->picture()});
  // The amount in figures is printed grouped with the current decimals; a
  // text that is not a number is shown as typed (printing refuses it).
  double value = 0;
  // shown is what the page prints; only the amount differs from its edit's text.
  const QString figures = typedAmount(value) ? platform::toUi(chequeFigures(value)) : amount->text();
  const struct {
    QLineEdit* text;
    QLineEdit* left;
    QLineEdit* top;
    QString shown;
  } elements[] = {
      {name, nameLeft, nameTop, name->text()},
      {amount, amountLeft, amountTop, figures},
      {amountText, amountTextLeft, amountTextTop, amountText->text()},
      {amount2, amount2Left, amount2Top, amount2->text()},
      {day, dayLeft, dayTop, day->text()},
      {month, monthLeft, monthTop, month->text()},
      {year, yearLeft, yearTop, year->text()},
  };
  for (const auto& element : elements) {
    const int left = read.position(element.left);
    const int top = read.position(element.top);
    // A top of 0 or less drops the element from the page, matching the hint that 直 0 means not
    // printed; the left value is not checked.
    if (top > 0) page.texts.push_back(layouts::pageElement(*element.text, element.shown, left, top));
  }
}

void TReceiptForm::chineseButtonClick() {
  double value = 0;
  // A non-number leaves amountText as it was and puts the cursor back in the amount with its text
  // selected for retyping.
  if (!typedAmount(value)) {
    showMessage(QStringLiteral("金额不是数值."), this);
    amount->setFocus();
    amount->selectAll();
    return;
  }
  WordsMessages messages(this, stringText);
  amountText->setText(
      platform::toUi(chineseAmountWords(value, platform::fromUi(stringText->text()), AmountKind::Receipt)));
  // Redraws the preview so the new words show.
  drawLayoutPage();
}

void TReceiptForm::printReceipt() {
  double value = 0;
  // The amount is checked here before the base printActionExecute runs.
  if (!typedAmount(value)) {
    showMessage(QStringLiteral("金额不是数值."), this);
    return;
  }
  printActionExecute();
}

bool TReceiptForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == amount && isEnter(event)) {
    double value = 0;
    // Whether it is a number is read before chineseButtonClick, which on failure moves focus back
    // to the amount itself.
    const bool number = typedAmount(value);
    chineseButtonClick();
    if (number) amount2->setFocus();
    // Returning true ends the event here; neither the edit nor LayoutTableForm's filter sees this
    // Enter.
    return true;
  }
  return LayoutTableForm::eventFilter(watched, event);
}

void TReceiptForm::showEvent(QShowEvent* event) {
  LayoutTableForm::showEvent(event);
  drawLayoutPage();
  // The preview is drawn once the window is shown, and the amount is focused and selected so
  // typing replaces it.
  amount->setFocus();
  amount->selectAll();
}

// Opens receipt.htm from the help under the database's root path.
void TReceiptForm::helpActionExecute() { ui::showHelp(database_.rootPath(), QStringLiteral("receipt.htm"), this); }
