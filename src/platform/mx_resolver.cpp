/*
 * Looks up the MX records of a mail domain with c-ares, against the system's servers or one
 * configured server. setServer turns the user's text into the host:port form that c-ares takes and
 * stores it in servers_. lookup opens a fresh channel, sends one MX query and drives it with
 * select until answered marks the query done, the stop check fires or a deadline passes. answered
 * fills the shared Query with exchangers sorted by preference and an outcome. lookup overrides
 * that outcome when it gives up first.
 */
#include "platform/mx_resolver.h"

#include "platform/text.h"

#include <ares.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/select.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

constexpr int kClassInternet = 1;
constexpr int kTypeMx = 15;

void initializeAres() {
  static std::once_flag once;
  std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
}

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The numeric address of a host text: itself when it is an IP address, else
// the first address the system resolves it to.
bool numericAddress(const std::string& host, std::string& address, bool& six) {
  // Literal IPv4 and IPv6 text is kept as written; inet_pton only checks it.
  unsigned char buffer[16];
  if (inet_pton(AF_INET, host.c_str(), buffer) == 1) {
    address = host;
    six = false;
    return true;
  }
  if (inet_pton(AF_INET6, host.c_str(), buffer) == 1) {
    address = host;
    six = true;
    return true;
  }
  // Only datagram entries are asked for, and the first entry returned decides both the family and
  // the address.
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  char text[INET6_ADDRSTRLEN] = {};
  six = found->ai_family == AF_INET6;
  const void* raw = six ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
                        : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
  inet_ntop(found->ai_family, raw, text, sizeof text);
  freeaddrinfo(found);
  address = text;
  return true;
}

struct Query {
  bool done = false;
  MxAnswer answer;
  std::string domain;  // narrow, for messages
};

void answered(void* data, int status, int, unsigned char* reply, int length) {
  Query* query = static_cast<Query*>(data);
  // The query is marked done whatever the status, so the loop in lookup can end.
  query->done = true;
  MxAnswer& answer = query->answer;
  if (status == ARES_SUCCESS) {
    ares_mx_reply* records = nullptr;
    status = ares_parse_mx_reply(reply, length, &records);
    for (ares_mx_reply* record = records; record; record = record->next) {
      answer.exchangers.push_back({utf8ToNarrow(record->host), record->priority});
    }
    if (records) ares_free_data(records);
    // A successful reply that holds no records is treated as the domain having no MX records.
    if (status == ARES_SUCCESS && answer.exchangers.empty()) status = ARES_ENODATA;
  }
  // A stable sort keeps the reply's order among equal preferences, so "10 a, 5 b, 10 c" becomes "5
  // b, 10 a, 10 c".
  std::stable_sort(answer.exchangers.begin(), answer.exchangers.end(),
                   [](const MailExchanger& a, const MailExchanger& b) {
                     return a.preference < b.preference;
                   });
  std::string about = "no mail exchanger for " + query->domain + ": ";
  switch (status) {
    case ARES_SUCCESS:
      answer.outcome = MxAnswer::Outcome::Found;
      break;
    case ARES_ENODATA:
      answer.outcome = MxAnswer::Outcome::NoRecords;
      answer.message = about + "the domain has no MX records";
      break;
    case ARES_ENOTFOUND:
      answer.outcome = MxAnswer::Outcome::NoSuchDomain;
      answer.message = about + "the domain does not exist";
      break;
    case ARES_ETIMEOUT:
      answer.outcome = MxAnswer::Outcome::TimedOut;
      answer.message = about + "the DNS server did not answer in time";
      break;
    default:
      answer.outcome = MxAnswer::Outcome::Failed;
      answer.message = about + ares_strerror(status);
  }
  if (!answer.found()) answer.exchangers.clear();
}

}  // namespace

MailStatus MxResolver::setServer(const std::string& text) {
  std::string server = trimmed(narrowToUtf8(text));
  if (server.empty()) {
    servers_.clear();
    return MailStatus::success();
  }
  std::string host = server;
  std::string port = std::to_string(kDefaultPort);
  if (server.front() == '[') {
    std::size_t close = server.find(']');
    if (close == std::string::npos) return MailStatus::failure("not a DNS server: " + text);
    host = server.substr(1, close - 1);
    if (close + 1 < server.size()) {
      if (server[close + 1] != ':') return MailStatus::failure("not a DNS server: " + text);
      port = server.substr(close + 2);
    }
  } else if (std::count(server.begin(), server.end(), ':') == 1) {
    std::size_t colon = server.find(':');
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
  }
  char* end = nullptr;
  long number = std::strtol(port.c_str(), &end, 10);
  // strtol must consume the whole port: "53x" is refused, and so are 0 and values above 65535.
  if (port.empty() || *end != '\0' || number < 1 || number > 65535) {
    return MailStatus::failure("not a DNS server port: " + text);
  }
  std::string address;
  bool six = false;
  if (host.empty() || !numericAddress(host, address, six)) {
    return MailStatus::failure("cannot find the DNS server " + text);
  }
  // An IPv6 address is put back in brackets so the colon before the port cannot be misread, as in
  // "[::1]:5353".
  servers_ = (six ? "[" + address + "]" : address) + ":" + std::to_string(number);
  return MailStatus::success();
}

MxAnswer MxResolver::lookup(const std::string& domain) const {
  Query query;
  query.domain = domain;
  std::string name = trimmed(narrowToUtf8(domain));
  if (name.empty()) {
    query.answer.message = "no mail domain given";
    return query.answer;
  }
  initializeAres();
  // Each lookup uses its own channel with one try per server and destroys it before returning, so
  // no callback can reach `query` after this frame ends.
  ares_options options{};
  options.timeout = timeoutMs_;
  options.tries = 1;
  ares_channel channel = nullptr;
  int status = ares_init_options(&channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES);
  if (status != ARES_SUCCESS) {
    query.answer.message = std::string("cannot start the DNS resolver: ") + ares_strerror(status);
    return query.answer;
  }
  if (!servers_.empty()) {
    status = ares_set_servers_ports_csv(channel, servers_.c_str());
    if (status != ARES_SUCCESS) {
      ares_destroy(channel);
      query.answer.message = std::string("cannot use the DNS server: ") + ares_strerror(status);
      return query.answer;
    }
  }
  ares_query(channel, name.c_str(), kClassInternet, kTypeMx, answered, &query);

  // c-ares keeps its own timeouts; this bound only guards against a loop
  // that would otherwise never end (the system's resolver may list up to
  // three servers, each asked once).
  using Clock = std::chrono::steady_clock;
  // With a 2000 ms timeout, the bound is 3 × 2000 + 1000 = 7000 ms.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(3 * timeoutMs_ + 1000);
  bool stopped = false;
  while (!query.done) {
    if (stopCheck_ && stopCheck_()) {
      stopped = true;
      break;
    }
    fd_set reading;
    fd_set writing;
    FD_ZERO(&reading);
    FD_ZERO(&writing);
    // ares_fds returns one more than the highest socket it waits on, as select expects. A return
    // of 0 means nothing is pending, and the loop ends.
    int count = ares_fds(channel, &reading, &writing);
    long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (count == 0 || left <= 0) break;
    // With a stop check the wait is capped at kStopCheckMs. ares_timeout then picks the shorter of
    // this cap and c-ares' own next timeout.
    if (stopCheck_) left = std::min<long>(left, kStopCheckMs);
    timeval most{left / 1000, static_cast<suseconds_t>((left % 1000) * 1000)};
    timeval wait{};
    timeval* chosen = ares_timeout(channel, &most, &wait);
    select(count, &reading, &writing, nullptr, chosen);
    ares_process(channel, &reading, &writing);
  }
  if (!query.done) {
    ares_cancel(channel);
    // These values are set after ares_cancel, so they are what the caller receives.
    query.answer.outcome = stopped ? MxAnswer::Outcome::Stopped : MxAnswer::Outcome::TimedOut;
    query.answer.message = stopped ? "looking up " + domain + " was stopped by the user"
                                   : "no mail exchanger for " + domain +
                                         ": the DNS server did not answer in time";
  }
  ares_destroy(channel);
  return query.answer;
}

}  // namespace platform
