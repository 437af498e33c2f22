// The e-mail window's templates ("预设"): choosing one loads its message
// fields; adding, deleting and saving into one write its Mail row at once.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "mailing/email_form.h"
#include "mailing/mail_templates.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

using platform::fromUi;
using platform::toUi;

void TEmailForm::fillTemplateList() {
  mailSetting->clear();
  for (const std::string& name : mailTemplateNames(database_)) mailSetting->addItem(toUi(name));
  mailSetting->setCurrentIndex(-1);
  database_.commit();  // ends the read; nothing was changed
}

void TEmailForm::loadTemplate(const Mail& mail) {
  subject->setText(toUi(mail.subject));
  greetingHead->setText(toUi(mail.greetingHead));
  greetingTail->setText(toUi(mail.greetingTail));
  body->setPlainText(toUi(mail.body));
  html->setChecked(mail.html);
  setAttachments(mail.attachment);
}

// The window's message fields as a template of that name.
Mail TEmailForm::currentTemplate(const std::string& name) const {
  Mail mail;
  mail.name = name;
  mail.subject = fromUi(subject->text());
  mail.greetingHead = fromUi(greetingHead->text());
  mail.greetingTail = fromUi(greetingTail->text());
  mail.body = fromUi(body->toPlainText());
  mail.html = html->isChecked();
  mail.attachment = attachmentLines();
  return mail;
}

void TEmailForm::mailSettingChange() {
  const int position = mailSetting->currentIndex();
  if (position < 0) return;
  Mail mail;
  const bool found = readMailTemplate(database_, position, mail);
  database_.commit();
  if (found) loadTemplate(mail);
}

void TEmailForm::addTemplateButtonClick() {
  QString name;
  if (!inputText(QStringLiteral("输入预设名称:"), name, this, false)) return;
  if (!commitOrTell(insertMailTemplate(database_, currentTemplate(fromUi(name))))) return;
  mailSetting->addItem(name);
  mailSetting->setCurrentIndex(mailSetting->count() - 1);
  mailSettingChange();
}

void TEmailForm::deleteTemplateButtonClick() {
  const int position = mailSetting->currentIndex();
  if (position < 0) return;
  const QString question =
      QStringLiteral("删除设定'") + mailSetting->itemText(position) + QStringLiteral("'吗?");
  if (!askYesNo(question, this, StartOn::No)) return;
  if (!commitOrTell(removeMailTemplate(database_, position))) return;
  mailSetting->removeItem(position);
  mailSetting->setCurrentIndex(-1);
}

void TEmailForm::saveTemplateButtonClick() {
  const int position = mailSetting->currentIndex();
  if (position < 0) return;
  QString name = mailSetting->itemText(position);
  const QString question =
      QStringLiteral("储存以上设定在 '") + name + QStringLiteral("' 吗?");
  if (!askYesNo(question, this, StartOn::No)) return;
  if (!inputText(QStringLiteral("输入预设名称:"), name, this, false)) return;
  if (!commitOrTell(updateMailTemplate(database_, position, currentTemplate(fromUi(name))))) {
    return;
  }
  mailSetting->setItemText(position, name);
  mailSetting->setCurrentIndex(position);
  mailSettingChange();
}
