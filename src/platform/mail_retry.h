// The bounded connection loops of the sending window, on SmtpClient: the
// first connection tries a fixed number of times at once, and a connection
// lost while sending to many recipients is re-made after pauses, with a
// longer timeout at each attempt.
#pragma once

#include "platform/mail_status.h"
#include "platform/smtp_client.h"

#include <functional>

namespace platform {

constexpr int kConnectAttempts = 11;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kReconnectAttempts = 9;
constexpr int kReconnectWaitMs = 3000;

// Pauses the calling thread; the sending window blocks while it waits.
void sleepMilliseconds(int milliseconds);

// Up to `attempts` attempts, one right after the other; each connects with
// timeoutMs unless the client is already connected. A refused login or a
// stop ends the attempts at once: a refused password is never sent again.
// Returns the last failure when none succeeds.
MailStatus connectWithAttempts(SmtpClient& client, int attempts = kConnectAttempts,
                               int timeoutMs = kConnectTimeoutMs);

// After a failed send: disconnects, then makes up to `attempts` attempts;
// attempt k (1 to attempts) waits waitMs through `wait` and connects with a
// timeout of k × timeoutStepMs; a refused login or a stop ends them. Pass
// a `wait` that watches the stop check to stop during the pauses. Returns
// the last failure when none succeeds.
MailStatus reconnectAfterFailure(SmtpClient& client,
                                 const std::function<void(int)>& wait = sleepMilliseconds,
                                 int attempts = kReconnectAttempts,
                                 int waitMs = kReconnectWaitMs,
                                 int timeoutStepMs = kConnectTimeoutMs);

}  // namespace platform
