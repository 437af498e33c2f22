// Finds the mail exchangers of a domain for direct delivery: an MX query,
// built on c-ares, to the system's resolver or to a chosen DNS server. The
// exchangers come back sorted by preference, lowest first (equal ones in the
// order of the answer), which is the order a mail server tries them in.
//
// The sending window resolves the domain of each recipient
// (mailDomain in mail_address.h), then connects an SmtpClient to the
// exchangers in this order on port 25. An answer that is not `found()` is
// the window's "cannot find the domain" case, whatever the reason; the
// message says which reason it was.
#pragma once

#include "platform/mail_status.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct MailExchanger {
  std::string host;  // narrow text, as any other string of the program
  int preference = 0;
};

struct MxAnswer {
  enum class Outcome { Found, NoRecords, NoSuchDomain, TimedOut, Failed, Stopped };
  Outcome outcome = Outcome::Failed;
  std::vector<MailExchanger> exchangers;  // sorted; non-empty when found
  std::string message;                    // narrow; empty when found
  bool found() const { return outcome == Outcome::Found; }
};

class MxResolver {
 public:
  static constexpr int kDefaultTimeoutMs = 3000;
  static constexpr int kDefaultPort = 53;

  // The DNS server as "host", "host:port", "[IPv6]:port" or a bare IPv6
  // address (narrow text); port 53 when none is given. A blank text goes
  // back to the system's resolver. A host name is resolved here, once.
  MailStatus setServer(const std::string& text);
  // How long one server may take to answer.
  void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
  // Asked at least every kStopCheckMs while waiting for an answer: true
  // ends the lookup as Stopped. Empty for none.
  static constexpr int kStopCheckMs = 100;
  void setStopCheck(std::function<bool()> check) { stopCheck_ = std::move(check); }

  // Asks for the MX records of the domain (narrow text). Each call stands
  // alone: nothing of an earlier answer carries over. Returns within the
  // timeout for each server asked, with a safety bound on top.
  MxAnswer lookup(const std::string& domain) const;

 private:
  std::string servers_;  // c-ares "address:port" form; empty for the system's
  int timeoutMs_ = kDefaultTimeoutMs;
  std::function<bool()> stopCheck_;
};

}  // namespace platform
