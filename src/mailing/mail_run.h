// One press of the e-mail window's send button, apart from the window: the
// message is built once, then sent to the one recipient or to each
// recipient row in turn, through the configured server or directly to the
// mail exchangers of each recipient's domain. The run reports through
// MailRunEvents and can be driven from any thread: it touches no window
// and no database, only the network and the send log.
#pragma once

#include <string>
#include <vector>

// A row of the recipient table: the address ("person <email>"), blank once
// a message to it was accepted, and the name in its greeting line.
struct MailRecipient {
  std::string address;
  std::string name;
};

// Everything a run needs, as narrow text.
struct MailJob {
  // Server settings; a blank server means direct delivery.
  std::string server;
  int port = 25;
  std::string user, password;
  int pauseMs = 0;  // after each message sent through the server to one of many
  std::string dns;  // DNS server for direct delivery; blank for the system's
  std::string acceptedCertificate;  // SHA-256 fingerprint the user accepted

  // The message.
  std::string sender, subject, greetingHead, greetingTail, body;
  bool html = false;
  std::vector<std::string> attachments;

  // One recipient (`many` false) or the recipient rows.
  bool many = false;
  std::string recipientLine, attention;
  std::vector<MailRecipient> rows;

  // Where the mail log goes; empty for none.
  std::string logPath;
  // The exchangers' SMTP port, and the pause before each reconnection.
  int directPort = 25;
  int reconnectWaitMs = 3000;
};

// What a run tells while it goes. Called on the thread of the run.
class MailRunEvents {
 public:
  virtual ~MailRunEvents() = default;
  // Before the row at `index` (0-based) of `total` rows is tried.
  virtual void progress(int index, int total) { (void)index, (void)total; }
  // The message to the row was accepted; its address is to be blanked.
  virtual void rowSent(int index) { (void)index; }
  // A message for the user (narrow text), in the order of the run; the run
  // waits until it returns.
  virtual void tell(const std::string& message) { (void)message; }
  // Asked often, from every phase (lookups, connecting, sending, pauses):
  // true ends the run within a second; a message the server already took
  // still counts as sent.
  virtual bool stopRequested() { return false; }
};

struct MailRunResult {
  bool ok = false;  // every recipient was sent to; the window may close
  int sent = 0;
  int skipped = 0;  // rows tried and given up, left for a second press
  bool stopped = false;
  // The fingerprint of a server certificate that did not verify, when that
  // was why the connection failed; empty otherwise.
  std::string untrustedCertificate;
};

MailRunResult runMail(const MailJob& job, MailRunEvents& events);
