// "电邮": the window that writes an e-mail and sends it to one customer or
// to many. It keeps the server settings and the last message in the single
// MailSetup row (read when it opens, written when it closes) and named
// message templates in Mail rows. The caller fills the recipient: the line
// and name for one recipient, or the recipient table for many.
#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "mailing/mail_run.h"
#include "mailing/mail_templates.h"
#include "store/records.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class vortlDatabase;

class TEmailForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEmailForm(vortlDatabase& database, QWidget* owner = nullptr);
  ~TEmailForm() override;

  // ---- server settings ----
  QLineEdit* smtpServer;
  QLineEdit* port;
  QLineEdit* username;
  QLineEdit* password;
  QLineEdit* delay;
  QLineEdit* dns;
  QCheckBox* acceptCertificate;  // trust the server certificate shown beside it
  QLabel* certificate;           // its SHA-256 fingerprint
  // ---- templates ----
  QComboBox* mailSetting;
  QPushButton* addTemplateButton;
  QPushButton* deleteTemplateButton;
  QPushButton* saveTemplateButton;
  // ---- the message ----
  QLineEdit* mailFrom;
  QLineEdit* mailTo;
  QLineEdit* greetingHead;
  QLineEdit* attention;
  QLineEdit* greetingTail;
  QLineEdit* subject;
  QPlainTextEdit* body;
  QListWidget* attachmentList;
  QPushButton* addAttachmentButton;
  QPushButton* deleteAttachmentButton;
  QCheckBox* html;
  QPushButton* sendButton;
  QPushButton* stopButton;
  QPushButton* exitButton;
  QPushButton* helpButton;
  QAction* helpAction;  // F1
  QProgressBar* progress;
  // Hidden recipient table: row 0 unused; rows 1.. hold the address
  // ("person <email>"), the greeting name and the customer's row identifier.
  QTableWidget* grid;

  // ---- recipients, set by the caller before showing ----
  void setRecipient(const QString& line, const QString& name);
  void addRecipient(const std::string& address, const std::string& name,
                    const std::string& rowId);
  // The row identifiers (column 2) of the rows sent to, in table order.
  std::vector<std::string> sentRowIds() const;
  // A one-recipient send was accepted by a server.
  bool sent() const { return sent_; }

  // ---- handlers ----
  void mailSettingChange();
  void addTemplateButtonClick();
  void deleteTemplateButtonClick();
  void saveTemplateButtonClick();
  void addAttachmentButtonClick();
  void deleteAttachmentButtonClick();
  // Sends and returns when the run is over; the window keeps serving its
  // events meanwhile. Closes the window when everything was sent.
  bool sendButtonClick();
  // Ends a run in whatever phase it is; a message on its way is given a
  // moment to be taken.
  void stopButtonClick();
  void exitButtonClick();
  void helpActionExecute();
  // Writes every field into the MailSetup row; false (after telling the
  // user) when the port or the pause is not a valid number, or when
  // another workstation changed the row since the window read it (the
  // window then shows the row as stored now).
  bool FormClose();
  bool sending() const { return sending_; }

  // The exchangers' SMTP port and the wait before each reconnection:
  // fixed for the product, shorter for tests against loopback servers.
  int directPort = 25;
  int reconnectWaitMs = 3000;

  void done(int result) override;

 signals:
  void rowSent(int index);
  void runProgress(int index, int total);

 private:
  void buildServerGroup();
  void buildMessageControls();
  void loadSetup();
  MailSetup currentSetup() const;
  void showCertificate(const std::string& fingerprint);
  // Commits what was written; otherwise rolls back and tells the user.
  bool commitOrTell(bool written = true);
  void fillTemplateList();
  // The list as stored now, with the template of `chosen` chosen and
  // loaded when it is still there.
  void showStoredTemplates(db_oid chosen);
  // True when written; otherwise tells the user and, when another
  // workstation changed the templates, shows them as stored now.
  bool templateWritten(RowWrite result, db_oid chosen);
  void loadTemplate(const Mail& mail);
  Mail currentTemplate(const std::string& name) const;
  void setAttachments(const std::string& lines);
  std::string attachmentLines() const;
  bool readNumbers(int& portNumber, int& pauseMs);
  bool checkAttachments();
  MailJob buildJob(int portNumber, int pauseMs) const;
  void showProgress(int index, int total);
  void blankRow(int index);
  void showRunResult(const MailRunResult& result);

  vortlDatabase& database_;
  std::atomic<bool> stopRequested_{false};
  bool sending_ = false;
  bool sent_ = false;
  std::vector<ListedTemplate> templates_;  // as `mailSetting` lists them
  std::int64_t setupVersion_ = 0;  // of the MailSetup row as shown
  std::string seenCertificate_;  // fingerprint shown in `certificate`
  std::vector<int> sentRows_;    // recipient rows (0-based, after row 0) sent to
};
