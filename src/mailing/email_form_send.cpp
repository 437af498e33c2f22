// The e-mail window's send button. The run goes on a thread of its own so
// that the window keeps drawing its progress and can take the stop button;
// the handler waits for it in a local event loop and returns when it ends.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <thread>

#include "mailing/email_form.h"
#include "platform/text.h"
#include "store/vortl_database.h"
#include "ui/standard_dialogs.h"

using platform::fromUi;
using platform::toUi;

namespace {

// Hands the run's reports to the window's thread. Messages wait for the
// user, so they are shown in the order of the run.
class WindowEvents : public MailRunEvents {
 public:
  WindowEvents(TEmailForm& form, const std::atomic<bool>& stop) : form_(form), stop_(stop) {}

  void progress(int index, int total) override { emit form_.runProgress(index, total); }
  void rowSent(int index) override { emit form_.rowSent(index); }
  void tell(const std::string& message) override {
    const QString text = toUi(message);
    TEmailForm* form = &form_;
    QMetaObject::invokeMethod(
        form, [form, text] { showMessage(text, form); }, Qt::BlockingQueuedConnection);
  }
  bool stopRequested() override { return stop_; }

 private:
  TEmailForm& form_;
  const std::atomic<bool>& stop_;
};

// The busy cursor (arrow and hourglass) while a run goes on.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

bool TEmailForm::checkAttachments() {
  for (int row = 0; row < attachmentList->count(); ++row) {
    const QString path = attachmentList->item(row)->text();
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
      showMessage(QStringLiteral("找不到附加档案 ") + path, this);
      attachmentList->setCurrentRow(row);
      return false;
    }
  }
  return true;
}

MailJob TEmailForm::buildJob(int portNumber, int pauseMs) const {
  MailJob job;
  job.server = fromUi(smtpServer->text());
  job.port = portNumber;
  job.user = fromUi(username->text());
  job.password = fromUi(password->text());
  job.pauseMs = pauseMs;
  job.dns = fromUi(dns->text());
  job.acceptedCertificate = acceptCertificate->isChecked() ? seenCertificate_ : std::string();
  job.sender = fromUi(mailFrom->text());
  job.subject = fromUi(subject->text());
  job.greetingHead = fromUi(greetingHead->text());
  job.greetingTail = fromUi(greetingTail->text());
  job.body = fromUi(body->toPlainText());
  job.html = html->isChecked();
  for (int row = 0; row < attachmentList->count(); ++row) {
    job.attachments.push_back(fromUi(attachmentList->item(row)->text()));
  }
  job.many = grid->rowCount() > 1;
  job.recipientLine = fromUi(mailTo->text());
  job.attention = fromUi(attention->text());
  for (int row = 1; row < grid->rowCount(); ++row) {
    auto text = [this, row](int column) {
      QTableWidgetItem* item = grid->item(row, column);
      return item ? fromUi(item->text()) : std::string();
    };
    job.rows.push_back({text(0), text(1)});
  }
  // The data folder is the working directory, where the database file is.
  job.logPath = fromUi(QDir::currentPath() + QStringLiteral("/mail.log"));
  job.directPort = directPort;
  job.reconnectWaitMs = reconnectWaitMs;
  return job;
}

bool TEmailForm::sendButtonClick() {
  if (sending_) return false;
  if (!mailFrom->text().contains(QLatin1Char('@'))) {
    showMessage(QStringLiteral("请输入电邮."), this);
    mailFrom->selectAll();
    mailFrom->setFocus();
    return false;
  }
  int portNumber = 0, pauseMs = 0;
  if (!readNumbers(portNumber, pauseMs) || !checkAttachments()) return false;

  const MailJob job = buildJob(portNumber, pauseMs);
  BusyCursor cursor;
  sending_ = true;
  stopRequested_ = false;
  sendButton->setEnabled(false);
  exitButton->setEnabled(false);
  stopButton->setEnabled(true);  // a stop ends any phase, one recipient's send too
  if (job.many) {
    progress->setValue(0);
    progress->setFormat(QStringLiteral("0 / %1").arg(job.rows.size()));
    progress->show();
  }

  MailRunResult result;
  WindowEvents events(*this, stopRequested_);
  QEventLoop loop;
  std::thread worker([&] {
    result = runMail(job, events);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();

  progress->hide();
  stopButton->setEnabled(false);
  sendButton->setEnabled(true);
  exitButton->setEnabled(true);
  sending_ = false;
  showRunResult(result);
  if (result.ok) done(QDialog::Accepted);
  return result.ok;
}

void TEmailForm::stopButtonClick() {
  if (sending_) stopRequested_ = true;
}

void TEmailForm::showProgress(int index, int total) {
  progress->setValue((index + 1) * 100 / (total + 1));
  progress->setFormat(QStringLiteral("%1 / %2").arg(index + 1).arg(total));
}

void TEmailForm::blankRow(int index) {
  if (QTableWidgetItem* item = grid->item(index + 1, 0)) item->setText(QString());
  sentRows_.push_back(index);
}

void TEmailForm::showRunResult(const MailRunResult& result) {
  if (grid->rowCount() == 1 && result.ok) sent_ = true;
  if (!result.untrustedCertificate.empty()) showCertificate(result.untrustedCertificate);
}
