// The outcome of a mail operation: success, or a failure with a message
// that says what went wrong and with what (a host, a file, an address),
// and the kind of failure, which decides what the caller does next: try
// another exchanger, try again later, give the recipient up, or stop.
// Messages are narrow text (GB18030) like every other string of the
// program, so a window can show them through toUi.
#pragma once

#include <string>
#include <utility>

namespace platform {

class MailStatus {
 public:
  enum class Reason {
    None,           // success
    Local,          // nothing reached a server: a setting, a file, an address
    Connection,     // no session: refused, unreachable, silent, dropped
    Temporary,      // the server answered 4xx: later, or another server, may take it
    Permanent,      // the server answered 5xx: final for this message
    LoginRefused,   // the server refused the user name or password
    NoLoginMethod,  // the server offers no login method the client can use
    Stopped,        // the user stopped it
  };

  static MailStatus success() { return MailStatus(Reason::None, std::string()); }
  static MailStatus failure(std::string message) {
    return MailStatus(Reason::Local, std::move(message));
  }
  static MailStatus failure(Reason reason, std::string message) {
    return MailStatus(reason, std::move(message));
  }

  bool ok() const { return reason_ == Reason::None; }
  Reason reason() const { return reason_; }
  const std::string& message() const { return message_; }
  // Trying to connect again cannot help: the login would be refused
  // again (and a refused password must not be sent again), or the user
  // stopped.
  bool endsAttempts() const {
    return reason_ == Reason::LoginRefused || reason_ == Reason::NoLoginMethod ||
           reason_ == Reason::Stopped;
  }

 private:
  MailStatus(Reason reason, std::string message)
      : reason_(reason), message_(std::move(message)) {}

  Reason reason_;
  std::string message_;
};

}  // namespace platform
