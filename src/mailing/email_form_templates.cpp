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
  // Rereads every template, so positions in templates_ match the combo box entries again.
  templates_ = listMailTemplates(database_);
  database_.commit();  // ends the read; nothing was changed
  mailSetting->clear();
  for (const ListedTemplate& listed : templates_) mailSetting->addItem(toUi(listed.name));
  // Leaves nothing chosen; mailSettingChange ignores the -1 position, so the message fields keep
  // their text.
  mailSetting->setCurrentIndex(-1);
}

void TEmailForm::showStoredTemplates(db_oid chosen) {
  fillTemplateList();
  // Reloading the chosen template through mailSettingChange also refreshes its stored version for
  // the next save or delete.
  for (std::size_t i = 0; i < templates_.size(); ++i) {
    if (templates_[i].row != chosen) continue;
    mailSetting->setCurrentIndex(static_cast<int>(i));
    mailSettingChange();
  }
}

bool TEmailForm::templateWritten(RowWrite result, db_oid chosen) {
  if (result == RowWrite::Written) return true;
  // A failed write is rolled back by commitOrTell, which also tells the user.
  if (result == RowWrite::Failed) return commitOrTell(false);
  // Nothing was written: the list and the template as stored now.
  showMessage(QStringLiteral("资料已被其他用户更改, 请重新读取."), this);
  // Any other result means another workstation changed the row, so the list is reread and the same
  // template reloaded if it still exists.
  showStoredTemplates(chosen);
  return false;
}

void TEmailForm::loadTemplate(const Mail& mail) {
  // Only the message fields change; the sender, the recipient line and the attention name stay as
  // typed.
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
  // Needed because the position is -1 after the list is refilled.
  if (position < 0 || position >= static_cast<int>(templates_.size())) return;
  // A reference, so whatever readMailTemplate does to the version stays in templates_ for a later
  // update or removal.
  ListedTemplate& listed = templates_[static_cast<std::size_t>(position)];
  Mail mail;
  const bool found = readMailTemplate(database_, listed.row, mail, listed.version);
  // Ends the read even when the row is gone, leaving the fields untouched.
  database_.commit();
  if (found) loadTemplate(mail);
}

void TEmailForm::addTemplateButtonClick() {
  QString name;
  if (!inputText(QStringLiteral("输入预设名称:"), name, this, false)) return;
  const db_oid row = insertMailTemplate(database_, currentTemplate(fromUi(name)));
  // A zero row counts as not written, so commitOrTell rolls back and reports it.
  if (!commitOrTell(row != 0)) return;
  showStoredTemplates(row);
}

void TEmailForm::deleteTemplateButtonClick() {
  const int position = mailSetting->currentIndex();
  if (position < 0 || position >= static_cast<int>(templates_.size())) return;
  const QString question =
      QStringLiteral("删除设定'") + mailSetting->itemText(position) + QStringLiteral("'吗?");
  // The dialog starts on No, so pressing Enter keeps the template.
  if (!askYesNo(question, this, StartOn::No)) return;
  const ListedTemplate listed = templates_[static_cast<std::size_t>(position)];
  if (!templateWritten(removeMailTemplate(database_, listed.row, listed.version), listed.row)) return;
  showStoredTemplates(0);
}

void TEmailForm::saveTemplateButtonClick() {
  const int position = mailSetting->currentIndex();
  if (position < 0 || position >= static_cast<int>(templates_.size())) return;
  QString name = mailSetting->itemText(position);
  const QString question =
      QStringLiteral("储存以上设定在 '") + name + QStringLiteral("' 吗?");
  // First confirms overwriting the chosen template, then lets the user keep or change its name
  // before the versioned update.
  if (!askYesNo(question, this, StartOn::No)) return;
  if (!inputText(QStringLiteral("输入预设名称:"), name, this, false)) return;
  ListedTemplate& listed = templates_[static_cast<std::size_t>(position)];
  const db_oid row = listed.row;
  if (!templateWritten(updateMailTemplate(database_, row, listed.version, currentTemplate(fromUi(name))), row)) {
    return;
  }
  // Reloads the list and the saved template, so its stored version is current.
  showStoredTemplates(row);
}
