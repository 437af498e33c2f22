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
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/stored_text.h"
#include "ui/window_placement.h"

using platform::fromUi;
using platform::toUi;

namespace {

constexpr int rowHeight = 24;

QLabel* newLabel(QWidget* parent, const char* text, int x, int y, int width) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(x, y, width, rowHeight);
  return label;
}

QLineEdit* newEdit(QWidget* parent, const char* name, int x, int y, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  ui::keepWholeText(*edit);
  edit->setGeometry(x, y, width, rowHeight);
  return edit;
}

QPushButton* newButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                       int x, int y, int width) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  button->setGeometry(x, y, width, rowHeight + 4);
  if (hint) {
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
  }
  return button;
}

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

  loadSetup();
  fillTemplateList();
}

TEmailForm::~TEmailForm() = default;

void TEmailForm::buildServerGroup() {
  auto* group = new QGroupBox(QStringLiteral("伺服器设定"), this);
  group->setObjectName(QStringLiteral("serverGroup"));
  group->setGeometry(8, 6, 714, 118);
  newLabel(group, "SMTP 外寄伺服器: ", 10, 22, 124);
  smtpServer = newEdit(group, "smtpServer", 134, 22, 240);
  newLabel(group, "Port:", 384, 22, 40);
  port = newEdit(group, "port", 424, 22, 60);
  port->setText(QStringLiteral("25"));
  newLabel(group, "帐户名称:", 494, 22, 72);
  username = newEdit(group, "username", 566, 22, 138);

  newLabel(group, "密码:", 10, 54, 44);
  password = newEdit(group, "password", 54, 54, 150);
  password->setEchoMode(QLineEdit::Password);
  password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  newLabel(group, "传送停顿秒钟:", 214, 54, 100);
  delay = newEdit(group, "delay", 314, 54, 56);
  delay->setText(QStringLiteral("0"));
  newLabel(group, "千份之一秒", 374, 54, 80);
  newLabel(group, "直接传送DNS伺服器:", 456, 54, 140);
  dns = newEdit(group, "dns", 596, 54, 108);

  acceptCertificate = new QCheckBox(QStringLiteral("接受此伺服器证书"), group);
  acceptCertificate->setObjectName(QStringLiteral("acceptCertificate"));
  acceptCertificate->setGeometry(10, 86, 150, rowHeight);
  acceptCertificate->setEnabled(false);
  acceptCertificate->setToolTip(
      QStringLiteral("伺服器的证书无法验证时 (例如办公室自设的伺服器), 接受这一张证书"));
  certificate = newLabel(group, "", 164, 86, 540);
  certificate->setObjectName(QStringLiteral("certificate"));
  certificate->setStyleSheet(QStringLiteral("color: gray"));
  certificate->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void TEmailForm::buildMessageControls() {
  newLabel(this, "预设:", 14, 134, 60);
  mailSetting = new QComboBox(this);
  mailSetting->setObjectName(QStringLiteral("mailSetting"));
  mailSetting->setEditable(false);
  mailSetting->setGeometry(84, 134, 380, rowHeight + 2);
  addTemplateButton = newButton(this, "addTemplateButton", "加入", "加入新预设", 474, 132, 80);
  deleteTemplateButton = newButton(this, "deleteTemplateButton", "删除", "删除预设", 558, 132, 80);
  saveTemplateButton = newButton(this, "saveTemplateButton", "更改", "更改预设", 642, 132, 80);

  newLabel(this, "寄件者:", 14, 168, 70);
  mailFrom = newEdit(this, "mailFrom", 84, 168, 638);
  mailFrom->setText(QStringLiteral("请输入你的电邮"));
  newLabel(this, "收件者:", 14, 198, 70);
  mailTo = newEdit(this, "mailTo", 84, 198, 638);
  newLabel(this, "台头:", 14, 228, 70);
  greetingHead = newEdit(this, "greetingHead", 84, 228, 140);
  greetingHead->setText(QStringLiteral("亲爱的"));
  attention = newEdit(this, "attention", 230, 228, 200);
  greetingTail = newEdit(this, "greetingTail", 436, 228, 140);
  greetingTail->setText(QStringLiteral("你好,"));
  newLabel(this, "主旨:", 14, 258, 70);
  subject = newEdit(this, "subject", 84, 258, 638);
  subject->setText(QStringLiteral("这是主旨"));
  newLabel(this, "内容:", 14, 288, 70);
  body = new QPlainTextEdit(this);
  body->setObjectName(QStringLiteral("body"));
  body->setGeometry(84, 288, 638, 150);
  body->setPlainText(QStringLiteral("这是一个测试信件."));

  newLabel(this, "附加档案:", 14, 446, 70);
  attachmentList = new QListWidget(this);
  attachmentList->setObjectName(QStringLiteral("attachmentList"));
  attachmentList->setGeometry(84, 446, 508, 60);
  addAttachmentButton = newButton(this, "addAttachmentButton", "加入附加档案", nullptr, 600, 444,
                                  122);
  deleteAttachmentButton = newButton(this, "deleteAttachmentButton", "删除附加档案", nullptr, 600,
                                     476, 122);

  html = new QCheckBox(QStringLiteral("HTML 内容"), this);
  html->setObjectName(QStringLiteral("html"));
  html->setGeometry(84, 516, 120, rowHeight);
  sendButton = newButton(this, "sendButton", "寄出", nullptr, 310, 514, 96);
  stopButton = newButton(this, "stopButton", "停止", "停止传送", 414, 514, 96);
  stopButton->setEnabled(false);
  exitButton = newButton(this, "exitButton", "退出", "取消更改", 518, 514, 96);
  helpButton = newButton(this, "helpButton", "说明", nullptr, 622, 514, 96);
  helpAction = new QAction(this);
  helpAction->setShortcut(Qt::Key_F1);
  addAction(helpAction);

  progress = new QProgressBar(this);
  progress->setObjectName(QStringLiteral("progress"));
  progress->setGeometry(8, 556, 714, 24);
  progress->setRange(0, 100);
  progress->hide();

  grid = new QTableWidget(1, 3, this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->hide();
}

// ---- settings ----

void TEmailForm::loadSetup() {
  MailSetup setup;
  if (!readMailSetup(database_, setup)) {
    commitOrTell(writeMailSetup(database_, currentSetup()));
    return;
  }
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
  if (!setup.certificate.empty()) {
    showCertificate(setup.certificate);
    acceptCertificate->setChecked(true);
  }
}

MailSetup TEmailForm::currentSetup() const {
  MailSetup setup;
  int number = 0;
  setup.smtpServer = fromUi(smtpServer->text());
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
  setup.certificate = acceptCertificate->isChecked() ? seenCertificate_ : std::string();
  return setup;
}

void TEmailForm::showCertificate(const std::string& fingerprint) {
  seenCertificate_ = fingerprint;
  certificate->setText(QStringLiteral("SHA-256: ") + QString::fromStdString(fingerprint));
  acceptCertificate->setEnabled(true);
}

bool TEmailForm::commitOrTell(bool written) {
  if (written && database_.commit()) return true;
  database_.rollback();
  showMessage(QStringLiteral("无法储存电邮设定."), this);
  return false;
}

bool TEmailForm::readNumbers(int& portNumber, int& pauseMs) {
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

bool TEmailForm::FormClose() {
  int portNumber = 0, pauseMs = 0;
  if (!readNumbers(portNumber, pauseMs)) return false;
  return commitOrTell(writeMailSetup(database_, currentSetup()));
}

void TEmailForm::done(int result) {
  if (sending_) return;  // the run ends first (the stop button)
  if (!FormClose()) return;
  QDialog::done(result);
}

// done() rather than close(): a dialog closed while hidden (driven by a
// test) would skip its closing step.
void TEmailForm::exitButtonClick() { done(QDialog::Accepted); }

void TEmailForm::helpActionExecute() {
  ui::showHelp(database_.rootPath(), QStringLiteral("email.htm"), this);
}

// ---- attachments ----

void TEmailForm::setAttachments(const std::string& lines) {
  attachmentList->clear();
  for (const QString& path : splitAttachmentLines(toUi(lines))) attachmentList->addItem(path);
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
  attachmentList->setCurrentRow(0);
}

void TEmailForm::deleteAttachmentButtonClick() {
  QListWidgetItem* item = attachmentList->currentItem();
  if (!item) return;
  if (!askYesNo(QStringLiteral("删除档案'") + item->text() + QStringLiteral("'吗?"), this)) return;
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
  const int row = grid->rowCount();
  grid->setRowCount(row + 1);
  grid->setItem(row, 0, new QTableWidgetItem(toUi(address)));
  grid->setItem(row, 1, new QTableWidgetItem(toUi(name)));
  grid->setItem(row, 2, new QTableWidgetItem(toUi(rowId)));
}

std::vector<std::string> TEmailForm::sentRowIds() const {
  std::vector<std::string> ids;
  for (int index : sentRows_) ids.push_back(fromUi(grid->item(index + 1, 2)->text()));
  return ids;
}
