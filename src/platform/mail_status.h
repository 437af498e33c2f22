// The outcome of a mail operation: success, or a failure with a message
// that says what went wrong and with what (a host, a file, an address).
// Messages are narrow text (GB18030) like every other string of the
// program, so a window can show them through toUi.
#pragma once

#include <string>
#include <utility>

namespace platform {

class MailStatus {
 public:
  static MailStatus success() { return MailStatus(true, std::string()); }
  static MailStatus failure(std::string message) {
    return MailStatus(false, std::move(message));
  }

  bool ok() const { return ok_; }
  const std::string& message() const { return message_; }

 private:
  MailStatus(bool ok, std::string message) : ok_(ok), message_(std::move(message)) {}

  bool ok_;
  std::string message_;
};

}  // namespace platform
