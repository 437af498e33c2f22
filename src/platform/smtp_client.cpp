/*
 * Sends mail over SMTP with libcurl, driving each transfer through a multi handle so that a stop
 * check and a poll timeout can interrupt it. connect() validates the host and port, then greets
 * the server with a NOOP that sets up the session, TLS and login; libcurl keeps that session open
 * for later send() calls on the same easy handle. libcurl's protocol trace fills a Conversation
 * with the server's AUTH offer and its last refusal, and an OpenSSL callback records the server
 * certificate's fingerprint. failure() turns these, with the reply code, into a MailStatus.
 * Changing the server, the account or the accepted fingerprint drops the session.
 */
#include "platform/smtp_client.h"

#include "platform/text.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <vector>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <mutex>
#include <sstream>

namespace platform {

namespace {

// handle_ and multi_ are held untyped; these give them back their libcurl types.
CURL* easy(void* handle) { return static_cast<CURL*>(handle); }
CURLM* multi(void* handle) { return static_cast<CURLM*>(handle); }

// A code of our own for a transfer the stop check ended.
constexpr CURLcode kStopped = CURLE_ABORTED_BY_CALLBACK;

// curl_global_init must run before any handle is made and only once per process; call_once ensures
// that even with several clients on several threads.
void initializeCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  // All-blank text gives an empty string.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A host text that could change the meaning of the URL it goes into.
bool isUsableHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    // Rejects spaces, control characters, DEL and the characters that end a host inside a URL:
    // with "a@b", the "a" would become a user name.
    if (c <= 0x20 || c == 0x7F || std::strchr("/@?#\\%", c)) return false;
  }
  return true;
}

std::string localHostName() {
  char name[256] = {};
  // The buffer starts zeroed and one byte is held back, so the name stays terminated even if
  // gethostname fills the rest.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

// The NOOP's reply body is not needed.
size_t discardReply(char*, size_t size, size_t count, void*) { return size * count; }

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Reads the server's answers off libcurl's protocol trace: the last line,
// and the AUTH mechanisms of the latest EHLO answer (the one after
// STARTTLS when there was one). Nothing the client sends is kept.
int traceConversation(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* talk = static_cast<SmtpClient::Conversation*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    // Each EHLO clears what was learnt from the previous one, so after STARTTLS only the encrypted
    // answer counts.
    if (size >= 5 && strncasecmp(data, "EHLO ", 5) == 0) {
      talk->offeredAuth.clear();
      talk->authOffered = false;
      talk->ehloSent = true;
    }
    return 0;
  }
  if (type != CURLINFO_HEADER_IN) return 0;
  std::istringstream lines(std::string(data, size));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The latest 4xx or 5xx line of any reply is kept as the refusal.
    if (line[0] == '4' || line[0] == '5') talk->refusal = line;
    // "250-AUTH LOGIN PLAIN", or the old "250-AUTH=LOGIN".
    const std::string text = upper(line);
    // Positions 4 to 8 hold "AUTH " or "AUTH=". The upper-cased text after them is added to the
    // offer, so "250-AUTH LOGIN PLAIN" gives "LOGIN PLAIN", and several AUTH lines are joined with
    // spaces.
    if (text.size() > 8 && text.compare(0, 3, "250") == 0 &&
        (text.compare(4, 5, "AUTH ") == 0 || text.compare(4, 5, "AUTH=") == 0)) {
      talk->authOffered = true;
      if (!talk->offeredAuth.empty()) talk->offeredAuth += ' ';
      talk->offeredAuth += trimmed(text.substr(9));
    }
  }
  return 0;
}

bool offersMechanism(const std::string& offered, const std::string& mechanism) {
  std::istringstream words(offered);
  // Matches whole words only, so "PLAIN" does not match inside another mechanism's name.
  for (std::string word; words >> word;) {
    if (word == mechanism) return true;
  }
  return false;
}

// The client's open sockets, kept through libcurl's socket callbacks so
// that a stop can reach the one a transfer waits on.
curl_socket_t openSocket(void* data, curlsocktype, curl_sockaddr* address) {
  curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
  // Only sockets that were actually made are recorded; closeSocket drops them again.
  if (socket != CURL_SOCKET_BAD) static_cast<std::vector<int>*>(data)->push_back(socket);
  return socket;
}

int closeSocket(void* data, curl_socket_t socket) {
  auto* sockets = static_cast<std::vector<int>*>(data);
  // Dropping the socket from the list keeps abandon() and answerWaiting() to the sockets that
  // libcurl still holds.
  sockets->erase(std::remove(sockets->begin(), sockets->end(), socket), sockets->end());
  return close(socket);
}

// Ends what the sockets carry so that nothing more is said on them (no
// QUIT); libcurl closes them as it unwinds.
void abandon(const std::vector<int>& sockets) {
  // Uses shutdown, not close: libcurl still owns the descriptors and closes them through
  // closeSocket.
  for (int socket : sockets) shutdown(socket, SHUT_RDWR);
}

// True when the server's answer has arrived and waits to be read.
bool answerWaiting(const std::vector<int>& sockets) {
  std::vector<pollfd> waiting;
  for (int socket : sockets) waiting.push_back({socket, POLLIN, 0});
  // A zero timeout only looks and never waits; an empty socket list means no answer.
  return !waiting.empty() && poll(waiting.data(), waiting.size(), 0) > 0;
}

struct Upload {
  const std::string* bytes;
  std::size_t sent;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* data) {
  Upload* upload = static_cast<Upload*>(data);
  // Copies as much as fits the buffer; returning 0 once every byte is sent tells libcurl the
  // message is complete.
  std::size_t length = std::min(size * count, upload->bytes->size() - upload->sent);
  std::memcpy(buffer, upload->bytes->data() + upload->sent, length);
  upload->sent += length;
  return length;
}

struct RecipientList {
  curl_slist* list = nullptr;
  // Frees the list on every way out of send().
  ~RecipientList() { curl_slist_free_all(list); }
};

// "AB:12:..." of the certificate's SHA-256 digest.
std::string fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
  static const char* hex = "0123456789ABCDEF";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    if (i) text += ':';
    // Writes two hex digits per byte, high nibble first: the bytes 0xAB and 0x12 give "AB:12".
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

bool certificateNames(X509* certificate, const std::string& host) {
  unsigned char address[16];
  // An IP literal must appear among the certificate's IP addresses; any other text is checked as a
  // host name.
  if (inet_pton(AF_INET, host.c_str(), address) == 1 ||
      inet_pton(AF_INET6, host.c_str(), address) == 1) {
    return X509_check_ip_asc(certificate, host.c_str(), 0) == 1;
  }
  return X509_check_host(certificate, host.data(), host.size(), 0, nullptr) == 1;
}

// Verifies the server's chain as OpenSSL would, remembering the server
// certificate's fingerprint. With an accepted fingerprint libcurl's own
// host check is off, so the host is checked here, and the one accepted
// certificate passes although it does not verify.
int verifyServerCertificate(X509_STORE_CTX* store, void* data) {
  auto* check = static_cast<SmtpClient::CertificateCheck*>(data);
  X509* server = X509_STORE_CTX_get0_cert(store);
  // The fingerprint is recorded before verification, so it is there for the error text and for
  // untrusted_ even when the chain fails.
  check->presented = fingerprint(server);
  bool trusted = X509_verify_cert(store) == 1;
  // With an accepted fingerprint VERIFYHOST is off, so a chain that verifies must still name the
  // host.
  if (trusted && !check->accepted.empty() && !certificateNames(server, check->host)) {
    X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
    trusted = false;
  }
  // A certificate whose fingerprint equals the accepted one passes, whatever the chain or host
  // check said.
  if (!trusted && !check->accepted.empty() && check->presented == check->accepted) {
    X509_STORE_CTX_set_error(store, X509_V_OK);
    trusted = true;
  }
  return trusted ? 1 : 0;
}

CURLcode installCertificateCheck(CURL*, void* context, void* data) {
  // Runs once libcurl has made the OpenSSL context and before the handshake, and replaces
  // OpenSSL's own chain check with the function above.
  SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), verifyServerCertificate, data);
  return CURLE_OK;
}

}  // namespace

SmtpClient::SmtpClient() { initializeCurl(); }

SmtpClient::~SmtpClient() { disconnect(); }

void SmtpClient::setServer(const std::string& host, int port) {
  std::string utf8 = trimmed(narrowToUtf8(host));
  // A changed server ends the open session, which was made for the old one.
  if (utf8 != host_ || port != port_) disconnect();
  host_ = utf8;
  port_ = port;
}

void SmtpClient::setAccount(const std::string& user, const std::string& password) {
  std::string name = trimmed(narrowToUtf8(user));
  std::string secret = narrowToUtf8(password);
  // The password is not trimmed; a change to either value ends the session, because the login
  // happens on connect.
  if (name != user_ || secret != password_) disconnect();
  user_ = name;
  password_ = secret;
}

void SmtpClient::setTrustedCertificates(const std::string& pemPath) {
  trustedCertificates_ = pemPath;
}

// Used by send() for each reply and for a stalled upload.
void SmtpClient::setResponseTimeout(int seconds) { responseSeconds_ = seconds; }

void SmtpClient::setAcceptedCertificate(const std::string& fingerprint) {
  if (fingerprint != check_.accepted) disconnect();
  check_.accepted = fingerprint;
}

// Without a user name no login is made, and applyCommonOptions turns the certificate checks off.
bool SmtpClient::authenticates() const { return !user_.empty(); }

std::string SmtpClient::url() const {
  // A bare IPv6 address needs brackets inside a URL.
  std::string host = host_.find(':') != std::string::npos && host_.front() != '['
                         ? "[" + host_ + "]"
                         : host_;
  // The URL path is the name this client gives in EHLO.
  char* helo = curl_easy_escape(easy(handle_), localHostName().c_str(), 0);
  std::string text = "smtp://" + host + ":" + std::to_string(port_) + "/" + (helo ? helo : "");
  curl_free(helo);
  return text;
}

void SmtpClient::applyCommonOptions() {
  CURL* curl = easy(handle_);
  // Cleared so that failure() reports only this transfer's error text.
  errorText_[0] = '\0';
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(curl, CURLOPT_URL, url().c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
  // Uses STARTTLS when the server offers it, and plain text otherwise.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);  // feeds the trace below, prints nothing
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, traceConversation);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &conversation_);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &sockets_);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &sockets_);
  if (authenticates()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, login_.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // With an accepted fingerprint the host check moves into verifyServerCertificate, which reads
    // check_.host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, check_.accepted.empty() ? 2L : 0L);
    check_.host = host_;
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, installCertificateCheck);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &check_);
  } else {
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  if (!trustedCertificates_.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, trustedCertificates_.c_str());
  }
}

std::string SmtpClient::loginFailure(long reply, MailStatus::Reason& reason) const {
  const std::string& offered = conversation_.offeredAuth;
  if (conversation_.authOffered && !offersMechanism(offered, "LOGIN") &&
      !offersMechanism(offered, "PLAIN")) {
    reason = MailStatus::Reason::NoLoginMethod;
    return "the server offers no login method this program can use (LOGIN or PLAIN), only " +
           offered;
  }
  reason = MailStatus::Reason::LoginRefused;
  const std::string answer = conversation_.refusal.empty()
                                 ? std::string()
                                 : " (the server answered \"" + conversation_.refusal + "\")";
  // A 4xx reply to the login means the server could not check the login at that moment, not that
  // it refused it.
  if (reply >= 400 && reply < 500) {
    return "the server cannot check the user name and password now" + answer;
  }
  return "the server refused the user name or password" + answer;
}

MailStatus SmtpClient::failure(int code, const std::string& doing, bool sending) const {
  std::string where = host_ + ":" + std::to_string(port_);
  long reply = 0;
  // The code of the last reply, or 0 when none came.
  if (handle_) curl_easy_getinfo(easy(handle_), CURLINFO_RESPONSE_CODE, &reply);
  MailStatus::Reason reason = MailStatus::Reason::Connection;
  std::string detail;
  switch (code) {
    case kStopped:
      reason = MailStatus::Reason::Stopped;
      detail = "stopped by the user";
      break;
    case CURLE_COULDNT_CONNECT:
      detail = "the connection was refused or the host cannot be reached";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      detail = "no answer within the time allowed";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      detail = "no such host";
      break;
    case CURLE_LOGIN_DENIED:
      detail = loginFailure(reply, reason);
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      detail = "the server's certificate cannot be verified (SHA-256 " + check_.presented + ")";
      break;
    default:
      detail = errorText_[0] ? errorText_ : curl_easy_strerror(static_cast<CURLcode>(code));
  }
  // Adds libcurl's error text when it says more than the detail already does.
  if (code != CURLE_LOGIN_DENIED && code != kStopped && errorText_[0] && detail != errorText_) {
    detail += " (" + std::string(errorText_) + ")";
  }
  // An answer to the message's commands decides whether the message may be
  // tried again; while connecting any failure is the connection's.
  const bool answered = reply >= 400 && reply < 600 && code != CURLE_OPERATION_TIMEDOUT;
  // While sending, a 550 makes the failure Permanent and a 451 makes it Temporary; a timeout never
  // counts as an answer, whatever reply code is set.
  if (sending && answered && reason == MailStatus::Reason::Connection) {
    reason = reply >= 500 ? MailStatus::Reason::Permanent : MailStatus::Reason::Temporary;
  }
  if (answered && code != CURLE_LOGIN_DENIED && !conversation_.refusal.empty()) {
    detail += "; the server answered \"" + conversation_.refusal + "\"";
  }
  // Explains a login that was asked for but never tried, because the EHLO answer carried no AUTH.
  if (authenticates() && conversation_.ehloSent && !conversation_.authOffered &&
      code != kStopped) {
    detail += "; the server offered no login, so none was made";
  }
  return MailStatus::failure(reason,
                             doing + " " + utf8ToNarrow(where) + ": " + utf8ToNarrow(detail));
}


int SmtpClient::progress(void* data, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
  auto* client = static_cast<SmtpClient*>(data);
  // Returning 0 lets the transfer go on; without a stop request nothing changes.
  if (!client->stopCheck_ || !client->stopCheck_()) return 0;
  // An answer that is already waiting is read first, so a reply the server sent is not lost to the
  // stop.
  if (answerWaiting(client->sockets_)) return 0;
  abandon(client->sockets_);
  // A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which is kStopped.
  return 1;
}

// The static member's parameters are written as int64_t, which must match curl_off_t for libcurl
// to call it.
static_assert(std::is_same<curl_off_t, std::int64_t>::value, "progress takes curl_off_t");

int SmtpClient::perform() {
  CURL* curl = easy(handle_);
  // The refusal is kept per transfer, while the AUTH offer learnt on connect stays for later
  // messages.
  conversation_.refusal.clear();
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &SmtpClient::progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_multi_add_handle(multi(multi_), curl);
  int code = CURLE_OK;
  for (;;) {
    int running = 0;
    // A failing multi handle is reported as CURLE_OUT_OF_MEMORY.
    if (curl_multi_perform(multi(multi_), &running) != CURLM_OK) {
      code = CURLE_OUT_OF_MEMORY;
      break;
    }
    bool done = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi(multi_), &left)) {
      // Only the done message for this easy handle carries the transfer's result.
      if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
        code = message->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    // Between polls the stop check ends the loop with kStopped, at most kStopCheckMs after it
    // turns true while libcurl waits.
    if (stopCheck_ && stopCheck_()) {
      code = kStopped;
      break;
    }
    // Waits for socket activity, or at most kStopCheckMs.
    curl_multi_poll(multi(multi_), nullptr, 0, kStopCheckMs, nullptr);
  }
  // Removing an unfinished transfer closes its connection without QUIT.
  curl_multi_remove_handle(multi(multi_), curl);
  return code;
}

int SmtpClient::greet(int timeoutMs) {
  // Each greeting gets a fresh conversation and fresh handles; connect() disconnects before every
  // call.
  conversation_ = Conversation();
  handle_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!handle_ || !multi_) return CURLE_FAILED_INIT;
  applyCommonOptions();
  CURL* curl = easy(handle_);
  // No recipients and no upload: libcurl sends the custom command once the
  // session is set up, and keeps the session for the next transfer.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardReply);
  // The whole greeting, including connect, TLS and login, must finish within timeoutMs.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  return perform();
}

MailStatus SmtpClient::connect(int timeoutMs) {
  disconnect();
  untrusted_.clear();
  check_.presented.clear();
  // A bad host or port fails before any handle exists.
  if (!isUsableHost(host_)) {
    return MailStatus::failure("not a valid mail server name: \"" + utf8ToNarrow(host_) + "\"");
  }
  if (port_ < 1 || port_ > 65535) {
    return MailStatus::failure("not a valid mail server port: " + std::to_string(port_));
  }
  connectTimeoutMs_ = timeoutMs;
  // libcurl prefers PLAIN when allowed both, so LOGIN is asked for alone;
  // a server that offers PLAIN and not LOGIN is greeted again for PLAIN.
  // The first greeting sent no password.
  login_ = "AUTH=LOGIN";
  int code = greet(timeoutMs);
  const std::string& offered = conversation_.offeredAuth;
  // A server offering "PLAIN XOAUTH2" refuses the AUTH=LOGIN greeting, so it is greeted a second
  // time with AUTH=PLAIN.
  if (code == CURLE_LOGIN_DENIED && conversation_.authOffered &&
      !offersMechanism(offered, "LOGIN") && offersMechanism(offered, "PLAIN")) {
    disconnect();
    login_ = "AUTH=PLAIN";
    code = greet(timeoutMs);
  }
  // An unverifiable certificate leaves its fingerprint in untrusted_.
  if (code == CURLE_PEER_FAILED_VERIFICATION) untrusted_ = check_.presented;
  if (code == CURLE_FAILED_INIT) {
    disconnect();
    return MailStatus::failure("cannot start the mail transport");
  }
  if (code != CURLE_OK) {
    // The status is built before disconnect(), since failure() reads the reply code from handle_.
    MailStatus status = failure(code, "cannot connect to", false);
    disconnect();
    return status;
  }
  return MailStatus::success();
}

MailStatus SmtpClient::send(const MailMessage& message) {
  // send() needs a session from connect(). A failed send ends the session, so the next message
  // needs connect() again.
  if (!handle_) {
    return MailStatus::failure("not connected to " + utf8ToNarrow(host_) + ":" +
                               std::to_string(port_));
  }
  std::string bytes;
  MailStatus rendered = message.render(bytes);
  if (!rendered.ok()) return rendered;

  CURL* curl = easy(handle_);
  curl_easy_reset(curl);  // keeps the open session
  applyCommonOptions();
  // The sender and the recipients go into angle brackets, as the SMTP commands need.
  std::string from = "<" + message.sender().address + ">";
  RecipientList recipients;
  for (const MailAddress& mailbox : message.recipients()) {
    recipients.list = curl_slist_append(recipients.list, ("<" + mailbox.address + ">").c_str());
  }
  Upload upload{&bytes, 0};
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.list);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  // The upload is given its exact size.
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(responseSeconds_));
  // A server that stops taking data is given up after the same time.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(responseSeconds_));
  int code = perform();
  if (code == CURLE_PEER_FAILED_VERIFICATION) untrusted_ = check_.presented;
  if (code != CURLE_OK) {
    MailStatus status = failure(code, "cannot send through", true);
    disconnect();
    return status;
  }
  return MailStatus::success();
}

void SmtpClient::disconnect() {
  // Each handle is cleaned up only when it exists, so calling this twice or before connect() does
  // nothing.
  if (handle_) curl_easy_cleanup(easy(handle_));
  if (multi_) curl_multi_cleanup(multi(multi_));  // says QUIT to a session still open
  handle_ = nullptr;
  multi_ = nullptr;
}

}  // namespace platform
