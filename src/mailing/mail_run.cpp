#include "mailing/mail_run.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "mailing/mail_log.h"
#include "platform/mail_address.h"
#include "platform/mail_message.h"
#include "platform/mail_retry.h"
#include "platform/mx_resolver.h"
#include "platform/smtp_client.h"
#include "platform/text.h"

using platform::MailMessage;
using platform::MailStatus;
using platform::SmtpClient;

namespace {

std::string zh(const char* utf8) { return platform::utf8ToNarrow(utf8); }

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool hasAt(const std::string& text) { return text.find('@') != std::string::npos; }

// The e-mail of a recipient row "person <email>": what the last angle
// brackets hold, or the whole text when there are none.
std::string rowEmail(const std::string& address) {
  std::size_t open = address.rfind('<');
  std::size_t close = address.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    return trimmed(address);
  }
  return trimmed(address.substr(open + 1, close - open - 1));
}

std::string countMessage(int sent) {
  return zh("电邮已成功传送给 ") + std::to_string(sent) + zh("人.");
}

// The closing message of a many-recipient run: how many were sent and,
// when some were given up, how many and where to read why.
std::string summary(const MailRunResult& result) {
  std::string text = countMessage(result.sent);
  if (result.skipped > 0) {
    text += "\n" + zh("未能传送给 ") + std::to_string(result.skipped) + zh("人, 原因记录在 mail.log.");
  }
  if (result.stopped) text += "\n" + zh("已停止传送.");
  return text;
}

class Run {
 public:
  Run(const MailJob& job, MailRunEvents& events) : job_(job), events_(events), log_(job.logPath) {}

  MailRunResult execute() {
    if (!buildMessage().ok()) {
      events_.tell(zh("寄件者电邮不正确: ") + job_.sender);
      return result_;
    }
    if (trimmed(job_.server).empty()) {
      job_.many ? directToMany() : directToOne();
    } else {
      job_.many ? serverToMany() : serverToOne();
    }
    return result_;
  }

  const MailRunResult& result() const { return result_; }

 private:
  // The parts every copy shares: format, attachments, sender, subject.
  MailStatus buildMessage() {
    message_.setHtml(job_.html);
    message_.setAttachments(job_.attachments);
    message_.setSubject(job_.subject);
    return message_.setSender(job_.sender);
  }

  void setBody(const std::string& name) {
    message_.setBody(job_.greetingHead + name + job_.greetingTail, job_.body);
  }

  // The same recipient's copy for a row.
  MailStatus prepareRow(const MailRecipient& row) {
    setBody(row.name);
    return message_.setRecipient(row.name, rowEmail(row.address));
  }

  // Waits in short steps so that a stop is noticed during a long pause.
  void pause(int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end && !events_.stopRequested()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(50)));
    }
  }

  std::function<bool()> stopCheck() {
    return [this] { return events_.stopRequested(); };
  }

  void configureServer(SmtpClient& client) {
    client.setServer(job_.server, job_.port);
    client.setAccount(job_.user, job_.password);
    client.setAcceptedCertificate(job_.acceptedCertificate);
    client.setStopCheck(stopCheck());
  }

  // Records a run the user stopped; true when `status` says so.
  bool stoppedBy(const MailStatus& status) {
    if (status.reason() != MailStatus::Reason::Stopped) return false;
    result_.stopped = true;
    return true;
  }

  // "无法连线." and why, when the reason is one the user can act on: the
  // login was refused, the server offers no login this program can make,
  // or the server's certificate did not verify (which one, and how to
  // accept it).
  void tellCannotConnect(const SmtpClient& client, const MailStatus& status) {
    std::string text = zh("无法连线.");
    if (status.reason() == MailStatus::Reason::LoginRefused) {
      text += "\n" + zh("伺服器拒绝了帐户名称或密码.");
    } else if (status.reason() == MailStatus::Reason::NoLoginMethod) {
      text += "\n" + zh("伺服器不提供本程式可用的登入方式 (LOGIN 或 PLAIN).");
    }
    result_.untrustedCertificate = client.untrustedCertificate();
    if (!result_.untrustedCertificate.empty()) {
      text += "\n" + zh("伺服器的证书无法验证 (SHA-256: ") + result_.untrustedCertificate +
              zh("). 如信任此伺服器, 请在伺服器设定中选 \"接受此伺服器证书\".");
    }
    events_.tell(text);
  }

  void serverToOne() {
    SmtpClient client;
    configureServer(client);
    MailStatus status = platform::connectWithAttempts(client);
    if (!status.ok()) {
      log_.record(job_.recipientLine, status.message());
      if (stoppedBy(status)) return events_.tell(zh("已停止传送."));
      return tellCannotConnect(client, status);
    }
    setBody(job_.attention);
    status = message_.setRecipients(job_.recipientLine);
    if (status.ok()) status = client.send(message_);
    log_.record(job_.recipientLine, status.message());
    if (stoppedBy(status)) return events_.tell(zh("已停止传送."));
    if (!status.ok()) return events_.tell(zh("无法传送."));
    client.disconnect();
    result_.sent = 1;
    result_.ok = true;
    events_.tell(zh("电邮已成功传送给 ") + message_.recipientList());
  }

  // Sends one row's copy. A permanent refusal is final for the row; any
  // other failure is tried once more after a reconnection. Unreachable
  // when the server cannot be reached again (or the user stopped), which
  // ends the run.
  enum class RowOutcome { Sent, Skipped, Unreachable };
  RowOutcome sendRowThroughServer(SmtpClient& client, const MailRecipient& row) {
    MailStatus status = prepareRow(row);
    if (!status.ok()) return skip(row, status);
    // A refused earlier row leaves the session closed: open it again at once.
    if (!client.connected()) {
      status = client.connect(platform::kConnectTimeoutMs);
      if (!status.ok() && (status.endsAttempts() || !reconnect(client))) {
        return unreachable(row, status);
      }
    }
    status = client.send(message_);
    if (status.ok()) return RowOutcome::Sent;
    if (status.reason() == MailStatus::Reason::Permanent) return skip(row, status);
    if (stoppedBy(status) || !reconnect(client)) return unreachable(row, status);
    status = client.send(message_);
    if (status.ok()) return RowOutcome::Sent;
    if (stoppedBy(status)) return unreachable(row, status);
    return skip(row, status);
  }

  // Connects again after pauses; false when it cannot (the caller logs why).
  bool reconnect(SmtpClient& client) {
    reconnected_ = platform::reconnectAfterFailure(
        client, [this](int milliseconds) { pause(milliseconds); }, platform::kReconnectAttempts,
        job_.reconnectWaitMs);
    if (events_.stopRequested() && !reconnected_.ok()) {
      reconnected_ = MailStatus::failure(MailStatus::Reason::Stopped, "stopped by the user");
    }
    return reconnected_.ok();
  }

  // The run cannot go on: the reason is logged for the row, and kept for
  // the message that ends the run.
  RowOutcome unreachable(const MailRecipient& row, const MailStatus& status) {
    const MailStatus& why = reconnected_.ok() ? status : reconnected_;
    log_.record(row.address, why.message());
    stoppedBy(why);
    lost_ = why;
    return RowOutcome::Unreachable;
  }

  RowOutcome skip(const MailRecipient& row, const MailStatus& status) {
    log_.record(row.address, status.message());
    ++result_.skipped;
    return RowOutcome::Skipped;
  }

  void sent(int index, const MailRecipient& row) {
    log_.record(row.address);
    ++result_.sent;
    events_.rowSent(index);
  }

  // Hands each row that has an address to `send` with its index, showing
  // the progress, until `send` returns false (false then) or the user
  // stops the run.
  template <class Send>
  bool eachRow(Send send) {
    const int total = static_cast<int>(job_.rows.size());
    for (int index = 0; index < total; ++index) {
      if (events_.stopRequested()) {
        result_.stopped = true;
        break;
      }
      events_.progress(index, total);
      const MailRecipient& row = job_.rows[index];
      if (hasAt(row.address) && !send(index, row)) return false;
    }
    return true;
  }

  void serverToMany() {
    SmtpClient client;
    configureServer(client);
    MailStatus status = platform::connectWithAttempts(client);
    if (!status.ok()) {
      log_.record(job_.server, status.message());
      if (stoppedBy(status)) return events_.tell(summary(result_));
      return tellCannotConnect(client, status);
    }
    const bool reachable = eachRow([&](int index, const MailRecipient& row) {
      RowOutcome outcome = sendRowThroughServer(client, row);
      if (outcome == RowOutcome::Unreachable) return false;
      if (outcome == RowOutcome::Sent) {
        sent(index, row);
        if (job_.pauseMs > 0) pause(job_.pauseMs);
      }
      return true;
    });
    if (!reachable && result_.stopped) return events_.tell(summary(result_));
    if (!reachable) {
      tellCannotConnect(client, lost_);
      return events_.tell(countMessage(result_.sent));
    }
    client.disconnect();
    result_.ok = result_.skipped == 0 && !result_.stopped;
    events_.tell(summary(result_));
  }

  // Tries the exchangers in preference order until one accepts the copy.
  // The next is tried only when this one cannot be reached or answers
  // "not now" (4xx); a refusal (5xx) is final, as it would be from the
  // next one, which only stands in for this.
  MailStatus deliver(const platform::MxAnswer& answer) {
    MailStatus status = MailStatus::failure("no mail exchanger");
    for (const platform::MailExchanger& exchanger : answer.exchangers) {
      SmtpClient client;
      client.setServer(exchanger.host, job_.directPort);
      client.setStopCheck(stopCheck());
      status = client.connect(platform::kConnectTimeoutMs);
      if (status.ok()) status = client.send(message_);
      if (status.ok()) return status;
      if (status.reason() == MailStatus::Reason::Permanent ||
          status.reason() == MailStatus::Reason::Stopped) {
        return status;
      }
    }
    return status;
  }

  // The lookup's failure as the run reports it: stopped, or not found.
  bool lookupStopped(const platform::MxAnswer& answer) {
    if (answer.outcome != platform::MxAnswer::Outcome::Stopped) return false;
    result_.stopped = true;
    return true;
  }

  bool useDnsServer() {
    resolver_.setStopCheck(stopCheck());
    MailStatus status = resolver_.setServer(job_.dns);
    if (!status.ok()) events_.tell(zh("DNS伺服器设定错误: ") + job_.dns + "\n" + status.message());
    return status.ok();
  }

  void directToOne() {
    if (!useDnsServer()) return;
    const std::string domain = platform::mailDomain(job_.recipientLine);
    platform::MxAnswer answer = resolver_.lookup(domain);
    if (!answer.found()) {
      log_.record(job_.recipientLine, answer.message);
      if (lookupStopped(answer)) return events_.tell(zh("已停止传送."));
      return events_.tell(zh("找不到 ") + domain + zh(" 的IP."));
    }
    setBody(job_.attention);
    MailStatus status = message_.setRecipients(job_.recipientLine);
    if (status.ok()) status = deliver(answer);
    log_.record(job_.recipientLine, status.message());
    if (stoppedBy(status)) return events_.tell(zh("已停止传送."));
    if (!status.ok()) return events_.tell(zh("无法传送给 ") + job_.recipientLine);
    result_.sent = 1;
    result_.ok = true;
    events_.tell(zh("电邮已成功传送给 ") + message_.recipientList());
  }

  void directToMany() {
    if (!useDnsServer()) return;
    eachRow([&](int index, const MailRecipient& row) {
      MailStatus status = prepareRow(row);
      if (!status.ok()) {
        skip(row, status);
        return true;
      }
      const std::string domain = platform::mailDomain(row.address);
      platform::MxAnswer answer = resolver_.lookup(domain);
      if (lookupStopped(answer)) {
        log_.record(row.address, answer.message);
        return false;
      }
      if (!answer.found()) {
        skip(row, MailStatus::failure(answer.message));
        events_.tell(zh("找不到 ") + domain + zh(" 的IP."));
        return true;
      }
      status = deliver(answer);
      if (status.ok()) {
        sent(index, row);
      } else if (stoppedBy(status)) {
        log_.record(row.address, status.message());
        return false;
      } else {
        skip(row, status);
      }
      return true;
    });
    result_.ok = result_.skipped == 0 && !result_.stopped;
    events_.tell(summary(result_));
  }

  MailJob job_;
  MailRunEvents& events_;
  MailLog log_;
  MailMessage message_;
  platform::MxResolver resolver_;
  MailRunResult result_;
  MailStatus reconnected_ = MailStatus::success();  // the last reconnection's outcome
  MailStatus lost_ = MailStatus::success();         // why a run through a server ended early
};

}  // namespace

MailRunResult runMail(const MailJob& job, MailRunEvents& events) {
  Run run(job, events);
  try {
    return run.execute();
  } catch (const std::exception&) {
    // Whatever went wrong, the user learns that it failed and how many got
    // the mail; the rows already sent stay blanked.
    events.tell(zh("无法传送."));
    events.tell(countMessage(run.result().sent));
    MailRunResult result = run.result();
    result.ok = false;
    return result;
  }
}
