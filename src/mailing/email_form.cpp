/*
 * Builds and runs the fixed-size e-mail dialog: the server settings, the sender and greeting, the
 * subject, body and attachments, and a hidden grid of recipients for a send to several customers.
 * The settings live in one mail setup row. It is read when the dialog is built and written when
 * the dialog closes, checked against the row version kept in setupVersion_; on a version conflict
 * the stored settings are shown again instead of written. The signals rowSent and runProgress are
 * connected to blankRow and showProgress on the form itself. done keeps the dialog open while
 * sending_ is set and whenever the settings cannot be saved.
 */
#include "mailing/email_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "mailing/mail_setup_row.h"
#include "platform/file_dialogs.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/control_makers.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/stored_text.h"
#include "ui/window_placement.h"

using platform::fromUi;
using platform::toUi;

namespace {

// Buttons are 4 pixels taller than a text line.
constexpr int buttonHeight = ui::lineHeight + 4;

}  // namespace

TEmailForm::TEmailForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  setObjectName(QStringLiteral("TEmailForm"));
  setWindowTitle(QStringLiteral("电邮"));
  setFixedSize(730, 589);
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 14));
  buildServerGroup();
  buildMessageControls();
  centreOnDesktop(*this);

  // activated fires only on the user's choice, so filling the list in code does not run
  // mailSettingChange.
  connect(mailSetting, qOverload<int>(&QComboBox::activated), this,
          &TEmailForm::mailSettingChange);
  connect(addTemplateButton, &QPushButton::clicked, this, &TEmailForm::addTemplateButtonClick);
  connect(deleteTemplateButton, &QPushButton::clicked, this,
          &TEmailForm::deleteTemplateButtonClick);
  connect(saveTemplateButton, &QPushButton::clicked, this, &TEmailForm::saveTemplateButtonClick);
  connect(addAttachmentButton, &QPushButton::clicked, this,
          &TEmailForm::addAttachmentButtonClick);
  connect(deleteAttachmentButton, &QPushButton::clicked, this,
          &TEmailForm::deleteAttachmentButtonClick);
  connect(sendButton, &QPushButton::clicked, this, &TEmailForm::sendButtonClick);
  connect(stopButton, &QPushButton::clicked, this, &TEmailForm::stopButtonClick);
  connect(exitButton, &QPushButton::clicked, this, &TEmailForm::exitButtonClick);
  connect(helpButton, &QPushButton::clicked, this, &TEmailForm::helpActionExecute);
  connect(helpAction, &QAction::triggered, this, &TEmailForm::helpActionExecute);
  connect(this, &TEmailForm::rowSent, this, &TEmailForm::blankRow);
  connect(this, &TEmailForm::runProgress, this, &TEmailForm::showProgress);

  // loadSetup comes first; in the first window ever it also writes the starting settings row.
  loadSetup();
  fillTemplateList();
}

TEmailForm::~TEmailForm() = default;

void TEmailForm::buildServerGroup() {
  auto* group = new QGroupBox(QStringLiteral("伺服器设定"), this);
  group->setObjectName(QStringLiteral("serverGroup"));
  group->setGeometry(8, 6, 714, 118);
  ui::newLabel(group, "SMTP 外寄伺服器: ", 10, 22, 124);
  smtpServer = ui::newEdit(group, "smtpServer", 134, 22, 240);
  ui::newLabel(group, "Port:", 384, 22, 40);
  port = ui::newEdit(group, "port", 424, 22, 60);
  // 25 is also the port currentSetup falls back to when the text is not a number.
  port->setText(QStringLiteral("25"));
  ui::newLabel(group, "帐户名称:", 494, 22, 72);
  username = ui::newEdit(group, "username", 566, 22, 138);

  ui::newLabel(group, "密码:", 10, 54, 44);
  password = ui::newEdit(group, "password", 54, 54, 150);
  password->setEchoMode(QLineEdit::Password);
  password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  ui::newLabel(group, "传送停顿秒钟:", 214, 54, 100);
  delay = ui::newEdit(group, "delay", 314, 54, 56);
  delay->setText(QStringLiteral("0"));
  ui::newLabel(group, "千份之一秒", 374, 54, 80);
  ui::newLabel(group, "直接传送DNS伺服器:", 456, 54, 140);
  dns = ui::newEdit(group, "dns", 596, 54, 108);

  acceptCertificate = new QCheckBox(QStringLiteral("接受此伺服器证书"), group);
  acceptCertificate->setObjectName(QStringLiteral("acceptCertificate"));
  acceptCertificate->setGeometry(10, 86, 150, ui::lineHeight);
  // Stays disabled until showCertificate has a fingerprint that can be accepted.
  acceptCertificate->setEnabled(false);
  acceptCertificate->setToolTip(
      QStringLiteral("伺服器的证书无法验证时 (例如办公室自设的伺服器), 接受这一张证书"));
  // The label text can be selected, so the fingerprint can be copied.
  certificate = ui::newLabel(group, "", 164, 86, 540, QStringLiteral("certificate"));
  certificate->setStyleSheet(QStringLiteral("color: gray"));
  certificate->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void TEmailForm::buildMessageControls() {
  ui::newLabel(this, "预设:", 14, 134, 60);
  mailSetting = ui::newList(this, QStringLiteral("mailSetting"), 84, 134, 380);
  addTemplateButton = ui::newButton(this, "addTemplateButton", "加入", {474, 132, 80, buttonHeight}, "加入新预设");
  deleteTemplateButton = ui::newButton(this, "deleteTemplateButton", "删除", {558, 132, 80, buttonHeight}, "删除预设");
  saveTemplateButton = ui::newButton(this, "saveTemplateButton", "更改", {642, 132, 80, buttonHeight}, "更改预设");

  ui::newLabel(this, "寄件者:", 14, 168, 70);
  mailFrom = ui::newEdit(this, "mailFrom", 84, 168, 638);
  mailFrom->setText(QStringLiteral("请输入你的电邮"));
  ui::newLabel(this, "收件者:", 14, 198, 70);
  mailTo = ui::newEdit(this, "mailTo", 84, 198, 638);
  ui::newLabel(this, "台头:", 14, 228, 70);
  greetingHead = ui::newEdit(this, "greetingHead", 84, 228, 140);
  greetingHead->setText(QStringLiteral("亲爱的"));
  attention = ui::newEdit(this, "attention", 230, 228, 200);
  greetingTail = ui::newEdit(this, "greetingTail", 436, 228, 140);
  greetingTail->setText(QStringLiteral("你好,"));
  ui::newLabel(this, "主旨:", 14, 258, 70);
  subject = ui::newEdit(this, "subject", 84, 258, 638);
  subject->setText(QStringLiteral("这是主旨"));
  ui::newLabel(this, "内容:", 14, 288, 70);
  body = new QPlainTextEdit(this);
  body->setObjectName(QStringLiteral("body"));
  body->setGeometry(84, 288, 638, 150);
  body->setPlainText(QStringLiteral("这是一个测试信件."));

  ui::newLabel(this, "附加档案:", 14, 446, 70);
  attachmentList = new QListWidget(this);
  attachmentList->setObjectName(QStringLiteral("attachmentList"));
  attachmentList->setGeometry(84, 446, 508, 60);
  addAttachmentButton = ui::newButton(this, "addAttachmentButton", "加入附加档案", {600, 444, 122, buttonHeight});
  deleteAttachmentButton = ui::newButton(this, "deleteAttachmentButton", "删除附加档案", {600, 476, 122, buttonHeight});

  html = new QCheckBox(QStringLiteral("HTML 内容"), this);
  html->setObjectName(QStringLiteral("html"));
  html->setGeometry(84, 516, 120, ui::lineHeight);
  sendButton = ui::newButton(this, "sendButton", "寄出", {310, 514, 96, buttonHeight});
  stopButton = ui::newButton(this, "stopButton", "停止", {414, 514, 96, buttonHeight}, "停止传送");
  stopButton->setEnabled(false);
  exitButton = ui::newButton(this, "exitButton", "退出", {518, 514, 96, buttonHeight}, "取消更改");
  helpButton = ui::newButton(this, "helpButton", "说明", {622, 514, 96, buttonHeight});
  helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  addAction(helpAction);

  progress = new QProgressBar(this);
  progress->setObjectName(QStringLiteral("progress"));
  progress->setGeometry(8, 556, 714, 24);
  // Progress is shown in percent and stays hidden until a run.
  progress->setRange(0, 100);
  progress->hide();

  // The grid starts with one row, so recipients added by addRecipient start at row 1.
  grid = new QTableWidget(1, 3, this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->hide();
}

// ---- settings ----

void TEmailForm::loadSetup() {
  MailSetup setup;
  // When no row can be read, the read is committed and the version is reset, and the controls'
  // defaults are saved as the first row.
  if (!readMailSetup(database_, setup, setupVersion_)) {
    database_.commit();
    setupVersion_ = 0;
    // The first window ever: the row starts from the window's defaults.
    if (saveMailSetup(database_, currentSetup(), setupVersion_) != RowWrite::Written) {
      showMessage(QStringLiteral("无法储存电邮设定."), this);
    }
    return;
  }
  database_.commit();
  smtpServer->setText(toUi(setup.smtpServer));
  port->setText(QString::number(storedNumber(setup.port)));
  delay->setText(QString::number(storedNumber(setup.delay)));
  username->setText(toUi(setup.username));
  password->setText(toUi(setup.password));
  mailFrom->setText(toUi(setup.sender));
  subject->setText(toUi(setup.subject));
  greetingHead->setText(toUi(setup.greetingHead));
  greetingTail->setText(toUi(setup.greetingTail));
  body->setPlainText(toUi(setup.body));
  html->setChecked(setup.html);
  dns->setText(toUi(setup.dns));
  setAttachments(setup.attachment);
  // The certificate state is cleared first, so a reload does not keep a fingerprint seen before.
  seenCertificate_.clear();
  certificate->clear();
  acceptCertificate->setChecked(false);
  acceptCertificate->setEnabled(false);
  if (!setup.certificate.empty()) {
    showCertificate(setup.certificate);
    // A stored fingerprint counts as already accepted.
    acceptCertificate->setChecked(true);
  }
}

MailSetup TEmailForm::currentSetup() const {
  MailSetup setup;
  int number = 0;
  setup.smtpServer = fromUi(smtpServer->text());
  // Text that does not parse falls back to 25 and 0, so "abc" in port stores 25; ranges are
  // checked only by readNumbers.
  setup.port = storableNumber(parseNumber(port->text(), number) ? number : 25);
  setup.delay = storableNumber(parseNumber(delay->text(), number) ? number : 0);
  setup.username = fromUi(username->text());
  setup.password = fromUi(password->text());
  setup.sender = fromUi(mailFrom->text());
  setup.subject = fromUi(subject->text());
  setup.greetingHead = fromUi(greetingHead->text());
  setup.greetingTail = fromUi(greetingTail->text());
  setup.body = fromUi(body->toPlainText());
  setup.html = html->isChecked();
  setup.attachment = attachmentLines();
  setup.dns = fromUi(dns->text());
  // The fingerprint is stored only while the box is ticked; unticking drops it on the next save.
  setup.certificate = acceptCertificate->isChecked() ? seenCertificate_ : std::string();
  return setup;
}

void TEmailForm::showCertificate(const std::string& fingerprint) {
  seenCertificate_ = fingerprint;
  // The fingerprint is kept in seenCertificate_ so that currentSetup can store it when accepted.
  certificate->setText(QStringLiteral("SHA-256: ") + QString::fromStdString(fingerprint));
  acceptCertificate->setEnabled(true);
}

bool TEmailForm::commitOrTell(bool written) {
  // A refused commit is rolled back and reported just like a refused write.
  if (written && database_.commit()) return true;
  database_.rollback();
  showMessage(QStringLiteral("无法储存电邮设定."), this);
  return false;
}

bool TEmailForm::readNumbers(int& portNumber, int& pauseMs) {
  // The port must be 1 to 65535 and the pause 0 to 65535 ms; the wrong field gets the focus with
  // its text selected for correction.
  if (!parseNumber(port->text(), portNumber) || portNumber < 1 || portNumber > 65535) {
    showMessage(QStringLiteral("Port 必须是 1 至 65535 的整数."), this);
    port->setFocus();
    port->selectAll();
    return false;
  }
  if (!parseNumber(delay->text(), pauseMs) || pauseMs < 0 || pauseMs > 65535) {
    showMessage(QStringLiteral("传送停顿必须是 0 至 65535 的整数 (千份之一秒)."), this);
    delay->setFocus();
    delay->selectAll();
    return false;
  }
  return true;
}

// Validates the numbers, then saves with the version read; true lets the dialog close.
bool TEmailForm::FormClose() {
  int portNumber = 0, pauseMs = 0;
  if (!readNumbers(portNumber, pauseMs)) return false;
  switch (saveMailSetup(database_, currentSetup(), setupVersion_)) {
    case RowWrite::Written:
      return true;
    case RowWrite::ChangedElsewhere:
      // Nothing was written: the window shows the settings as stored now.
      showMessage(QStringLiteral("资料已被其他用户更改, 请重新读取."), this);
      // Reloading also refreshes setupVersion_, so the next close can write over the row as now
      // stored.
      loadSetup();
      return false;
    case RowWrite::Failed:
      break;
  }
  // A failed write is rolled back and the user is told; the dialog stays open.
  return commitOrTell(false);
}

void TEmailForm::done(int result) {
  // While a run is sending, closing is ignored until the run ends.
  if (sending_) return;  // the run ends first (the stop button)
  if (!FormClose()) return;
  // The dialog closes only after the settings were saved.
  QDialog::done(result);
}

// done() rather than close(): a dialog closed while hidden (driven by a
// test) would skip its closing step.
void TEmailForm::exitButtonClick() { done(QDialog::Accepted); }

void TEmailForm::helpActionExecute() {
  // The help page is looked up under the database's root path.
  ui::showHelp(database_.rootPath(), QStringLiteral("email.htm"), this);
}

// ---- attachments ----

void TEmailForm::setAttachments(const std::string& lines) {
  attachmentList->clear();
  for (const QString& path : splitAttachmentLines(toUi(lines))) attachmentList->addItem(path);
  // The first row is selected, so delete always has a current item when the list is not empty.
  if (attachmentList->count() > 0) attachmentList->setCurrentRow(0);
}

std::string TEmailForm::attachmentLines() const {
  QStringList paths;
  for (int row = 0; row < attachmentList->count(); ++row) paths << attachmentList->item(row)->text();
  return fromUi(joinAttachmentLines(paths));
}

void TEmailForm::addAttachmentButtonClick() {
  QString path = platform::openFileName(this, QStringLiteral("加入附加档案"), QString());
  if (path.isEmpty()) return;
  attachmentList->addItem(path);
  // After an add the selection returns to the first row, not the added one.
  attachmentList->setCurrentRow(0);
}

void TEmailForm::deleteAttachmentButtonClick() {
  QListWidgetItem* item = attachmentList->currentItem();
  if (!item) return;
  // StartOn::No makes No the answer chosen at first.
  if (!askYesNo(QStringLiteral("删除档案'") + item->text() + QStringLiteral("'吗?"), this, StartOn::No)) return;
  // takeItem removes the item from the list, and delete frees it.
  delete attachmentList->takeItem(attachmentList->row(item));
  if (attachmentList->count() > 0) attachmentList->setCurrentRow(0);
}

// ---- recipients ----

void TEmailForm::setRecipient(const QString& line, const QString& name) {
  mailTo->setText(line);
  attention->setText(name);
}

void TEmailForm::addRecipient(const std::string& address, const std::string& name,
                              const std::string& rowId) {
  // The current row count is the next free row, so each recipient is appended.
  const int row = grid->rowCount();
  grid->setRowCount(row + 1);
  grid->setItem(row, 0, new QTableWidgetItem(toUi(address)));
  grid->setItem(row, 1, new QTableWidgetItem(toUi(name)));
  grid->setItem(row, 2, new QTableWidgetItem(toUi(rowId)));
}

std::vector<std::string> TEmailForm::sentRowIds() const {
  std::vector<std::string> ids;
  // sentRows_ holds indexes that start at 0, one less than the grid row: index 0 reads row 1, the
  // first recipient added, and column 2 holds its row id.
  for (int index : sentRows_) ids.push_back(fromUi(grid->item(index + 1, 2)->text()));
  return ids;
}
