/*
 * Builds and runs the customer editor dialog. The constructor lays out fixed-geometry controls and
 * wires the F4, Esc and F1 actions and the button handlers. It then fixes the tab order, fills the
 * category and type lists and the renamable captions from the database, and commits. loadCustomer
 * copies a stored Customer into the controls, and storeCustomer and storePicture copy them back.
 * saveActionExecute only validates before accepting, so the caller does the storing. The name-list
 * buttons and caption double-clicks write through the database and set categoryChanged,
 * typeChanged or labelChanged, while the picture buttons only set pictureChanged_ for storePicture
 * to act on.
 */
#include "customers/customer_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <limits>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/stored_text.h"
#include "ui/window_placement.h"
#include "customers/customer_captions.h"
#include "customers/customer_picture.h"
#include "customers/name_lists.h"
#include "envelopes/card_form.h"
#include "mailing/email_commands.h"
#include "platform/file_dialogs.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/tab_order.h"
#include "platform/scanner.h"
#include "platform/shell_open.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"

namespace {

// Geometry of the left column: captions at x 10, boxes from x 100.
constexpr int captionLeft = 10;
constexpr int captionWidth = 88;
// Captions are 88 wide from x 10, so they end at 98, just short of the boxes at 100.
constexpr int boxLeft = 100;

// Points are shown with two decimals, whatever the run's current decimals
// are, so opening and saving a customer keeps its points. A value with
// more decimals than two is shown in full rather than rounded, in the
// shortest text that reads back as the same value (1234.567, not
// 1234.5669999999999).
QString pointsText(double points) {
  // Two decimals are tried first, whatever the run's own decimal setting is.
  std::string text = formatAmount(points, 2);
  // This is a round-trip test: the stored value is shown with two decimals only when reading that
  // text back gives exactly the same double. For 1234.567 the two-decimal text reads back as a
  // different value, so it falls through to the shortest form.
  if (std::stod(text) == points) return QString::fromStdString(text);
  // The 'g' format with FloatingPointShortest gives the fewest digits that still read back as the
  // same double.
  return QString::number(points, 'g', QLocale::FloatingPointShortest);
}

// The typed remark with the line breaks of the stored one: a remark kept
// with CR LF stays CR LF.
std::string remarkText(const QString& typed, bool crLf) {
  QString text = typed;
  // The editor returns lines split by a bare \n, so a remark loaded with CR LF gets \r\n back:
  // "a\nb" is stored as "a\r\nb". A remark loaded with bare line breaks is left as typed.
  if (crLf) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // The result is converted to the narrow text the record stores.
  return platform::fromUi(text);
}

// The web address the web-site button opens: only http and https, with
// http:// put before an address typed without a scheme; empty otherwise.
QString websiteAddress(const QString& typed) {
  // Surrounding blanks are dropped first, so a box holding only blanks opens nothing.
  QString text = typed.trimmed();
  if (text.isEmpty()) return {};
  // "name:" at the start is a scheme, unless digits follow (a host and port).
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
  // For example, "mailto:x" matches with the scheme mailto and is refused. "host:8080/x" does not
  // match, because a digit follows the colon, so it is treated as having no scheme.
  QRegularExpressionMatch match = scheme.match(text);
  if (match.hasMatch()) {
    // The scheme is compared lowercased, so "HTTPS:" is accepted as well.
    QString name = match.captured(1).toLower();
    if (name != QLatin1String("http") && name != QLatin1String("https")) return {};
  } else {
    text.prepend(QStringLiteral("http://"));
  }
  // TolerantMode lets QUrl correct common slips instead of rejecting the text outright.
  QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  // The address opened is QUrl's normalised text, not the raw typed text.
  return url.toString();
}

}  // namespace

TCustomerForm::TCustomerForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  setObjectName(QStringLiteral("TCustomerForm"));
  setWindowTitle(QStringLiteral("客戶資料"));
  setFixedSize(800, 600);
  setFont(platform::pixelFont(QStringLiteral("MingLiU"), 15));
  // The controls must exist before buildActions connects to them and before setTabOrder lists
  // them.
  buildControls();
  buildActions();
  setTabOrder();

  fillNameList(*category, NameTable::Category, database_);
  // The first entry is selected only when the list has entries. An empty list stays at -1, which
  // saveActionExecute refuses.
  if (category->count() > 0) category->setCurrentIndex(0);
  fillNameList(*type, NameTable::Type, database_);
  if (type->count() > 0) type->setCurrentIndex(0);
  // The marks are cleared after filling the lists, so they report only the changes the user makes
  // later.
  categoryChanged = typeChanged = labelChanged = false;
  showCaptions(readCustomerLabel(database_));
  birthMonth->setCurrentIndex(0);
  birthDay->setCurrentIndex(0);
  // This commit makes any work done while the lists and captions were read durable before the
  // window is shown.
  database_.commit();
  centreOnDesktop(*this);
}

void TCustomerForm::buildControls() {
  // The lines that envelopes and labels print.
  envelopeGroup = new QGroupBox(QStringLiteral("信封"), this);
  envelopeGroup->setObjectName(QStringLiteral("envelopeGroup"));
  envelopeGroup->setGeometry(8, 6, 430, 172);
  nameLabel = ui::newLabel(envelopeGroup, "公司名稱:", captionLeft, 22, captionWidth, QStringLiteral("nameLabel"));
  // The envelope boxes use boxLeft - 8 because their coordinates are relative to the group box at
  // x 8, which puts them at 100 on the dialog like the other boxes.
  cName = ui::newEdit(envelopeGroup, QStringLiteral("cName"), boxLeft - 8, 22, 325);
  ui::newLabel(envelopeGroup, "地址:", captionLeft, 52, captionWidth);
  cAddress1 = ui::newEdit(envelopeGroup, QStringLiteral("cAddress1"), boxLeft - 8, 52, 325);
  cAddress2 = ui::newEdit(envelopeGroup, QStringLiteral("cAddress2"), boxLeft - 8, 80, 325);
  cAddress3 = ui::newEdit(envelopeGroup, QStringLiteral("cAddress3"), boxLeft - 8, 108, 325);
  personLabel = ui::newLabel(envelopeGroup, "聯絡人:", captionLeft, 138, captionWidth, QStringLiteral("personLabel"));
  cPerson = ui::newEdit(envelopeGroup, QStringLiteral("cPerson"), boxLeft - 8, 138, 325);

  // The category and type rows sit outside the group, at dialog coordinates. Each row has add,
  // delete and rename buttons at x 306, 350 and 394.
  categoryLabel = ui::newLabel(this, "類別:", captionLeft, 190, captionWidth, QStringLiteral("categoryLabel"));
  category = ui::newList(this, QStringLiteral("category"), boxLeft, 189, 200);
  addCategoryButton =
      ui::newButton(this, QStringLiteral("addCategoryButton"), "加", {306, 189, 40, ui::listHeight}, "加入新類別");
  deleteCategoryButton =
      ui::newButton(this, QStringLiteral("deleteCategoryButton"), "刪", {350, 189, 40, ui::listHeight}, "刪除類別");
  changeCategoryButton =
      ui::newButton(this, QStringLiteral("changeCategoryButton"), "改", {394, 189, 40, ui::listHeight}, "更改類別");
  typeLabel = ui::newLabel(this, "種類:", captionLeft, 222, captionWidth, QStringLiteral("typeLabel"));
  type = ui::newList(this, QStringLiteral("type"), boxLeft, 221, 200);
  addTypeButton =
      ui::newButton(this, QStringLiteral("addTypeButton"), "加", {306, 221, 40, ui::listHeight}, "加入新種類");
  deleteTypeButton =
      ui::newButton(this, QStringLiteral("deleteTypeButton"), "刪", {350, 221, 40, ui::listHeight}, "刪除種類");
  changeTypeButton =
      ui::newButton(this, QStringLiteral("changeTypeButton"), "改", {394, 221, 40, ui::listHeight}, "更改種類");

  ui::newLabel(this, "編號:", captionLeft, 256, captionWidth, QStringLiteral("idLabel"));
  cID = ui::newEdit(this, QStringLiteral("cID"), boxLeft, 256, 90);
  // The number box takes focus only by a click, and setTabOrder leaves it out of the tab chain.
  cID->setFocusPolicy(Qt::ClickFocus);
  ui::newLabel(this, "生日月份:", 200, 256, 72, QStringLiteral("birthMonthLabel"));
  birthMonth = ui::newList(this, QStringLiteral("birthMonth"), 272, 255, 66);
  // Entry 0 is the unknown month, so index n is month n. loadCustomer and storeCustomer use the
  // index itself as the stored value.
  birthMonth->addItem(QStringLiteral("不知"));
  for (int month = 1; month <= 12; ++month) birthMonth->addItem(QString::number(month));
  ui::newLabel(this, "日:", 344, 256, 24, QStringLiteral("birthDayLabel"));
  birthDay = ui::newList(this, QStringLiteral("birthDay"), 368, 255, 66);
  // As with the month, index 0 is unknown and indexes 1 to 31 are the days.
  birthDay->addItem(QStringLiteral("不知"));
  for (int day = 1; day <= 31; ++day) birthDay->addItem(QString::number(day));

  telephoneLabel = ui::newLabel(this, "電話:", captionLeft, 290, captionWidth, QStringLiteral("telephoneLabel"));
  cTelephone = ui::newEdit(this, QStringLiteral("cTelephone"), boxLeft, 290, 334);
  mobileLabel = ui::newLabel(this, "手提:", captionLeft, 320, captionWidth, QStringLiteral("mobileLabel"));
  cMobile = ui::newEdit(this, QStringLiteral("cMobile"), boxLeft, 320, 334);
  faxLabel = ui::newLabel(this, "傳真:", captionLeft, 350, captionWidth, QStringLiteral("faxLabel"));
  cFax = ui::newEdit(this, QStringLiteral("cFax"), boxLeft, 350, 334);
  emailLabel = ui::newLabel(this, "電郵:", captionLeft, 380, captionWidth, QStringLiteral("emailLabel"));
  cEmail = ui::newEdit(this, QStringLiteral("cEmail"), boxLeft, 380, 290);
  emailButton =
      ui::newButton(this, QStringLiteral("emailButton"), "寄", {394, 379, 40, ui::listHeight}, "電郵給此客戶");
  websiteLabel = ui::newLabel(this, "網址:", captionLeft, 410, captionWidth, QStringLiteral("websiteLabel"));
  website = ui::newEdit(this, QStringLiteral("website"), boxLeft, 410, 290);
  websiteButton =
      ui::newButton(this, QStringLiteral("websiteButton"), "開", {394, 409, 40, ui::listHeight}, "到此客戶的網址");
  markLabel = ui::newLabel(this, "積分:", captionLeft, 440, captionWidth, QStringLiteral("markLabel"));
  mark = ui::newEdit(this, QStringLiteral("mark"), boxLeft, 440, 120);
  // Points start at "0", so a new customer passes typedPoints without anything being typed.
  mark->setText(QStringLiteral("0"));
  emailSent = new QCheckBox(QStringLiteral("寄出"), this);
  emailSent->setObjectName(QStringLiteral("emailSent"));
  emailSent->setGeometry(240, 440, 80, ui::lineHeight);

  numberNote = ui::newLabel(this, "註:編號只可以輸入數值)", captionLeft, 480, 300, QStringLiteral("numberNote"));
  numberNote->setStyleSheet(QStringLiteral("color: grey;"));

  // The picture column.
  Image = new PictureBox(this);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setGeometry(447, 12, 343, 231);
  pictureNote = ui::newLabel(this, "(用滑鼠在圖案上按兩下可放大和列印)", 447, 246, 343, QStringLiteral("pictureNote"));
  pictureNote->setAlignment(Qt::AlignCenter);
  pictureNote->setStyleSheet(QStringLiteral("color: grey;"));
  openPictureButton =
      ui::newButton(this, QStringLiteral("openPictureButton"), "開啟圖案", {447, 274, 108, ui::listHeight}, "開啟圖案");
  deletePictureButton = ui::newButton(this, QStringLiteral("deletePictureButton"), "刪除圖案",
                                      {564, 274, 108, ui::listHeight}, "刪除圖案");
  scanPictureButton =
      ui::newButton(this, QStringLiteral("scanPictureButton"), "掃描圖案", {682, 274, 108, ui::listHeight}, "掃描圖案");

  remarkLabel = ui::newLabel(this, "備註欄:", 447, 312, captionWidth, QStringLiteral("remarkLabel"));
  cRemark = new QPlainTextEdit(this);
  cRemark->setObjectName(QStringLiteral("cRemark"));
  // The scroll bar is always shown, so the box keeps the same width whether or not the text
  // overflows.
  cRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cRemark->setGeometry(447, 338, 343, 186);

  saveButton = ui::newButton(this, QStringLiteral("saveButton"), "儲存 F4", {447, 546, 108, 36}, "儲存");
  cancelButton = ui::newButton(this, QStringLiteral("cancelButton"), "取消 Esc", {564, 546, 108, 36}, "取消更改");
  helpButton = ui::newButton(this, QStringLiteral("helpButton"), "說明 F1", {682, 546, 108, 36});
  // Help is reached by F1 or a click, not by Tab; it is also absent from the tab chain.
  helpButton->setFocusPolicy(Qt::ClickFocus);

  // The eleven captions the user can rename are bold and take a double-click.
  for (QLabel* label : {nameLabel, personLabel, telephoneLabel, mobileLabel, faxLabel,
                        remarkLabel, emailLabel, websiteLabel, categoryLabel, typeLabel,
                        markLabel}) {
    // Each label's own font is copied and made bold, so it keeps the dialog's pixel font and size.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // The dialog watches these labels so that eventFilter can turn a double-click into
    // captionLabelDblClick.
    label->installEventFilter(this);
  }
}

void TCustomerForm::buildActions() {
  saveAction = new QAction(QStringLiteral("儲存 F4"), this);
  saveAction->setObjectName(QStringLiteral("saveAction"));
  saveAction->setShortcut(Qt::Key_F4);
  saveAction->setToolTip(QStringLiteral("儲存"));
  cancelAction = new QAction(QStringLiteral("取消 Esc"), this);
  cancelAction->setObjectName(QStringLiteral("cancelAction"));
  cancelAction->setShortcut(Qt::Key_Escape);
  cancelAction->setToolTip(QStringLiteral("取消更改"));
  helpAction = new QAction(QStringLiteral("說明 F1"), this);
  helpAction->setObjectName(QStringLiteral("helpAction"));
  helpAction->setShortcut(Qt::Key_F1);
  for (QAction* action : {saveAction, cancelAction, helpAction}) {
    // WindowShortcut makes F4, Esc and F1 work from any control in the dialog, the remark editor
    // included.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  connect(saveAction, &QAction::triggered, this, &TCustomerForm::saveActionExecute);
  connect(cancelAction, &QAction::triggered, this, &TCustomerForm::cancelActionExecute);
  connect(helpAction, &QAction::triggered, this, &TCustomerForm::helpActionExecute);
  // The buttons only trigger the actions, so a click and its shortcut run the same handler.
  connect(saveButton, &QPushButton::clicked, saveAction, &QAction::trigger);
  connect(cancelButton, &QPushButton::clicked, cancelAction, &QAction::trigger);
  connect(helpButton, &QPushButton::clicked, helpAction, &QAction::trigger);
  connect(websiteButton, &QPushButton::clicked, this, &TCustomerForm::websiteButtonClick);
  connect(emailButton, &QPushButton::clicked, this, &TCustomerForm::emailButtonClick);
  connect(addCategoryButton, &QPushButton::clicked, this, &TCustomerForm::addCategoryButtonClick);
  connect(deleteCategoryButton, &QPushButton::clicked, this,
          &TCustomerForm::deleteCategoryButtonClick);
  connect(changeCategoryButton, &QPushButton::clicked, this,
          &TCustomerForm::changeCategoryButtonClick);
  connect(addTypeButton, &QPushButton::clicked, this, &TCustomerForm::addTypeButtonClick);
  connect(deleteTypeButton, &QPushButton::clicked, this, &TCustomerForm::deleteTypeButtonClick);
  connect(changeTypeButton, &QPushButton::clicked, this, &TCustomerForm::changeTypeButtonClick);
  connect(openPictureButton, &QPushButton::clicked, this, &TCustomerForm::openPictureButtonClick);
  connect(deletePictureButton, &QPushButton::clicked, this,
          &TCustomerForm::deletePictureButtonClick);
  connect(scanPictureButton, &QPushButton::clicked, this, &TCustomerForm::scanPictureButtonClick);
  connect(Image, &PictureBox::doubleClicked, this, &TCustomerForm::ImageDblClick);
}

void TCustomerForm::setTabOrder() {
  // Tab visits the controls in this order. cID, helpButton and the labels are not listed.
  QWidget* order[] = {cName, cAddress1, cAddress2, cAddress3, cPerson, category, cTelephone,
                      cMobile, cFax, cEmail, website, cRemark, saveButton, cancelButton,
                      emailButton, addCategoryButton, deleteCategoryButton,
                      changeCategoryButton, Image, openPictureButton, deletePictureButton,
                      scanPictureButton, websiteButton, mark, type, addTypeButton,
                      deleteTypeButton, changeTypeButton, birthMonth, emailSent, birthDay};
  // Each neighbouring pair is chained, up to emailSent followed by birthDay. The condition i + 1 <
  // size stops at the next-to-last element, so order[i + 1] stays in range.
  for (size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
  platform::keepOwnTabOrder(*this);
  // Tab inside the remark moves to the next control instead of inserting a tab character.
  cRemark->setTabChangesFocus(true);
}

void TCustomerForm::showCaptions(const CustomerLabel& captions) {
  // Walks the caption table. For each entry it finds the label by its object name and sets its
  // text from the CustomerLabel member the entry points to. An entry with no matching label is
  // skipped.
  for (int i = 0; i < captionFieldCount; ++i) {
    const CaptionField& field = captionFields()[i];
    auto* label = findChild<QLabel*>(QString::fromLatin1(field.labelName));
    if (label) label->setText(platform::toUi(captions.*field.field));
  }
}

void TCustomerForm::loadCustomer(const Customer& customer) {
  // A customer without a category shows no selection (-1), which saveActionExecute refuses until
  // one is chosen. The type list behaves the same way.
  category->setCurrentIndex(
      customer.category ? positionOfName(NameTable::Category, database_, customer.category.getOid())
                        : -1);
  type->setCurrentIndex(
      customer.type ? positionOfName(NameTable::Type, database_, customer.type.getOid()) : -1);
  cName->setText(platform::toUi(customer.name));
  cAddress1->setText(platform::toUi(customer.address1));
  cAddress2->setText(platform::toUi(customer.address2));
  cAddress3->setText(platform::toUi(customer.address3));
  cEmail->setText(platform::toUi(customer.email));
  website->setText(platform::toUi(customer.website));
  cPerson->setText(platform::toUi(customer.person));
  cTelephone->setText(platform::toUi(customer.telephone));
  cMobile->setText(platform::toUi(customer.mobile));
  cFax->setText(platform::toUi(customer.fax));
  // A stored value outside the lists reads as unknown.
  int month = customer.birthMonth;
  int day = customer.birthDay;
  // The month list has 13 entries, so a stored 13 or -1 fails the range test and shows index 0.
  birthMonth->setCurrentIndex(month >= 0 && month < birthMonth->count() ? month : 0);
  birthDay->setCurrentIndex(day >= 0 && day < birthDay->count() ? day : 0);
  cID->setText(QString::number(customer.id));
  // This is remembered so that storeCustomer can write the line breaks back in the form they were
  // stored.
  remarkCrLf_ = customer.remark.find("\r\n") != std::string::npos;
  cRemark->setPlainText(platform::toUi(customer.remark));
  // The remark opens scrolled to its start rather than its end.
  cRemark->moveCursor(QTextCursor::Start);
  mark->setText(pointsText(customer.mark));
  // The picture is set directly, not through setPicture, so loading does not count as a change.
  Image->setPicture(decodePicture(dbBytesToString(customer.card)));
  // The flag is cleared after loading, so storePicture keeps the stored bytes unless the user
  // changes the picture.
  pictureChanged_ = false;
  emailSent->setChecked(customer.emailSent);
}

bool TCustomerForm::typedNumber(int4& number) const {
  bool ok = false;
  // Surrounding blanks are allowed. " 42 " gives 42, while "4.2", "" or a value beyond int range
  // fail and leave `number` as it was.
  int value = cID->text().trimmed().toInt(&ok);
  if (ok) number = value;
  return ok;
}

bool TCustomerForm::typedPoints(double& points) const {
  bool ok = false;
  double value = mark->text().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return false;
  points = value;
  return true;
}

bool TCustomerForm::storeCustomer(Customer& customer) {
  int4 number = 0;
  double points = 0;
  // Both conversions run before any field is written, which is what leaves the record unchanged on
  // failure.
  if (!typedNumber(number) || !typedPoints(points)) return false;
  customer.id = number;
  customer.name = platform::fromUi(cName->text());
  customer.email = platform::fromUi(cEmail->text());
  customer.website = platform::fromUi(website->text());
  customer.address1 = platform::fromUi(cAddress1->text());
  customer.address2 = platform::fromUi(cAddress2->text());
  customer.address3 = platform::fromUi(cAddress3->text());
  customer.person = platform::fromUi(cPerson->text());
  customer.telephone = platform::fromUi(cTelephone->text());
  customer.mobile = platform::fromUi(cMobile->text());
  customer.fax = platform::fromUi(cFax->text());
  customer.remark = remarkText(cRemark->toPlainText(), remarkCrLf_);
  customer.mark = points;
  customer.emailSent = emailSent->isChecked();
  // currentIndex is -1 when nothing is selected, and max(0, ...) stores that as 0, the unknown
  // value.
  customer.birthMonth = static_cast<int1>(std::max(0, birthMonth->currentIndex()));
  customer.birthDay = static_cast<int1>(std::max(0, birthDay->currentIndex()));
  // nameAt turns the list position back into a record, the reverse of the positionOfName calls in
  // loadCustomer.
  customer.category =
      dbReference<Category>(nameAt(NameTable::Category, database_, category->currentIndex()));
  customer.type = dbReference<CustomerType>(nameAt(NameTable::Type, database_, type->currentIndex()));
  return true;
}

bool TCustomerForm::storePicture(Customer& customer) const {
  if (!pictureChanged_) return true;
  std::string jpeg = encodePicture(Image->picture());
  // An empty encoding of a picture that is not empty means encoding failed. A deleted picture is
  // empty on both sides, so it passes and stores no bytes.
  if (jpeg.empty() && !Image->isEmpty()) return false;
  dbAssignBytes(customer.card, jpeg);
  return true;
}

void TCustomerForm::saveActionExecute() {
  // The checks run in this order. The first failure shows its message and returns, leaving the
  // dialog open. Nothing is written here: Accepted only tells the caller to call storeCustomer and
  // storePicture.
  if (category->currentIndex() < 0) {
    showMessage(QStringLiteral("请输入类别."), this);
    return;
  }
  if (type->currentIndex() < 0) {
    showMessage(QStringLiteral("请输入种类."), this);
    return;
  }
  int4 number;
  if (!typedNumber(number)) {
    showMessage(QStringLiteral("编号只可以输入整数."), this);
    // Focus goes to the box that failed, so the user can correct it at once.
    cID->setFocus();
    return;
  }
  double points;
  if (!typedPoints(points)) {
    showMessage(QStringLiteral("积分只可以输入数值."), this);
    mark->setFocus();
    return;
  }
  done(QDialog::Accepted);
}

void TCustomerForm::cancelActionExecute() { done(QDialog::Rejected); }

// The category and type lists with their buttons have a page of their own.
void TCustomerForm::helpActionExecute() {
  QWidget* focus = focusWidget();
  // The page depends on which control has focus when help is asked for. Any of the eight list or
  // list-button controls picks category.htm; anything else picks insert.htm.
  const bool names = focus == category || focus == type || focus == addCategoryButton ||
                     focus == deleteCategoryButton || focus == changeCategoryButton || focus == addTypeButton ||
                     focus == deleteTypeButton || focus == changeTypeButton;
  ui::showHelp(database_.rootPath(), names ? QStringLiteral("category.htm") : QStringLiteral("insert.htm"), this);
}

void TCustomerForm::websiteButtonClick() {
  QString address = websiteAddress(website->text());
  // An address that websiteAddress refuses is ignored without a message.
  if (!address.isEmpty()) platform::openWithShell(address);
}

// The e-mail window addressed to this customer, only for a text with "@".
// Nothing in the editor changes and the customer is not marked as sent.
void TCustomerForm::emailButtonClick() {
  if (!cEmail->text().contains(QLatin1Char('@'))) return;
  emailCustomer(database_, platform::fromUi(cPerson->text()), platform::fromUi(cEmail->text()),
                this);
}

void TCustomerForm::addCategoryButtonClick() {
  // The mark is set only when addName reports success, so a cancelled prompt leaves it as it was.
  // The other five list buttons follow the same rule.
  if (addName(*category, NameTable::Category, database_, this)) categoryChanged = true;
}

void TCustomerForm::deleteCategoryButtonClick() {
  if (deleteName(*category, NameTable::Category, database_, this)) categoryChanged = true;
}

void TCustomerForm::changeCategoryButtonClick() {
  if (renameName(*category, NameTable::Category, database_, this)) categoryChanged = true;
}

void TCustomerForm::addTypeButtonClick() {
  if (addName(*type, NameTable::Type, database_, this)) typeChanged = true;
}

void TCustomerForm::deleteTypeButtonClick() {
  if (deleteName(*type, NameTable::Type, database_, this)) typeChanged = true;
}

void TCustomerForm::changeTypeButtonClick() {
  if (renameName(*type, NameTable::Type, database_, this)) typeChanged = true;
}

void TCustomerForm::setPicture(const QImage& picture) {
  Image->setPicture(picture);
  // Every picture change the user makes passes through here, so pictureChanged_ tells storePicture
  // whether to write.
  pictureChanged_ = true;
}

void TCustomerForm::openPictureButtonClick() {
  QString path = platform::openFileName(this, QStringLiteral("開啟圖案"), pictureFileFilter());
  // An empty path means the file dialog was cancelled.
  if (path.isEmpty()) return;
  QImage picture;
  switch (loadPictureFile(path, picture)) {
    case PictureFileResult::Loaded:
      setPicture(picture);
      break;
    case PictureFileResult::Unreadable:
      showMessage(QStringLiteral("图案档案无法读取."), this);
      break;
    case PictureFileResult::TooLarge:
      showMessage(QStringLiteral("图案太大, 无法开启."), this);
      break;
    // Ignored ends without a message and leaves the picture as it was.
    case PictureFileResult::Ignored:
      break;
  }
}

// Deleting shows an empty image and marks it changed, so storePicture stores no bytes.
void TCustomerForm::deletePictureButtonClick() { setPicture(QImage()); }

void TCustomerForm::scanPictureButtonClick() {
  QImage picture;
  std::string reason;
  ScanResult result;
  {
    // The wait cursor lasts only for the scan, so it is restored before any message box appears.
    platform::WaitCursor busy;
    result = scanPicture(picture, &reason);
  }
  switch (result) {
    case ScanResult::Scanned:
      setPicture(picture);
      break;
    case ScanResult::LibraryMissing:
      showMessage(QStringLiteral("找不到") + QString::fromStdString(platform::scannerLibrary()) +
                      QStringLiteral("档案."),
                  this);
      break;
    case ScanResult::Failed:
      showMessage(QStringLiteral("扫描失败: ") + QString::fromStdString(reason), this);
      break;
    // NoImage leaves the picture and the change flag as they were.
    case ScanResult::NoImage:
      break;
  }
}

// The picture as shown (saved or not) in the card window, which enlarges,
// prints and saves it; it opens only when a picture is shown.
void TCustomerForm::ImageDblClick() {
  if (Image->isEmpty()) return;
  // The card window gets the picture as shown, even one not saved yet.
  TCardForm card(database_.rootPath(), this);
  card.setPicture(Image->picture());
  platform::showModal(card);
}

void TCustomerForm::captionLabelDblClick(QLabel* label) {
  QString caption = label->text();
  // The prompt starts with the current caption. A cancelled prompt or unchanged text stores
  // nothing and leaves labelChanged as it was.
  if (!inputText(QStringLiteral("请输入新字串: "), caption, this, false)) return;
  if (caption == label->text()) return;
  label->setText(caption);
  labelChanged = true;
  // The label's object name, such as "nameLabel", is the key under which storeCaption saves the
  // caption. When storing fails, the transaction is rolled back and a message is shown.
  if (!storeCaption(database_, label->objectName().toStdString(), platform::fromUi(caption))) {
    database_.rollback();
    showMessage(QStringLiteral("资料储存失败."), this);
  }
}

bool TCustomerForm::eventFilter(QObject* watched, QEvent* event) {
  // A double-click on a watched label is consumed: returning true stops QLabel's own handling.
  // Every other event goes on to QDialog.
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (auto* label = qobject_cast<QLabel*>(watched)) {
      captionLabelDblClick(label);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
