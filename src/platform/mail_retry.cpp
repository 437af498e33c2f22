/*
 * Runs bounded connect and reconnect loops on SmtpClient that stop early on success or on a status
 * whose endsAttempts() holds.
 */
#include "platform/mail_retry.h"

#include <chrono>
#include <thread>

namespace platform {

void sleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

MailStatus connectWithAttempts(SmtpClient& client, int attempts, int timeoutMs) {
  MailStatus last = MailStatus::failure("no attempt to connect was made");
  // With attempts of 0 or less no connect is made, and the result is success only if the client
  // was already connected.
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (client.connected()) return MailStatus::success();
    last = client.connect(timeoutMs);
    if (last.endsAttempts()) return last;
  }
  return client.connected() ? MailStatus::success() : last;
}

MailStatus reconnectAfterFailure(SmtpClient& client, const std::function<void(int)>& wait,
                                 int attempts, int waitMs, int timeoutStepMs) {
  client.disconnect();
  MailStatus last = MailStatus::failure("no attempt to reconnect was made");
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    wait(waitMs);
    // The timeout grows with each attempt: with a 5000 ms step, attempts 1 to 9 connect with 5000,
    // 10000, up to 45000 ms.
    last = client.connect(attempt * timeoutStepMs);
    if (last.ok() || last.endsAttempts()) return last;
  }
  return last;
}

}  // namespace platform
