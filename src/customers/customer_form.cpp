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
constexpr int boxLeft = 100;
constexpr int rowHeight = 24;

QLabel* newLabel(QWidget* parent, const QString& name, const char* text, int x, int y,
                 int width = captionWidth) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->setGeometry(x, y, width, rowHeight);
  return label;
}

QLineEdit* newEdit(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  ui::keepWholeText(*edit);
  edit->setGeometry(x, y, width, rowHeight);
  return edit;
}

QComboBox* newList(QWidget* parent, const QString& name, int x, int y, int width) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setEditable(false);
  list->setGeometry(x, y, width, rowHeight + 2);
  return list;
}

QPushButton* newButton(QWidget* parent, const QString& name, const char* caption,
                       const char* hint, int x, int y, int width, int height = rowHeight + 2) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setGeometry(x, y, width, height);
  if (hint) {
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
  }
  return button;
}

// Points are shown with two decimals, whatever the run's current decimals
// are, so opening and saving a customer keeps its points. A value with
// more decimals than two is shown in full rather than rounded, in the
// shortest text that reads back as the same value (1234.567, not
// 1234.5669999999999).
QString pointsText(double points) {
  std::string text = formatAmount(points, 2);
  if (std::stod(text) == points) return QString::fromStdString(text);
  return QString::number(points, 'g', QLocale::FloatingPointShortest);
}

// The typed remark with the line breaks of the stored one: a remark kept
// with CR LF stays CR LF.
std::string remarkText(const QString& typed, bool crLf) {
  QString text = typed;
  if (crLf) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return platform::fromUi(text);
}

// The web address the web-site button opens: only http and https, with
// http:// put before an address typed without a scheme; empty otherwise.
QString websiteAddress(const QString& typed) {
  QString text = typed.trimmed();
  if (text.isEmpty()) return {};
  // "name:" at the start is a scheme, unless digits follow (a host and port).
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
  QRegularExpressionMatch match = scheme.match(text);
  if (match.hasMatch()) {
    QString name = match.captured(1).toLower();
    if (name != QLatin1String("http") && name != QLatin1String("https")) return {};
  } else {
    text.prepend(QStringLiteral("http://"));
  }
  QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  return url.toString();
}

}  // namespace

TCustomerForm::TCustomerForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  setObjectName(QStringLiteral("TCustomerForm"));
  setWindowTitle(QStringLiteral("客戶資料"));
  setFixedSize(800, 600);
  setFont(platform::pixelFont(QStringLiteral("MingLiU"), 15));
  buildControls();
  buildActions();
  setTabOrder();

  fillNameList(*category, NameTable::Category, database_);
  if (category->count() > 0) category->setCurrentIndex(0);
  fillNameList(*type, NameTable::Type, database_);
  if (type->count() > 0) type->setCurrentIndex(0);
  categoryChanged = typeChanged = labelChanged = false;
  showCaptions(readCustomerLabel(database_));
  birthMonth->setCurrentIndex(0);
  birthDay->setCurrentIndex(0);
  database_.commit();
  centreOnDesktop(*this);
}

void TCustomerForm::buildControls() {
  // The lines that envelopes and labels print.
  envelopeGroup = new QGroupBox(QStringLiteral("信封"), this);
  envelopeGroup->setObjectName(QStringLiteral("envelopeGroup"));
  envelopeGroup->setGeometry(8, 6, 430, 172);
  nameLabel = newLabel(envelopeGroup, QStringLiteral("nameLabel"), "公司名稱:", captionLeft, 22);
  cName = newEdit(envelopeGroup, QStringLiteral("cName"), boxLeft - 8, 22, 325);
  newLabel(envelopeGroup, QString(), "地址:", captionLeft, 52);
  cAddress1 = newEdit(envelopeGroup, QStringLiteral("cAddress1"), boxLeft - 8, 52, 325);
  cAddress2 = newEdit(envelopeGroup, QStringLiteral("cAddress2"), boxLeft - 8, 80, 325);
  cAddress3 = newEdit(envelopeGroup, QStringLiteral("cAddress3"), boxLeft - 8, 108, 325);
  personLabel = newLabel(envelopeGroup, QStringLiteral("personLabel"), "聯絡人:", captionLeft, 138);
  cPerson = newEdit(envelopeGroup, QStringLiteral("cPerson"), boxLeft - 8, 138, 325);

  categoryLabel = newLabel(this, QStringLiteral("categoryLabel"), "類別:", captionLeft, 190);
  category = newList(this, QStringLiteral("category"), boxLeft, 189, 200);
  addCategoryButton = newButton(this, QStringLiteral("addCategoryButton"), "加", "加入新類別", 306, 189, 40);
  deleteCategoryButton = newButton(this, QStringLiteral("deleteCategoryButton"), "刪", "刪除類別", 350, 189, 40);
  changeCategoryButton = newButton(this, QStringLiteral("changeCategoryButton"), "改", "更改類別", 394, 189, 40);
  typeLabel = newLabel(this, QStringLiteral("typeLabel"), "種類:", captionLeft, 222);
  type = newList(this, QStringLiteral("type"), boxLeft, 221, 200);
  addTypeButton = newButton(this, QStringLiteral("addTypeButton"), "加", "加入新種類", 306, 221, 40);
  deleteTypeButton = newButton(this, QStringLiteral("deleteTypeButton"), "刪", "刪除種類", 350, 221, 40);
  changeTypeButton = newButton(this, QStringLiteral("changeTypeButton"), "改", "更改種類", 394, 221, 40);

  newLabel(this, QStringLiteral("idLabel"), "編號:", captionLeft, 256);
  cID = newEdit(this, QStringLiteral("cID"), boxLeft, 256, 90);
  cID->setFocusPolicy(Qt::ClickFocus);
  newLabel(this, QStringLiteral("birthMonthLabel"), "生日月份:", 200, 256, 72);
  birthMonth = newList(this, QStringLiteral("birthMonth"), 272, 255, 66);
  birthMonth->addItem(QStringLiteral("不知"));
  for (int month = 1; month <= 12; ++month) birthMonth->addItem(QString::number(month));
  newLabel(this, QStringLiteral("birthDayLabel"), "日:", 344, 256, 24);
  birthDay = newList(this, QStringLiteral("birthDay"), 368, 255, 66);
  birthDay->addItem(QStringLiteral("不知"));
  for (int day = 1; day <= 31; ++day) birthDay->addItem(QString::number(day));

  telephoneLabel = newLabel(this, QStringLiteral("telephoneLabel"), "電話:", captionLeft, 290);
  cTelephone = newEdit(this, QStringLiteral("cTelephone"), boxLeft, 290, 334);
  mobileLabel = newLabel(this, QStringLiteral("mobileLabel"), "手提:", captionLeft, 320);
  cMobile = newEdit(this, QStringLiteral("cMobile"), boxLeft, 320, 334);
  faxLabel = newLabel(this, QStringLiteral("faxLabel"), "傳真:", captionLeft, 350);
  cFax = newEdit(this, QStringLiteral("cFax"), boxLeft, 350, 334);
  emailLabel = newLabel(this, QStringLiteral("emailLabel"), "電郵:", captionLeft, 380);
  cEmail = newEdit(this, QStringLiteral("cEmail"), boxLeft, 380, 290);
  emailButton = newButton(this, QStringLiteral("emailButton"), "寄", "電郵給此客戶", 394, 379, 40);
  websiteLabel = newLabel(this, QStringLiteral("websiteLabel"), "網址:", captionLeft, 410);
  website = newEdit(this, QStringLiteral("website"), boxLeft, 410, 290);
  websiteButton = newButton(this, QStringLiteral("websiteButton"), "開", "到此客戶的網址", 394, 409, 40);
  markLabel = newLabel(this, QStringLiteral("markLabel"), "積分:", captionLeft, 440);
  mark = newEdit(this, QStringLiteral("mark"), boxLeft, 440, 120);
  mark->setText(QStringLiteral("0"));
  emailSent = new QCheckBox(QStringLiteral("寄出"), this);
  emailSent->setObjectName(QStringLiteral("emailSent"));
  emailSent->setGeometry(240, 440, 80, rowHeight);

  numberNote = newLabel(this, QStringLiteral("numberNote"), "註:編號只可以輸入數值)", captionLeft, 480, 300);
  numberNote->setStyleSheet(QStringLiteral("color: grey;"));

  // The picture column.
  Image = new PictureBox(this);
  Image->setObjectName(QStringLiteral("Image"));
  Image->setGeometry(447, 12, 343, 231);
  pictureNote = newLabel(this, QStringLiteral("pictureNote"), "(用滑鼠在圖案上按兩下可放大和列印)", 447, 246, 343);
  pictureNote->setAlignment(Qt::AlignCenter);
  pictureNote->setStyleSheet(QStringLiteral("color: grey;"));
  openPictureButton = newButton(this, QStringLiteral("openPictureButton"), "開啟圖案", "開啟圖案", 447, 274, 108);
  deletePictureButton = newButton(this, QStringLiteral("deletePictureButton"), "刪除圖案", "刪除圖案", 564, 274, 108);
  scanPictureButton = newButton(this, QStringLiteral("scanPictureButton"), "掃描圖案", "掃描圖案", 682, 274, 108);

  remarkLabel = newLabel(this, QStringLiteral("remarkLabel"), "備註欄:", 447, 312);
  cRemark = new QPlainTextEdit(this);
  cRemark->setObjectName(QStringLiteral("cRemark"));
  cRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cRemark->setGeometry(447, 338, 343, 186);

  saveButton = newButton(this, QStringLiteral("saveButton"), "儲存 F4", "儲存", 447, 546, 108, 36);
  cancelButton = newButton(this, QStringLiteral("cancelButton"), "取消 Esc", "取消更改", 564, 546, 108, 36);
  helpButton = newButton(this, QStringLiteral("helpButton"), "說明 F1", nullptr, 682, 546, 108, 36);
  helpButton->setFocusPolicy(Qt::ClickFocus);

  // The eleven captions the user can rename are bold and take a double-click.
  for (QLabel* label : {nameLabel, personLabel, telephoneLabel, mobileLabel, faxLabel,
                        remarkLabel, emailLabel, websiteLabel, categoryLabel, typeLabel,
                        markLabel}) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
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
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  connect(saveAction, &QAction::triggered, this, &TCustomerForm::saveActionExecute);
  connect(cancelAction, &QAction::triggered, this, &TCustomerForm::cancelActionExecute);
  connect(helpAction, &QAction::triggered, this, &TCustomerForm::helpActionExecute);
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
  QWidget* order[] = {cName, cAddress1, cAddress2, cAddress3, cPerson, category, cTelephone,
                      cMobile, cFax, cEmail, website, cRemark, saveButton, cancelButton,
                      emailButton, addCategoryButton, deleteCategoryButton,
                      changeCategoryButton, Image, openPictureButton, deletePictureButton,
                      scanPictureButton, websiteButton, mark, type, addTypeButton,
                      deleteTypeButton, changeTypeButton, birthMonth, emailSent, birthDay};
  for (size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
  cRemark->setTabChangesFocus(true);
}

void TCustomerForm::showCaptions(const CustomerLabel& captions) {
  for (int i = 0; i < captionFieldCount; ++i) {
    const CaptionField& field = captionFields()[i];
    auto* label = findChild<QLabel*>(QString::fromLatin1(field.labelName));
    if (label) label->setText(platform::toUi(captions.*field.field));
  }
}

void TCustomerForm::loadCustomer(const Customer& customer) {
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
  birthMonth->setCurrentIndex(month >= 0 && month < birthMonth->count() ? month : 0);
  birthDay->setCurrentIndex(day >= 0 && day < birthDay->count() ? day : 0);
  cID->setText(QString::number(customer.id));
  remarkCrLf_ = customer.remark.find("\r\n") != std::string::npos;
  cRemark->setPlainText(platform::toUi(customer.remark));
  cRemark->moveCursor(QTextCursor::Start);
  mark->setText(pointsText(customer.mark));
  Image->setPicture(decodePicture(dbBytesToString(customer.card)));
  pictureChanged_ = false;
  emailSent->setChecked(customer.emailSent);
}

bool TCustomerForm::typedNumber(int4& number) const {
  bool ok = false;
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
  customer.birthMonth = static_cast<int1>(std::max(0, birthMonth->currentIndex()));
  customer.birthDay = static_cast<int1>(std::max(0, birthDay->currentIndex()));
  customer.category =
      dbReference<Category>(nameAt(NameTable::Category, database_, category->currentIndex()));
  customer.type = dbReference<CustomerType>(nameAt(NameTable::Type, database_, type->currentIndex()));
  return true;
}

bool TCustomerForm::storePicture(Customer& customer) const {
  if (!pictureChanged_) return true;
  std::string jpeg = encodePicture(Image->picture());
  if (jpeg.empty() && !Image->isEmpty()) return false;
  dbAssignBytes(customer.card, jpeg);
  return true;
}

void TCustomerForm::saveActionExecute() {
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
  const bool names = focus == category || focus == type || focus == addCategoryButton ||
                     focus == deleteCategoryButton || focus == changeCategoryButton || focus == addTypeButton ||
                     focus == deleteTypeButton || focus == changeTypeButton;
  ui::showHelp(database_.rootPath(), names ? QStringLiteral("category.htm") : QStringLiteral("insert.htm"), this);
}

void TCustomerForm::websiteButtonClick() {
  QString address = websiteAddress(website->text());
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
  pictureChanged_ = true;
}

void TCustomerForm::openPictureButtonClick() {
  QString path = platform::openFileName(this, QStringLiteral("開啟圖案"), pictureFileFilter());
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
    case PictureFileResult::Ignored:
      break;
  }
}

void TCustomerForm::deletePictureButtonClick() { setPicture(QImage()); }

void TCustomerForm::scanPictureButtonClick() {
  QImage picture;
  std::string reason;
  ScanResult result;
  {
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
    case ScanResult::NoImage:
      break;
  }
}

// The picture as shown (saved or not) in the card window, which enlarges,
// prints and saves it; it opens only when a picture is shown.
void TCustomerForm::ImageDblClick() {
  if (Image->isEmpty()) return;
  TCardForm card(database_.rootPath(), this);
  card.setPicture(Image->picture());
  platform::showModal(card);
}

void TCustomerForm::captionLabelDblClick(QLabel* label) {
  QString caption = label->text();
  if (!inputText(QStringLiteral("请输入新字串: "), caption, this, false)) return;
  if (caption == label->text()) return;
  label->setText(caption);
  labelChanged = true;
  if (!storeCaption(database_, label->objectName().toStdString(), platform::fromUi(caption))) {
    database_.rollback();
    showMessage(QStringLiteral("资料储存失败."), this);
  }
}

bool TCustomerForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (auto* label = qobject_cast<QLabel*>(watched)) {
      captionLabelDblClick(label);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
