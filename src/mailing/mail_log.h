// The send log: one line per recipient tried, appended to mail.log in the
// data folder, so that the user can see afterwards who got the mail and
// why someone did not. Lines are UTF-8: time, address, then "已传送"
// (accepted) or the reason it was not.
#pragma once

#include <QtGlobal>
#include <string>
#include <utility>

class MailLog {
 public:
  // A log that would grow past this size is moved aside first.
  static constexpr qint64 kLimitBytes = 1000000;
  // How many moved-aside logs are kept (mail.log.1 the newest).
  static constexpr int kKeptLogs = 3;

  // An empty path keeps no log.
  explicit MailLog(std::string path) : path_(std::move(path)) {}

  // Address and reason in narrow text; an empty reason means accepted.
  void record(const std::string& address, const std::string& reason = std::string()) const;

 private:
  std::string path_;
};
