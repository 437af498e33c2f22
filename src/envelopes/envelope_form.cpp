/*
 * The envelope layout window builds on LayoutTableForm. The constructor passes envelope options to
 * the base form, builds and places the controls, binds the function keys, shows default values and
 * only then opens the layout table, since an empty table takes its first layout from those
 * defaults. loadLayout and storeLayout map each control to its EnvelopeSetup field, and
 * storePictures handles the two pictures separately. buildPage turns the current controls into a
 * LayoutPage of text elements and pictures, which drawLayoutPage shows and printing uses.
 * showCustomer replaces only the customer's fields, so the sender block, positions and pictures of
 * the loaded layout stay as they are.
 */
#include "envelopes/envelope_form.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "platform/fonts.h"
#include "platform/preview_widget.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/key_actions.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using layouts::LayoutReader;
// All single-line controls here are placed with this height, and the layout-table controls with
// two pixels more.
constexpr int rowHeight = ui::lineHeight;

namespace {

// The sender block keeps its lines apart with CR LF in the record.
QString titleFromRecord(const std::string& text) {
  // A stored "甲\r\n乙" shows as two lines in the edit, "甲\n乙".
  return platform::toUi(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string titleToRecord(const QString& text) {
  // The text is copied because QString::replace changes its string in place, and the argument is
  // const.
  QString lines = text;
  return platform::fromUi(lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

layouts::LayoutOptions envelopeOptions() {
  layouts::LayoutOptions options;
  options.firstLayoutName = QStringLiteral("信封");
  options.initialZoom = 40;
  options.askOnSwitch = false;
  options.clearPicturesOnInsert = true;
  options.saveNotice = layouts::SaveNotice::Named;
  options.printerMarksChanged = false;
  options.paper = layouts::PaperChoice::A4;
  return options;
}

}  // namespace

TEnvelopeForm::TEnvelopeForm(vortlDatabase& database, QWidget* owner)
    : LayoutTableForm(database, envelopeOptions(), owner) {
  setObjectName(QStringLiteral("TEnvelopeForm"));
  setWindowTitle(QStringLiteral("列印信封"));
  // This is the window's own font; the element edits get their fonts in showDefaults or from a
  // layout.
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 14));
  resize(800, 600);
  // Controls come first, because buildActions binds keys to their buttons and showDefaults fills
  // them.
  buildControls();
  buildActions();
  showDefaults();
  openLayouts();
  placeLargeWindow(*this);
}

void TEnvelopeForm::buildControls() {
  // The elements: caption, text, top, left, font button.
  positionGroup = new QGroupBox(QStringLiteral("位置设定"), this);
  positionGroup->setObjectName(QStringLiteral("positionGroup"));
  // This box holds every text element row and, further down, the paper box.
  positionGroup->setGeometry(8, 4, 470, 340);
  QWidget* g = positionGroup;
  // The x columns shared by all element rows: text at 76, top (直) at 334, left (横) at 386 and the
  // font button at 440, lined up under the two headings at y 16.
  const int textLeft = 76, topLeft = 334, leftLeft = 386, fontLeft = 440;
  ui::newLabel(g, "直(mm)", topLeft, 16, 52)->setAlignment(Qt::AlignCenter);
  ui::newLabel(g, "横(mm)", leftLeft, 16, 52)->setAlignment(Qt::AlignCenter);

  ui::newLabel(g, "标题::", 8, 40, 66);
  title = new QPlainTextEdit(g);
  title->setObjectName(QStringLiteral("title"));
  title->setGeometry(textLeft, 40, 250, 62);
  titleTop = ui::newEdit(g, "titleTop", topLeft, 40, 48);
  titleLeft = ui::newEdit(g, "titleLeft", leftLeft, 40, 48);
  titleFont = ui::newFontButton(g, "titleFont", fontLeft, 40);

  ui::newLabel(g, "公司名称:", 8, 108, 66);
  companyName = ui::newEdit(g, "companyName", textLeft, 108, 250);
  companyNameTop = ui::newEdit(g, "companyNameTop", topLeft, 108, 48);
  companyNameLeft = ui::newEdit(g, "companyNameLeft", leftLeft, 108, 48);
  companyNameFont = ui::newFontButton(g, "companyNameFont", fontLeft, 108);

  ui::newLabel(g, "地址:", 8, 136, 66);
  address1 = ui::newEdit(g, "address1", textLeft, 136, 250);
  address1Top = ui::newEdit(g, "address1Top", topLeft, 136, 48);
  address1Left = ui::newEdit(g, "address1Left", leftLeft, 136, 48);
  address1Font = ui::newFontButton(g, "address1Font", fontLeft, 136);
  address2 = ui::newEdit(g, "address2", textLeft, 162, 250);
  address2Top = ui::newEdit(g, "address2Top", topLeft, 162, 48);
  address2Left = ui::newEdit(g, "address2Left", leftLeft, 162, 48);
  address2Font = ui::newFontButton(g, "address2Font", fontLeft, 162);
  address3 = ui::newEdit(g, "address3", textLeft, 188, 250);
  address3Top = ui::newEdit(g, "address3Top", topLeft, 188, 48);
  address3Left = ui::newEdit(g, "address3Left", leftLeft, 188, 48);
  address3Font = ui::newFontButton(g, "address3Font", fontLeft, 188);

  ui::newLabel(g, "联络人:", 8, 216, 66);
  // head, attention and tail share one row: head spans 76–132, attention 136–266 and tail 270–326,
  // which ends before the top column at 334.
  head = ui::newEdit(g, "head", textLeft, 216, 56);
  attention = ui::newEdit(g, "attention", textLeft + 60, 216, 130);
  tail = ui::newEdit(g, "tail", textLeft + 194, 216, 56);
  attentionTop = ui::newEdit(g, "attentionTop", topLeft, 216, 48);
  attentionLeft = ui::newEdit(g, "attentionLeft", leftLeft, 216, 48);
  attentionFont = ui::newFontButton(g, "attentionFont", fontLeft, 216);

  paperGroup = new QGroupBox(QStringLiteral("纸张设定"), g);
  paperGroup->setObjectName(QStringLiteral("paperGroup"));
  // The paper box sits inside the position box, below the last element row.
  paperGroup->setGeometry(8, 250, 454, 80);
  ui::newLabel(paperGroup, "高度:", 10, 20, 40);
  pageHeight = ui::newEdit(paperGroup, "pageHeight", 50, 20, 60);
  ui::newLabel(paperGroup, "(mm)", 114, 20, 40);
  ui::newLabel(paperGroup, "宽度:", 170, 20, 40);
  pageWidth = ui::newEdit(paperGroup, "pageWidth", 210, 20, 60);
  ui::newLabel(paperGroup, "(mm)", 274, 20, 40);
  ui::newLabel(paperGroup, "方向:", 10, 48, 40);
  verticalOrient = new QRadioButton(QStringLiteral("直向"), paperGroup);
  verticalOrient->setObjectName(QStringLiteral("verticalOrient"));
  verticalOrient->setGeometry(50, 48, 70, rowHeight);
  horizontalOrient = new QRadioButton(QStringLiteral("横向"), paperGroup);
  horizontalOrient->setObjectName(QStringLiteral("horizontalOrient"));
  horizontalOrient->setGeometry(124, 48, 70, rowHeight);

  // The two pictures, each with its top and left edits and its buttons.
  ui::newLabel(this, "图案一:", 490, 4, 60);
  image1 = layouts::newPicture(this, "image1", 490, 28, 150, 100);
  ui::newLabel(this, "直(mm):", 648, 28, 56);
  imageTop = ui::newEdit(this, "imageTop", 704, 28, 44);
  ui::newLabel(this, "横(mm):", 648, 56, 56);
  imageLeft = ui::newEdit(this, "imageLeft", 704, 56, 44);
  addImage1Button = ui::newButton(this, "addImage1Button", "加入图案", {}, "加入图案一");
  addImage1Button->setGeometry(648, 86, 70, 26);
  removeImage1Button = ui::newButton(this, "removeImage1Button", "删除图案", {}, "删除图案一");
  removeImage1Button->setGeometry(720, 86, 70, 26);
  ui::newLabel(this, "图案二:", 490, 134, 60);
  image2 = layouts::newPicture(this, "image2", 490, 158, 150, 100);
  ui::newLabel(this, "直(mm):", 648, 158, 56);
  image2Top = ui::newEdit(this, "image2Top", 704, 158, 44);
  ui::newLabel(this, "横(mm):", 648, 186, 56);
  image2Left = ui::newEdit(this, "image2Left", 704, 186, 44);
  addImage2Button = ui::newButton(this, "addImage2Button", "加入图案", {}, "加入图案二");
  addImage2Button->setGeometry(648, 216, 70, 26);
  removeImage2Button = ui::newButton(this, "removeImage2Button", "删除图案", {}, "删除图案二");
  removeImage2Button->setGeometry(720, 216, 70, 26);

  ui::newLabel(this, "设定:", 490, 266, 58);
  // category, insertButton, deleteButton, renameButton, printer, calibrateButton and preview are
  // not created in buildControls; they are only placed here.
  category->setGeometry(550, 266, 140, rowHeight + 2);
  insertButton->setGeometry(694, 266, 30, rowHeight + 2);
  deleteButton->setGeometry(726, 266, 30, rowHeight + 2);
  renameButton->setGeometry(758, 266, 30, rowHeight + 2);
  ui::newLabel(this, "列印机:", 490, 298, 58);
  printer->setGeometry(550, 298, 172, rowHeight + 2);
  calibrateButton->setGeometry(726, 298, 62, rowHeight + 2);

  updateButton = ui::newButton(this, "updateButton", "预览信封", {}, "预览信封 F5");
  zoomInButton = ui::newButton(this, "zoomInButton", "+", {}, "放大");
  zoomOutButton = ui::newButton(this, "zoomOutButton", "-", {}, "缩小");
  saveButton = ui::newButton(this, "saveButton", "储存设定", {}, "储存设定 F10");
  printButton = ui::newButton(this, "printButton", "列印信封", {}, "列印信封 F11");
  exitButton = ui::newButton(this, "exitButton", "退出", {}, "退出 F12");
  helpButton = ui::newButton(this, "helpButton", "?", {}, "说明 F1");
  int x = 8;
  for (QPushButton* button : {updateButton, zoomInButton, zoomOutButton, saveButton, printButton, exitButton}) {
    // Captions longer than one character get 96 pixels and "+" or "-" get 36. x goes up by the
    // width plus 6, so the buttons run 8–104, 110–146, 152–188, 194–290, 296–392 and 398–494,
    // leaving help alone at 756.
    int width = button->text().size() > 1 ? 96 : 36;
    button->setGeometry(x, 352, width, 30);
    x += width + 6;
  }
  helpButton->setGeometry(756, 352, 36, 30);
  preview->setGeometry(8, 390, 784, 202);

  // Each element is registered with its left edit before its top edit, the reverse of their order
  // on screen.
  addElement(title, titleLeft, titleTop, titleFont);
  addElement(companyName, companyNameLeft, companyNameTop, companyNameFont);
  addElement(address1, address1Left, address1Top, address1Font);
  addElement(address2, address2Left, address2Top, address2Font);
  addElement(address3, address3Left, address3Top, address3Font);
  layouts::LayoutElementControls& person = addElement(attention, attentionLeft, attentionTop, attentionFont);
  // head and tail follow the attention element's style; loadLayout copies it onto them.
  person.sharers = {head, tail};
  // These edits belong to no element of their own, so they are watched one by one.
  watchEdit(head);
  watchEdit(tail);
  watchEdit(pageHeight);
  watchEdit(pageWidth);
  // The returned entries are kept so loadLayout and storePictures can reach each picture.
  picture1_ = &addPicture(image1, imageLeft, imageTop, addImage1Button, removeImage1Button);
  picture2_ = &addPicture(image2, image2Left, image2Top, addImage2Button, removeImage2Button);
  // A change of orientation redraws the page straight away; the other edits wait for "预览信封" or F5.
  connect(verticalOrient, &QRadioButton::clicked, this, &TEnvelopeForm::drawLayoutPage);
  connect(horizontalOrient, &QRadioButton::clicked, this, &TEnvelopeForm::drawLayoutPage);
}

void TEnvelopeForm::buildActions() {
  // Each button gets its function key: F5 preview, F8 and F9 zoom, F10 save, F11 print, F12 exit,
  // F1 help.
  updateAction = ui::newKeyAction(*this, *updateButton, Qt::Key_F5);
  zoomInAction = ui::newKeyAction(*this, *zoomInButton, Qt::Key_F8);
  zoomOutAction = ui::newKeyAction(*this, *zoomOutButton, Qt::Key_F9);
  savelAction = ui::newKeyAction(*this, *saveButton, Qt::Key_F10);
  printAction = ui::newKeyAction(*this, *printButton, Qt::Key_F11);
  exitAction = ui::newKeyAction(*this, *exitButton, Qt::Key_F12);
  helpAction = ui::newKeyAction(*this, *helpButton, Qt::Key_F1);
  connect(updateAction, &QAction::triggered, this, &TEnvelopeForm::drawLayoutPage);
  connect(zoomInAction, &QAction::triggered, this, &TEnvelopeForm::zoomInActionExecute);
  connect(zoomOutAction, &QAction::triggered, this, &TEnvelopeForm::zoomOutActionExecute);
  connect(savelAction, &QAction::triggered, this, &TEnvelopeForm::saveActionExecute);
  connect(printAction, &QAction::triggered, this, &TEnvelopeForm::printActionExecute);
  connect(exitAction, &QAction::triggered, this, &TEnvelopeForm::exitActionExecute);
  connect(helpAction, &QAction::triggered, this, &TEnvelopeForm::helpActionExecute);
}

// What a new window shows before any layout is loaded; the first layout of
// an empty table is made from it.
void TEnvelopeForm::showDefaults() {
  QFont song = platform::pixelFont(QStringLiteral("SimSun"), 16);  // 12 points
  for (QWidget* control : std::initializer_list<QWidget*>{title, companyName, address1, address2, address3,
                                                          head, attention, tail}) {
    // Every text control starts in 16-pixel SimSun and black, before the company name and title
    // fonts are overridden below.
    control->setFont(song);
    layouts::setElementColor(*control, Qt::black);
  }
  companyName->setFont(platform::pixelFont(QStringLiteral("SimSun"), 21));
  title->setFont(platform::pixelFont(QStringLiteral("SimSun"), 14));  // 11 points: lines 4 mm apart
  // These are sample texts that show where each element lands on the page before a customer is
  // shown.
  title->setPlainText(QStringLiteral("宏达贸易有限公司\n九龙弥敦道 123 号 5 楼"));
  companyName->setText(QStringLiteral("顾客公司名称"));
  address1->setText(QStringLiteral("地址第一行"));
  address2->setText(QStringLiteral("地址第二行"));
  address3->setText(QStringLiteral("地址第三行"));
  attention->setText(QStringLiteral("联络人"));
  tail->setText(QStringLiteral("先生收"));
  // Positions are in millimetres: the address lines are 5 mm apart (40, 45, 50) below the company
  // name at 30, the contact is at 60, and both pictures start at the same spot.
  const struct {
    QLineEdit* top;
    QLineEdit* left;
    int topValue, leftValue;
  } positions[] = {
      {titleTop, titleLeft, 8, 8},           {companyNameTop, companyNameLeft, 30, 60},
      {address1Top, address1Left, 40, 60},   {address2Top, address2Left, 45, 60},
      {address3Top, address3Left, 50, 60},   {attentionTop, attentionLeft, 60, 60},
      {imageTop, imageLeft, 80, 150},        {image2Top, image2Left, 80, 150},
  };
  for (const auto& p : positions) {
    layouts::showPosition(*p.top, p.topValue);
    layouts::showPosition(*p.left, p.leftValue);
  }
  // These are the same 210 by 100 mm that loadLayout falls back to for stored sizes.
  layouts::showSize(*pageWidth, 210);
  layouts::showSize(*pageHeight, 100);
  verticalOrient->setChecked(true);
  clearPictures();
}

void TEnvelopeForm::showCustomer(const Customer& customer) {
  // Only these five fields change, so the layout's head and tail still surround the customer's
  // contact name.
  companyName->setText(platform::toUi(customer.name));
  address1->setText(platform::toUi(customer.address1));
  address2->setText(platform::toUi(customer.address2));
  address3->setText(platform::toUi(customer.address3));
  attention->setText(platform::toUi(customer.person));
}

void TEnvelopeForm::loadLayout(const EnvelopeSetup& setup) {
  using layouts::loadElementStyle;
  using layouts::showPosition;
  // The fallbacks match showDefaults: 100 mm high and 210 mm wide.
  layouts::showSize(*pageHeight, layouts::storedSize(setup.pageHeight, 100));
  layouts::showSize(*pageWidth, layouts::storedSize(setup.pageWidth, 210));
  // The CR LF line breaks in the record become edit lines.
  title->setPlainText(titleFromRecord(setup.title));
  loadElementStyle(*title, setup.titleFont, setup.titleColor);
  showPosition(*titleLeft, setup.titleLeft);
  showPosition(*titleTop, setup.titleTop);
  loadElementStyle(*companyName, setup.companyNameFont, setup.companyNameColor);
  showPosition(*companyNameLeft, setup.companyNameLeft);
  showPosition(*companyNameTop, setup.companyNameTop);
  loadElementStyle(*address1, setup.address1Font, setup.address1Color);
  showPosition(*address1Left, setup.address1Left);
  showPosition(*address1Top, setup.address1Top);
  loadElementStyle(*address2, setup.address2Font, setup.address2Color);
  showPosition(*address2Left, setup.address2Left);
  showPosition(*address2Top, setup.address2Top);
  loadElementStyle(*address3, setup.address3Font, setup.address3Color);
  showPosition(*address3Left, setup.address3Left);
  showPosition(*address3Top, setup.address3Top);
  loadElementStyle(*attention, setup.attentionFont, setup.attentionColor);
  // storeLayout keeps no font or colour for head or tail, so both take the attention style on
  // every load.
  layouts::copyElementStyle(*attention, *head);
  layouts::copyElementStyle(*attention, *tail);
  showPosition(*attentionLeft, setup.attentionLeft);
  showPosition(*attentionTop, setup.attentionTop);
  head->setText(platform::toUi(setup.head));
  tail->setText(platform::toUi(setup.tail));
  // Pictures are loaded through the entries kept from addPicture in buildControls.
  layouts::loadPicture(*picture1_, setup.image1);
  showPosition(*imageLeft, setup.imageLeft);
  showPosition(*imageTop, setup.imageTop);
  layouts::loadPicture(*picture2_, setup.image2);
  showPosition(*image2Left, setup.image2Left);
  showPosition(*image2Top, setup.image2Top);
  // Both buttons are set explicitly, so the radio state matches the record either way.
  verticalOrient->setChecked(setup.vertical);
  horizontalOrient->setChecked(!setup.vertical);
  // An out-of-range stored index leaves the printer choice as it was.
  if (setup.printer >= 0 && setup.printer < printer->count()) printer->setCurrentIndex(setup.printer);
}

void TEnvelopeForm::storeLayout(EnvelopeSetup& setup, LayoutReader& read) {
  using layouts::storeElementStyle;
  setup.pageHeight = read.size(pageHeight);
  setup.pageWidth = read.size(pageWidth);
  // The edit lines are joined with CR LF, the form titleFromRecord reads back.
  setup.title = titleToRecord(title->toPlainText());
  storeElementStyle(*title, setup.titleFont, setup.titleColor);
  setup.titleLeft = read.position(titleLeft);
  setup.titleTop = read.position(titleTop);
  storeElementStyle(*companyName, setup.companyNameFont, setup.companyNameColor);
  setup.companyNameLeft = read.position(companyNameLeft);
  setup.companyNameTop = read.position(companyNameTop);
  storeElementStyle(*address1, setup.address1Font, setup.address1Color);
  setup.address1Left = read.position(address1Left);
  setup.address1Top = read.position(address1Top);
  storeElementStyle(*address2, setup.address2Font, setup.address2Color);
  setup.address2Left = read.position(address2Left);
  setup.address2Top = read.position(address2Top);
  storeElementStyle(*address3, setup.address3Font, setup.address3Color);
  setup.address3Left = read.position(address3Left);
  setup.address3Top = read.position(address3Top);
  storeElementStyle(*attention, setup.attentionFont, setup.attentionColor);
  setup.attentionLeft = read.position(attentionLeft);
  setup.attentionTop = read.position(attentionTop);
  setup.imageLeft = read.position(imageLeft);
  setup.imageTop = read.position(imageTop);
  setup.image2Left = read.position(image2Left);
  setup.image2Top = read.position(image2Top);
  setup.vertical = verticalOrient->isChecked();
  setup.head = platform::fromUi(head->text());
  setup.tail = platform::fromUi(tail->text());
  // The single image field is emptied on every store; the two pictures go to image1 and image2
  // through storePictures.
  setup.image.clear();
  // The index is clamped to 0–127 to fit int1: with no printer selected, -1 is stored as 0, and an
  // index of 200 as 127.
  setup.printer = static_cast<int1>(std::clamp(printer->currentIndex(), 0, 127));
}

bool TEnvelopeForm::storePictures(EnvelopeSetup& setup) {
  // If the first picture fails, the second is not attempted; either failure gives the same message
  // and returns false.
  if (layouts::storePicture(*picture1_, setup.image1) && layouts::storePicture(*picture2_, setup.image2)) return true;
  showMessage(QStringLiteral("图案无法储存."), this);
  return false;
}

int TEnvelopeForm::titleLineStep() const {
  // The step is the title's point size times 0.4, truncated, with at least 3 mm. An 11-point title
  // gives 4.4 → 4 mm; a 6-point title gives 2.4 → 2 → 3.
  int step = std::abs(static_cast<int>(layouts::elementPointSize(*title) * 0.4));
  return std::max(step, 3);
}

void TEnvelopeForm::buildPage(store::LayoutPage& page, LayoutReader& read) {
  page.width = read.size(pageWidth);
  page.height = read.size(pageHeight);
  page.vertical = verticalOrient->isChecked();
  // Both pictures are always added, whether or not they hold an image.
  page.pictures.push_back({read.position(imageLeft), read.position(imageTop), image1->picture()});
  page.pictures.push_back({read.position(image2Left), read.position(image2Top), image2->picture()});
  // The sender block: one element per line, a step apart.
  int left = read.position(titleLeft);
  int top = read.position(titleTop);
  int step = titleLineStep();
  const QStringList lines = title->toPlainText().split(QLatin1Char('\n'));
  // Each title line shares its left edge and the title style; with top 8 and step 4 the lines sit
  // at 8, 12, 16 mm.
  for (int i = 0; i < lines.size(); ++i) page.texts.push_back(layouts::pageElement(*title, lines[i], left, top + i * step));
  const struct {
    QLineEdit* text;
    QLineEdit* left;
    QLineEdit* top;
  } addressLines[] = {{companyName, companyNameLeft, companyNameTop}, {address1, address1Left, address1Top},
                {address2, address2Left, address2Top},        {address3, address3Left, address3Top}};
  for (const auto& element : addressLines) {
    page.texts.push_back(layouts::pageElement(*element.text, element.text->text(), read.position(element.left),
                                              read.position(element.top)));
  }
  // The three contact edits are printed as one text in the attention style at its position, for
  // example "" + "联络人" + "先生收" → "联络人先生收".
  page.texts.push_back(layouts::pageElement(*attention, head->text() + attention->text() + tail->text(),
                                            read.position(attentionLeft), read.position(attentionTop)));
}

void TEnvelopeForm::showEvent(QShowEvent* event) {
  LayoutTableForm::showEvent(event);
  // The page is drawn when the window is shown, so the preview matches the controls from the
  // start.
  drawLayoutPage();
}

void TEnvelopeForm::helpActionExecute() {
  // The help page envelope.htm is looked up from the database's root folder.
  ui::showHelp(database_.rootPath(), QStringLiteral("envelope.htm"), this);
}
