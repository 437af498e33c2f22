#include "platform/smtp_client.h"

#include "platform/text.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

CURL* easy(void* handle) { return static_cast<CURL*>(handle); }

void initializeCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A host text that could change the meaning of the URL it goes into.
bool isUsableHost(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host) {
    if (c <= 0x20 || c == 0x7F || std::strchr("/@?#\\%", c)) return false;
  }
  return true;
}

std::string localHostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

size_t discardReply(char*, size_t size, size_t count, void*) { return size * count; }

struct Upload {
  const std::string* bytes;
  std::size_t sent;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* data) {
  Upload* upload = static_cast<Upload*>(data);
  std::size_t length = std::min(size * count, upload->bytes->size() - upload->sent);
  std::memcpy(buffer, upload->bytes->data() + upload->sent, length);
  upload->sent += length;
  return length;
}

struct RecipientList {
  curl_slist* list = nullptr;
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
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

bool certificateNames(X509* certificate, const std::string& host) {
  unsigned char address[16];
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
  check->presented = fingerprint(server);
  bool trusted = X509_verify_cert(store) == 1;
  if (trusted && !check->accepted.empty() && !certificateNames(server, check->host)) {
    X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
    trusted = false;
  }
  if (!trusted && !check->accepted.empty() && check->presented == check->accepted) {
    X509_STORE_CTX_set_error(store, X509_V_OK);
    trusted = true;
  }
  return trusted ? 1 : 0;
}

CURLcode installCertificateCheck(CURL*, void* context, void* data) {
  SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), verifyServerCertificate, data);
  return CURLE_OK;
}

}  // namespace

SmtpClient::SmtpClient() { initializeCurl(); }

SmtpClient::~SmtpClient() { disconnect(); }

void SmtpClient::setServer(const std::string& host, int port) {
  std::string utf8 = trimmed(narrowToUtf8(host));
  if (utf8 != host_ || port != port_) disconnect();
  host_ = utf8;
  port_ = port;
}

void SmtpClient::setAccount(const std::string& user, const std::string& password) {
  std::string name = trimmed(narrowToUtf8(user));
  std::string secret = narrowToUtf8(password);
  if (name != user_ || secret != password_) disconnect();
  user_ = name;
  password_ = secret;
}

void SmtpClient::setTrustedCertificates(const std::string& pemPath) {
  trustedCertificates_ = pemPath;
}

void SmtpClient::setResponseTimeout(int seconds) { responseSeconds_ = seconds; }

void SmtpClient::setAcceptedCertificate(const std::string& fingerprint) {
  if (fingerprint != check_.accepted) disconnect();
  check_.accepted = fingerprint;
}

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
  errorText_[0] = '\0';
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(curl, CURLOPT_URL, url().c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  if (authenticates()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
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

MailStatus SmtpClient::failure(int code, const std::string& doing) const {
  std::string where = host_ + ":" + std::to_string(port_);
  std::string detail;
  switch (code) {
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
      detail = "the server refused the user name or password";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      detail = "the server's certificate cannot be verified (SHA-256 " + check_.presented + ")";
      break;
    default:
      detail = errorText_[0] ? errorText_ : curl_easy_strerror(static_cast<CURLcode>(code));
  }
  if (code != CURLE_LOGIN_DENIED && errorText_[0] && detail != errorText_) {
    detail += " (" + std::string(errorText_) + ")";
  }
  return MailStatus::failure(doing + " " + utf8ToNarrow(where) + ": " + utf8ToNarrow(detail));
}

MailStatus SmtpClient::connect(int timeoutMs) {
  disconnect();
  untrusted_.clear();
  check_.presented.clear();
  if (!isUsableHost(host_)) {
    return MailStatus::failure("not a valid mail server name: \"" + utf8ToNarrow(host_) + "\"");
  }
  if (port_ < 1 || port_ > 65535) {
    return MailStatus::failure("not a valid mail server port: " + std::to_string(port_));
  }
  handle_ = curl_easy_init();
  if (!handle_) return MailStatus::failure("cannot start the mail transport");
  connectTimeoutMs_ = timeoutMs;
  applyCommonOptions();
  CURL* curl = easy(handle_);
  // No recipients and no upload: libcurl sends the custom command once the
  // session is set up, and keeps the session for the next transfer.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardReply);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_PEER_FAILED_VERIFICATION) untrusted_ = check_.presented;
  if (code != CURLE_OK) {
    MailStatus status = failure(code, "cannot connect to");
    disconnect();
    return status;
  }
  return MailStatus::success();
}

MailStatus SmtpClient::send(const MailMessage& message) {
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
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(responseSeconds_));
  // A server that stops taking data is given up after the same time.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(responseSeconds_));
  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_PEER_FAILED_VERIFICATION) untrusted_ = check_.presented;
  if (code != CURLE_OK) {
    MailStatus status = failure(code, "cannot send through");
    disconnect();
    return status;
  }
  return MailStatus::success();
}

void SmtpClient::disconnect() {
  if (!handle_) return;
  curl_easy_cleanup(easy(handle_));  // says QUIT to a session still open
  handle_ = nullptr;
}

}  // namespace platform
