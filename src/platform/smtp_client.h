// SMTP client on libcurl: one server, an optional account, a connection that
// is opened once, carries several messages and is closed.
//
// How the connection maps onto libcurl. libcurl has no SMTP "connect" call:
// every transfer opens a connection or reuses the one kept from the
// previous transfer. So this class owns one easy handle, run by a multi
// handle of its own that keeps the connection, for the life of a
// connection:
//   connect(timeout)  a transfer that only greets the server: TCP connect,
//                     server greeting, EHLO, STARTTLS when offered, AUTH
//                     LOGIN or PLAIN when a user name is set, then NOOP.
//                     The whole of it must finish within the timeout, so a
//                     server that accepts the connection but never answers
//                     ends the attempt in time. On success the session is
//                     kept open.
//   connected()       a handle holds an open session.
//   send(message)     MAIL FROM, RCPT TO, DATA on the kept session (libcurl
//                     opens a fresh one, under the last connect timeout, if
//                     the server dropped it meanwhile). A send that fails
//                     on the wire closes the session, whose state after an
//                     error is unknown; a message that cannot be built (a
//                     missing attachment) fails before that and keeps it.
//   disconnect()      QUIT and close, by releasing the handles.
// Transfers are driven here in steps of at most kStopCheckMs, asking the
// stop check between steps, so a user's stop ends any phase at once. The
// one wait libcurl makes on its own, for the server's answer to the end of
// a message, asks the stop check through the progress callback, about once
// a second; there a stop is taken only while no answer is waiting to be
// read, so that a message the server took is never reported as stopped.
// A stopped session is dropped without QUIT: the server may be too busy
// to answer it.
//
// Failures carry their kind (MailStatus::Reason): while connecting, any
// fault of the connection or the greeting is Connection; a refused login
// is LoginRefused, a server offering neither LOGIN nor PLAIN NoLoginMethod;
// while sending, an answer 4xx is Temporary and 5xx Permanent. Messages
// quote the server's last answer.
//
// The sending window's order of calls, on this class and mail_retry.h:
//   through a server     setServer(host, port); setAccount(user, password);
//                        connectWithAttempts(client, 11, 5000) — each attempt
//                        connects only when !connected(), and a refused
//                        login ends the attempts;
//                        one recipient: send(message); disconnect();
//                        many: send each; after a failed send
//                        reconnectAfterFailure(client, wait) — disconnect,
//                        then 9 attempts, attempt k waiting 3000 ms and
//                        connecting with k × 5000 ms; disconnect at the end.
//   direct delivery      MxResolver::lookup(mailDomain(address)); then per
//                        recipient setServer(exchanger, 25), connect(5000)
//                        when not connected, send, disconnect.
// Changing the server or the account closes an open connection, so a
// session never carries mail to a host or account it was not opened for.
//
// Authentication: AUTH LOGIN, or AUTH PLAIN when the server offers only
// that, when the user name, trimmed, is not blank; none otherwise. A
// server that offers AUTH with neither is not logged in to (NoLoginMethod);
// one that offers no AUTH at all gets the mail without a login, and a
// failure then says so. Both
// carry the same password in the same encoding, so they are allowed alike.
// TLS: STARTTLS whenever the server offers it, before any password is
// sent; a server that offers it and then fails the handshake gets no
// password. With an account the server's certificate is verified (the
// system's trusted roots, or setTrustedCertificates); without one TLS is
// opportunistic, encrypting without verifying, since there is nothing to
// protect that plain text would not expose anyway.
#pragma once

#include "platform/mail_message.h"
#include "platform/mail_status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class SmtpClient {
 public:
  static constexpr int kDefaultPort = 25;
  static constexpr int kDefaultResponseSeconds = 60;
  static constexpr int kStopCheckMs = 100;

  SmtpClient();
  ~SmtpClient();  // disconnects
  SmtpClient(const SmtpClient&) = delete;
  SmtpClient& operator=(const SmtpClient&) = delete;

  // Host name or IP address (narrow text) and port.
  void setServer(const std::string& host, int port = kDefaultPort);
  // A user name that is blank once trimmed means no authentication.
  void setAccount(const std::string& user, const std::string& password);
  // A PEM file of certificates to trust instead of the system's roots.
  void setTrustedCertificates(const std::string& pemPath);
  // How long a sending server may stay silent before the send fails.
  void setResponseTimeout(int seconds);
  // Trusts one server certificate that does not verify (an office server
  // with a certificate of its own), named by the SHA-256 fingerprint that
  // untrustedCertificate() gave. Any other certificate is verified as
  // usual, so a changed certificate is refused again. Empty for none.
  void setAcceptedCertificate(const std::string& fingerprint);
  // Asked while a transfer runs: true ends it as Stopped. Empty for none.
  void setStopCheck(std::function<bool()> check) { stopCheck_ = std::move(check); }
  // After a connect or send that failed because the server's certificate
  // did not verify: its SHA-256 fingerprint ("AB:12:..."); empty otherwise.
  const std::string& untrustedCertificate() const { return untrusted_; }

  // What the server said, learnt from libcurl's protocol trace.
  struct Conversation {
    std::string refusal;      // the server's last answer 4xx or 5xx, for messages
    std::string offeredAuth;  // the AUTH mechanisms of the last EHLO answer
    bool authOffered = false; // the last EHLO answer had an AUTH line
    bool ehloSent = false;    // the server was asked what it offers
  };

  // What the TLS handshake checks and learns; used by its callback.
  struct CertificateCheck {
    std::string host;       // UTF-8, the name the certificate must carry
    std::string accepted;   // fingerprint trusted without verification
    std::string presented;  // fingerprint of the last certificate seen
  };

  const std::string& host() const { return host_; }
  int port() const { return port_; }
  bool authenticates() const;

  // Opens and greets the session, within timeoutMs in all. Connecting while
  // connected closes the old session first.
  MailStatus connect(int timeoutMs);
  bool connected() const { return handle_ != nullptr; }
  // Sends the message to its recipients on the open session. Renders it
  // first (reading the attachments), so a missing file fails before any
  // byte goes to the server and leaves the session open.
  MailStatus send(const MailMessage& message);
  void disconnect();

 private:
  void applyCommonOptions();
  std::string url() const;
  // Runs the transfer set up on the handle, stoppable (see above).
  int perform();
  // libcurl's progress callback: asks the stop check during libcurl's own waits.
  static int progress(void* client, std::int64_t, std::int64_t, std::int64_t, std::int64_t);
  // Opens the handles and greets the server with the login method login_.
  int greet(int timeoutMs);
  MailStatus failure(int code, const std::string& doing, bool sending) const;
  std::string loginFailure(long reply, MailStatus::Reason& reason) const;

  void* handle_ = nullptr;  // CURL*, owned while connected
  void* multi_ = nullptr;   // CURLM*, keeps the connection between transfers
  std::function<bool()> stopCheck_;
  std::string login_ = "AUTH=LOGIN";  // libcurl's login option for this session
  std::vector<int> sockets_;           // the open sockets of the session
  Conversation conversation_;
  std::string host_;
  int port_ = kDefaultPort;
  std::string user_;      // UTF-8
  std::string password_;  // UTF-8
  std::string trustedCertificates_;
  int responseSeconds_ = kDefaultResponseSeconds;
  int connectTimeoutMs_ = 5000;
  CertificateCheck check_;
  std::string untrusted_;
  char errorText_[256] = {};
};

}  // namespace platform
