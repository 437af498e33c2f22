/*
 * Builds and runs the cheque layout window on top of the generic layout table form. It places the
 * element, picture and settings controls, registers each element and picture with the base so
 * their positions, fonts and pictures are tracked, and wires keys and buttons to actions. The base
 * calls loadLayout to show a stored ChequeSetup, storeLayout and storePictures to write one back,
 * and buildPage to turn the edits into the previewed or printed page. The sample amount drives the
 * two words lines: amountWordsUpdate reads it, fills amountText and amount2 and redraws, so
 * changes of language, split length or loaded layout go through it.
 */
#include "cheques/cheque_setup_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

#include "cheques/cheque_texts.h"
#include "cheques/form_widgets.h"
#include "platform/fonts.h"
#include "platform/preview_widget.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/key_actions.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using layouts::LayoutReader;
using platform::fromUi;
using platform::toUi;

using namespace cheques;

namespace {

// Settings handed to the base form; firstLayoutName is the name given to the first layout of an
// empty table, and the zoom starts at 60.
layouts::LayoutOptions chequeSetupOptions() {
  layouts::LayoutOptions options;
  options.firstLayoutName = QStringLiteral("怠行");
  options.initialZoom = 60;
  options.askOnSwitch = true;
  options.clearPicturesOnInsert = true;
  options.saveNotice = layouts::SaveNotice::Plain;
  options.printerMarksChanged = true;
  options.paper = layouts::PaperChoice::LayoutSize;
  options.listButtonCaptions = true;
  return options;
}

}  // namespace

// The order matters: buildControls creates the buttons that buildActions binds to keys, and
// showDefaults fills the edits before openLayouts, which makes an empty table's first layout from
// what they show.
TChequeSetupForm::TChequeSetupForm(vortlDatabase& database, QWidget* owner)
    : LayoutTableForm(database, chequeSetupOptions(), owner) {
  setObjectName(QStringLiteral("TChequeSetupForm"));
  setWindowTitle(QStringLiteral("支票设定"));
  setFont(platform::pixelFont(QStringLiteral("细明体"), 16));
  resize(955, 710);
  buildControls();
  buildActions();
  showDefaults();
  openLayouts();
  placeLargeWindow(*this);
}

void TChequeSetupForm::buildControls() {
  positionGroup = new QGroupBox(QStringLiteral("位置设定"), this);
  positionGroup->setGeometry(8, 4, 600, 400);
  QWidget* g = positionGroup;
  // Fixed pixel columns: captions at x 8, element texts at 120, top edits at 420, left edits at
  // 470, font buttons at 522.
  const int textLeft = 120, topLeft = 420, leftLeft = 470, fontLeft = 522;
  ui::newLabel(g, "直(mm)", topLeft, 18, 48);
  ui::newLabel(g, "横(mm)", leftLeft, 18, 48);
  ui::newLabel(g, "字型/分行", fontLeft, 18, 76);

  // The fields are references to the member pointers, so assigning row.text, row.top and row.left
  // sets the members themselves; font is a plain pointer so the second words line, which has no
  // font button, can pass nullptr.
  struct Row {
    QLineEdit*& text;
    QLineEdit*& top;
    QLineEdit*& left;
    QToolButton** font;
    const char *caption, *name;
  };
  // Rows are 30 pixels apart from y 44: name 44, amount 74, amountText 104, amount2 134, day 164,
  // month 194, year 224, back 254; the month row has no caption because the englishMonth check box
  // is placed there.
  const Row rows[] = {
      {name, nameTop, nameLeft, &nameFont, "受款人:", "name"},
      {amount, amountTop, amountLeft, &amountFont, "金额 (数值):", "amount"},
      {amountText, amountTextTop, amountTextLeft, &amountTextFont, "金额 (字一):", "amountText"},
      {amount2, amount2Top, amount2Left, nullptr, "金额 (字二):", "amount2"},
      {day, dayTop, dayLeft, &dayFont, "日:", "day"},
      {month, monthTop, monthLeft, &monthFont, nullptr, "month"},
      {year, yearTop, yearLeft, &yearFont, "年:", "year"},
      {back, backTop, backLeft, &backFont, "票背:", "back"},
  };
  int y = 44;
  for (const Row& row : rows) {
    if (row.caption) ui::newLabel(g, row.caption, 8, y, textLeft - 10);
    const std::string stem = row.name;
    row.text = ui::newEdit(g, row.name, textLeft, y, 290);
    row.top = ui::newEdit(g, (stem + "Top").c_str(), topLeft, y, 44);
    row.left = ui::newEdit(g, (stem + "Left").c_str(), leftLeft, y, 44);
    if (row.font) *row.font = ui::newFontButton(g, (stem + "Font").c_str(), fontLeft, y);
    y += 30;
  }
  englishMonth = new QCheckBox(QStringLiteral("月:"), g);
  englishMonth->setObjectName(QStringLiteral("englishMonth"));
  // 44 + 5 * 30 = 194 is the month row, so the check box stands as that row's caption.
  englishMonth->setGeometry(8, 44 + 5 * 30, textLeft - 10, rowHeight);
  // 44 + 3 * 30 = 134 at the font column puts the split length in the amount2 row, where a font
  // button would otherwise go.
  separateLen = ui::newEdit(g, "separateLen", fontLeft, 44 + 3 * 30, 44);
  separateLen->setToolTip(QStringLiteral("设定分行长度"));

  // The two pictures: box, top and left, add and remove.
  auto pictureRow = [&](const char* caption, const char* stem, int rowY, layouts::PictureView*& box,
                        QLineEdit*& top, QLineEdit*& left, QPushButton*& add, QPushButton*& remove) {
    ui::newLabel(g, caption, 8, rowY, textLeft - 10);
    box = new layouts::PictureView(g);
    box->setObjectName(QString::fromUtf8(stem));
    box->setGeometry(textLeft, rowY, 90, 50);
    const std::string name = stem;
    top = ui::newEdit(g, (name + "Top").c_str(), topLeft, rowY, 44);
    left = ui::newEdit(g, (name + "Left").c_str(), leftLeft, rowY, 44);
    add = ui::newButton(g, ("add" + name + "Button").c_str(), "加入图案");
    add->setGeometry(textLeft + 100, rowY, 90, 28);
    remove = ui::newButton(g, ("remove" + name + "Button").c_str(), "删除图案");
    remove->setGeometry(textLeft + 196, rowY, 90, 28);
  };
  // The pictures start below the eight text rows, at 44 + 8 * 30 = 284, and the second 56 pixels
  // lower at 340, clear of the first 50 pixel high box.
  pictureRow("图案一:", "image", 44 + 8 * 30, image, imageTop, imageLeft, addImageButton, removeImageButton);
  pictureRow("图案二:", "image2", 44 + 8 * 30 + 56, image2, image2Top, image2Left, addImage2Button,
             removeImage2Button);

  settingsGroup = new QGroupBox(QStringLiteral("设定"), this);
  settingsGroup->setGeometry(618, 4, 328, 400);
  QWidget* s = settingsGroup;
  ui::newLabel(s, "格式:", 10, 28, 70);
  // category, the three layout buttons, printer and calibrateButton are moved here into the
  // settings group.
  category->setParent(s);
  category->setGeometry(80, 28, 236, rowHeight + 2);
  insertButton->setParent(s);
  deleteButton->setParent(s);
  renameButton->setParent(s);
  insertButton->setGeometry(80, 60, 74, 28);
  deleteButton->setGeometry(160, 60, 74, 28);
  renameButton->setGeometry(240, 60, 74, 28);
  ui::newLabel(s, "高度:", 10, 100, 70);
  pageHeight = ui::newEdit(s, "pageHeight", 80, 100, 70);
  ui::newLabel(s, "(mm)", 154, 100, 40);
  ui::newLabel(s, "宽度:", 10, 130, 70);
  pageWidth = ui::newEdit(s, "pageWidth", 80, 130, 70);
  ui::newLabel(s, "(mm)", 154, 130, 40);
  ui::newLabel(s, "字样:", 10, 160, 70);
  stringText = ui::newEdit(s, "stringText", 80, 160, 236);
  ui::newLabel(s, "方向:", 10, 190, 70);
  verticalOrient = ui::newRadio(s, "verticalOrient", "直向", 80, 190, 60);
  horizontalOrient = ui::newRadio(s, "horizontalOrient", "横向", 150, 190, 60);
  // Each button group makes its pair exclusive.
  auto* orientation = new QButtonGroup(this);
  orientation->addButton(verticalOrient);
  orientation->addButton(horizontalOrient);
  ui::newLabel(s, "列印机:", 10, 220, 70);
  printer->setParent(s);
  printer->setGeometry(80, 220, 170, rowHeight + 2);
  calibrateButton->setParent(s);
  calibrateButton->setGeometry(254, 220, 62, rowHeight + 2);
  // Qt hides a widget when it is given a new parent, so each moved control has to be shown again.
  for (QWidget* moved : std::initializer_list<QWidget*>{category, insertButton, deleteButton, renameButton,
                                                        printer, calibrateButton})
    moved->show();
  ui::newLabel(s, "金额:", 10, 250, 70);
  chineseAmount = ui::newRadio(s, "chineseAmount", "中", 80, 250, 60);
  englishAmount = ui::newRadio(s, "englishAmount", "英", 150, 250, 60);
  auto* language = new QButtonGroup(this);
  language->addButton(chineseAmount);
  language->addButton(englishAmount);
  ui::newLabel(s, "小数位:", 10, 280, 70);
  decimal = new QComboBox(s);
  decimal->setObjectName(QStringLiteral("decimal"));
  // The index of each item equals its number of decimal places, which decimalChange and
  // storeLayout rely on.
  decimal->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
  decimal->setGeometry(80, 280, 70, rowHeight + 2);

  previewButton = ui::newButton(this, "previewButton", "预览支票 F2");
  zoomInButton = ui::newButton(this, "zoomInButton", "放大");
  zoomOutButton = ui::newButton(this, "zoomOutButton", "缩小");
  printButton = ui::newButton(this, "printButton", "列印支票 F3");
  saveButton = ui::newButton(this, "saveButton", "储存设定 F4");
  helpButton = ui::newButton(this, "helpButton", "说明 F1");
  exitButton = ui::newButton(this, "exitButton", "退出 F12");
  int x = 8;
  for (QPushButton* button :
       {previewButton, zoomInButton, zoomOutButton, printButton, saveButton, helpButton, exitButton}) {
    // Captions longer than two characters get 120 pixels and the two-character zoom captions 60;
    // with the 8 pixel gap the buttons start at x 8, 136, 204, 272, 400, 528 and 656.
    const int width = button->text().size() > 2 ? 120 : 60;
    button->setGeometry(x, 414, width, 32);
    x += width + 8;
  }
  ui::newLabel(this, "预览:", 8, 456, 60);
  preview->setGeometry(8, 480, 939, 222);

  // Each text is registered with its left edit, then its top edit, then its font button, the
  // opposite of the on-screen order of the top and left columns.
  addElement(name, nameLeft, nameTop, nameFont);
  addElement(amount, amountLeft, amountTop, amountFont);
  layouts::LayoutElementControls& words = addElement(amountText, amountTextLeft, amountTextTop, amountTextFont);
  // amount2 has no font button of its own and is listed as a sharer of the first words line, whose
  // font and colour it is printed in.
  words.sharers = {amount2};
  addElement(amount2, amount2Left, amount2Top, nullptr);
  addElement(day, dayLeft, dayTop, dayFont);
  addElement(month, monthLeft, monthTop, monthFont);
  addElement(year, yearLeft, yearTop, yearFont);
  addElement(back, backLeft, backTop, backFont);
  for (QLineEdit* edit : {pageHeight, pageWidth, stringText, separateLen}) watchEdit(edit);
  // The picture controls the base returns are kept for loadLayout and storePictures.
  picture1_ = &addPicture(image, imageLeft, imageTop, addImageButton, removeImageButton);
  picture2_ = &addPicture(image2, image2Left, image2Top, addImage2Button, removeImage2Button);

  for (QRadioButton* radio : {verticalOrient, horizontalOrient}) {
    // Orientation changes only the page, so a click just marks the layout changed and redraws.
    connect(radio, &QRadioButton::clicked, this, &LayoutForm::markChanged);
    connect(radio, &QRadioButton::clicked, this, &TChequeSetupForm::drawLayoutPage);
  }
  for (QRadioButton* radio : {chineseAmount, englishAmount}) {
    connect(radio, &QRadioButton::clicked, this, &LayoutForm::markChanged);
    // The language changes the words, so amountWordsUpdate regenerates both lines, and it also
    // redraws.
    connect(radio, &QRadioButton::clicked, this, &TChequeSetupForm::amountWordsUpdate);
  }
  connect(englishMonth, &QCheckBox::clicked, this, &TChequeSetupForm::englishMonthClick);
  connect(decimal, &QComboBox::activated, this, &TChequeSetupForm::decimalChange);
  // Choosing a printer also goes through decimalChange, which marks the layout changed and
  // redraws.
  connect(printer, &QComboBox::activated, this, &TChequeSetupForm::decimalChange);
}

void TChequeSetupForm::buildActions() {
  // Each action is made from its button and a function key and runs the slot connected below; zoom
  // has no key, so its buttons' clicks are connected directly.
  previewAction = ui::newKeyAction(*this, *previewButton, Qt::Key_F2);
  printAction = ui::newKeyAction(*this, *printButton, Qt::Key_F3);
  saveAction = ui::newKeyAction(*this, *saveButton, Qt::Key_F4);
  exitAction = ui::newKeyAction(*this, *exitButton, Qt::Key_F12);
  helpAction = ui::newKeyAction(*this, *helpButton, Qt::Key_F1);
  connect(previewAction, &QAction::triggered, this, &TChequeSetupForm::drawLayoutPage);
  connect(printAction, &QAction::triggered, this, &TChequeSetupForm::printChequeActionExecute);
  connect(saveAction, &QAction::triggered, this, &TChequeSetupForm::saveActionExecute);
  connect(exitAction, &QAction::triggered, this, &TChequeSetupForm::exitActionExecute);
  connect(helpAction, &QAction::triggered, this, &TChequeSetupForm::helpActionExecute);
  connect(zoomInButton, &QPushButton::clicked, this, &TChequeSetupForm::zoomInActionExecute);
  connect(zoomOutButton, &QPushButton::clicked, this, &TChequeSetupForm::zoomOutActionExecute);
}

// What a new window shows; the first layout of an empty table is made
// from it.
void TChequeSetupForm::showDefaults() {
  // These defaults share the 90 by 170 page size and the split length 36 that loadLayout and
  // amountWordsUpdate fall back to.
  const QString ming = QStringLiteral("细明体");
  for (QLineEdit* edit : {amount, amountText, amount2, day, month, year})
    edit->setFont(platform::pixelFont(ming, 23));
  name->setFont(platform::pixelFont(ming, 25));
  back->setFont(platform::pixelFont(ming, 19));
  for (QLineEdit* edit : {name, amount, amountText, amount2, day, month, year, back})
    layouts::setElementColor(*edit, Qt::black);
  name->setText(QStringLiteral("宏达贸易有限公司"));
  amount->setText(QStringLiteral("500"));
  back->setText(QStringLiteral("字型"));
  // Default top and left positions, in millimetres as the column captions say; both pictures start
  // at the same place, 45 down and 100 across.
  const struct {
    QLineEdit *top, *left;
    int topValue, leftValue;
  } positions[] = {
      {nameTop, nameLeft, 30, 20},   {amountTop, amountLeft, 38, 140}, {amountTextTop, amountTextLeft, 38, 30},
      {amount2Top, amount2Left, 45, 10}, {dayTop, dayLeft, 13, 125},  {monthTop, monthLeft, 13, 140},
      {yearTop, yearLeft, 13, 155},  {backTop, backLeft, 30, 20},     {imageTop, imageLeft, 45, 100},
      {image2Top, image2Left, 45, 100},
  };
  for (const auto& p : positions) {
    layouts::showPosition(*p.top, p.topValue);
    layouts::showPosition(*p.left, p.leftValue);
  }
  layouts::showSize(*pageHeight, 90);
  layouts::showSize(*pageWidth, 170);
  stringText->setText(QString::fromUtf8(chequeDigitsUtf8));
  verticalOrient->setChecked(true);
  chineseAmount->setChecked(true);
  decimal->setCurrentIndex(0);
  separateLen->setText(QStringLiteral("36"));
  // Both picture boxes are emptied, and the date texts come from today in the month style the
  // check box shows.
  clearPictures();
  showDateTexts();
}

void TChequeSetupForm::showDateTexts() {
  // Only the display uses today's date; englishMonthClick recomputes the month the same way.
  const QDate today = QDate::currentDate();
  day->setText(dayText(today));
  month->setText(monthText(today, englishMonth->isChecked()));
  year->setText(yearText(today));
}

void TChequeSetupForm::loadLayout(const ChequeSetup& setup) {
  using layouts::loadElementStyle;
  using layouts::showPosition;
  // The stored page size falls back to 90 by 170 through storedSize.
  layouts::showSize(*pageHeight, layouts::storedSize(setup.pageHeight, 90));
  layouts::showSize(*pageWidth, layouts::storedSize(setup.pageWidth, 170));
  // amount2 is not in this list: it takes amountText's style by copy, and only its position comes
  // from the record.
  const struct {
    QLineEdit *text, *left, *top;
    const dbBytes& font;
    int4 color;
    int2 leftValue, topValue;
  } elements[] = {
      {name, nameLeft, nameTop, setup.nameFont, setup.nameColor, setup.nameLeft, setup.nameTop},
      {amount, amountLeft, amountTop, setup.amountFont, setup.amountColor, setup.amountLeft, setup.amountTop},
      {amountText, amountTextLeft, amountTextTop, setup.amountTextFont, setup.amountTextColor,
       setup.amountTextLeft, setup.amountTextTop},
      {day, dayLeft, dayTop, setup.dayFont, setup.dayColor, setup.dayLeft, setup.dayTop},
      {month, monthLeft, monthTop, setup.monthFont, setup.monthColor, setup.monthLeft, setup.monthTop},
      {year, yearLeft, yearTop, setup.yearFont, setup.yearColor, setup.yearLeft, setup.yearTop},
      {back, backLeft, backTop, setup.backFont, setup.backColor, setup.backLeft, setup.backTop},
  };
  for (const auto& e : elements) {
    loadElementStyle(*e.text, e.font, e.color);
    showPosition(*e.left, e.leftValue);
    showPosition(*e.top, e.topValue);
  }
  // Copied after the loop so amount2 gets the style just loaded into amountText.
  layouts::copyElementStyle(*amountText, *amount2);
  showPosition(*amount2Left, setup.amount2Left);
  showPosition(*amount2Top, setup.amount2Top);
  separateLen->setText(QString::number(setup.separateLen));
  // An empty set of digit characters keeps the ones the edit shows.
  if (!setup.string.empty()) stringText->setText(toUi(setup.string));
  layouts::loadPicture(*picture1_, setup.image);
  showPosition(*imageLeft, setup.imageLeft);
  showPosition(*imageTop, setup.imageTop);
  layouts::loadPicture(*picture2_, setup.image2);
  showPosition(*image2Left, setup.image2Left);
  showPosition(*image2Top, setup.image2Top);
  // Both buttons of each pair are set so the shown choice matches the record either way.
  verticalOrient->setChecked(setup.vertical);
  horizontalOrient->setChecked(!setup.vertical);
  chineseAmount->setChecked(setup.chineseAmount);
  englishAmount->setChecked(!setup.chineseAmount);
  englishMonth->setChecked(setup.englishMonth);
  // The date texts are rebuilt after englishMonth is set, so the month follows the loaded choice.
  showDateTexts();
  printer->setCurrentIndex(layouts::printerIndexOrDefault(setup.printer));
  // Stored places outside the list are clamped to it: 5 shows as 2 and -1 as 0.
  decimal->setCurrentIndex(std::clamp<int>(setup.decimal, 0, 2));
  // The sample amount shows the decimal places of the layout shown.
  currentDecimals = decimal->currentIndex();
  // Rebuilds amountText and amount2 from the sample amount with the loaded language, digit
  // characters and split length, then redraws.
  amountWordsUpdate();
}

void TChequeSetupForm::storeLayout(ChequeSetup& setup, LayoutReader& read) {
  using layouts::storeElementStyle;
  setup.pageHeight = static_cast<real4>(read.size(pageHeight));
  setup.pageWidth = static_cast<real4>(read.size(pageWidth));
  // The fields are references into setup, so each loop pass writes the record directly; the
  // year-before-day order differs from loadLayout, but each entry pairs its own fields.
  struct Element {
    QLineEdit *text, *left, *top;
    dbBytes& font;
    int4& color;
    int2 &leftValue, &topValue;
  };
  const Element elements[] = {
      {name, nameLeft, nameTop, setup.nameFont, setup.nameColor, setup.nameLeft, setup.nameTop},
      {amount, amountLeft, amountTop, setup.amountFont, setup.amountColor, setup.amountLeft, setup.amountTop},
      {amountText, amountTextLeft, amountTextTop, setup.amountTextFont, setup.amountTextColor,
       setup.amountTextLeft, setup.amountTextTop},
      {year, yearLeft, yearTop, setup.yearFont, setup.yearColor, setup.yearLeft, setup.yearTop},
      {month, monthLeft, monthTop, setup.monthFont, setup.monthColor, setup.monthLeft, setup.monthTop},
      {day, dayLeft, dayTop, setup.dayFont, setup.dayColor, setup.dayLeft, setup.dayTop},
      {back, backLeft, backTop, setup.backFont, setup.backColor, setup.backLeft, setup.backTop},
  };
  for (const Element& e : elements) {
    storeElementStyle(*e.text, e.font, e.color);
    e.leftValue = read.position(e.left);
    e.topValue = read.position(e.top);
  }
  // The split length is read as an integer from 1 to 32767, the positive range of int2.
  setup.separateLen = static_cast<int2>(read.integer(separateLen, 1, 32767));
  setup.amount2Left = read.position(amount2Left);
  setup.amount2Top = read.position(amount2Top);
  setup.imageLeft = read.position(imageLeft);
  setup.imageTop = read.position(imageTop);
  setup.image2Left = read.position(image2Left);
  setup.image2Top = read.position(image2Top);
  setup.string = fromUi(stringText->text());
  setup.vertical = verticalOrient->isChecked();
  setup.chineseAmount = chineseAmount->isChecked();
  setup.englishMonth = englishMonth->isChecked();
  // The index is clamped to 0..127 to fit int1, so a list with nothing chosen (index -1) stores 0.
  setup.printer = static_cast<int1>(std::clamp(printer->currentIndex(), 0, 127));
  // currentIndex is -1 when nothing is chosen; the decimal places are stored as at least 0.
  setup.decimal = static_cast<int1>(std::max(decimal->currentIndex(), 0));
}

bool TChequeSetupForm::storePictures(ChequeSetup& setup) {
  // The && stops at the first picture that cannot be stored, so the second is then not tried; one
  // message covers both.
  if (layouts::storePicture(*picture1_, setup.image) && layouts::storePicture(*picture2_, setup.image2)) return true;
  showMessage(QStringLiteral("图案无法储存."), this);
  return false;
}

void TChequeSetupForm::prepareNewLayout(ChequeSetup& setup) {
  // A new layout starts numbering its cheques at 1 with autoSaveCheque on.
  setup.chequeNo = 1;
  setup.autoSaveCheque = true;
}

bool TChequeSetupForm::mayRemoveLayout(const dbReference<ChequeSetup>& ref) {
  // Counts the cheques whose setup field refers to this layout; removal is allowed only when there
  // are none.
  dbCursor<Cheque> cheques(&database_);
  dbQuery used;
  used = "setup=", ref;
  if (cheques.select(used) == 0) return true;
  showMessage(QStringLiteral("这个设定有支票记录, 不能删除."), this);
  return false;
}

// Builds the page that preview and print share: size, orientation, both pictures at their
// positions, then seven texts. The amount is shown grouped with the current decimals when it reads
// as a number, otherwise as typed, and the second words line is drawn in amountText's style.
void TChequeSetupForm::buildPage(store::LayoutPage& page, LayoutReader& read) {
  page.width = read.size(pageWidth);
  page.height = read.size(pageHeight);
  page.vertical = verticalOrient->isChecked();
  page.pictures.push_back({read.position(imageLeft), read.position(imageTop), image->picture()});
  page.pictures.push_back({read.position(image2Left), read.position(image2Top), image2->picture()});
  double sample = 0;
  const QString figures =
      readChequeAmount(fromUi(amount->text()), sample) ? toUi(chequeFigures(sample)) : amount->text();
  const struct {
    QLineEdit* style;
    QString text;
    QLineEdit *left, *top;
  } texts[] = {
      {name, name->text(), nameLeft, nameTop},
      {amount, figures, amountLeft, amountTop},
      {amountText, amountText->text(), amountTextLeft, amountTextTop},
      {amountText, amount2->text(), amount2Left, amount2Top},
      {day, day->text(), dayLeft, dayTop},
      {month, month->text(), monthLeft, monthTop},
      {year, year->text(), yearLeft, yearTop},
  };
  for (const auto& t : texts)
    page.texts.push_back(layouts::pageElement(*t.style, t.text, read.position(t.left), read.position(t.top)));
}

void TChequeSetupForm::amountWordsUpdate() {
  // A sample that is not a number is refused with a message and nothing changes.
  double sample = 0;
  if (!readChequeAmount(fromUi(amount->text()), sample)) {
    showMessage(QStringLiteral("金额必须是数字."), this);
    return;
  }
  bool lengthRead = false;
  // A split length that is not an integer falls back to 36.
  const int length = separateLen->text().trimmed().toInt(&lengthRead);
  {
    WordsMessages messages(this, stringText);
    const SplitWords words = chequeWords(sample, chineseAmount->isChecked(), fromUi(stringText->text()),
                                         lengthRead ? length : 36, EnglishEnding::Layout);
    amountText->setText(toUi(words.first));
    amount2->setText(toUi(words.second));
  }
  drawLayoutPage();
  // The sample is rewritten grouped with the current decimals only after the page has been drawn.
  amount->setText(toUi(chequeFigures(sample)));
}

bool TChequeSetupForm::printChequeActionExecute() {
  double sample = 0;
  // A sample that is not a number, is 0 or below, or is beyond what its words can be written for
  // is refused before the base prints.
  if (!readChequeAmount(fromUi(amount->text()), sample) || !printableAmount(sample, chineseAmount->isChecked())) {
    showMessage(QStringLiteral("金额错误."), this);
    return false;
  }
  const bool printed = LayoutForm::printActionExecute();
  // After a print, the focus moves to the exit button if the window is still showing.
  if (printed && isVisible()) exitButton->setFocus();
  return printed;
}

void TChequeSetupForm::englishMonthClick() {
  // The month is recomputed from today, not from any loaded date.
  month->setText(monthText(QDate::currentDate(), englishMonth->isChecked()));
  markChanged();
  drawLayoutPage();
}

void TChequeSetupForm::decimalChange() {
  // currentDecimals follows the list index, which equals the number of places.
  currentDecimals = decimal->currentIndex();
  markChanged();
  drawLayoutPage();
}

bool TChequeSetupForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the amount computes its words (without marking the layout
  // changed); in the split length it marks the change and splits again.
  if ((watched == amount || watched == separateLen) && isEnter(event)) {
    // Returning true consumes the Enter so the base filter never sees it, and the text is left
    // selected for retyping.
    if (watched == separateLen) markChanged();
    amountWordsUpdate();
    static_cast<QLineEdit*>(watched)->selectAll();
    return true;
  }
  return LayoutTableForm::eventFilter(watched, event);
}

void TChequeSetupForm::showEvent(QShowEvent* event) {
  LayoutTableForm::showEvent(event);
  // The page is drawn after the base show, and the amount is selected and focused so typing
  // replaces the sample.
  drawLayoutPage();
  amount->selectAll();
  amount->setFocus();
}

void TChequeSetupForm::helpActionExecute() {
  // The help page is looked up under the database's root path.
  ui::showHelp(database_.rootPath(), QStringLiteral("cheque.htm"), this);
}
