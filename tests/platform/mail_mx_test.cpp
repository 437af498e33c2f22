// MxResolver against a real DNS server (dnslib) on loopback, and direct
// delivery: the exchanger it finds takes the message.
#include "mail_test_servers.h"
#include "platform/mail_address.h"
#include "platform/mail_message.h"
#include "platform/mx_resolver.h"
#include "platform/smtp_client.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <chrono>

using platform::MxAnswer;
using platform::MxResolver;

namespace {

// Builds the host:port text that MxResolver::setServer accepts, pointing the resolver at a test
// server on the IPv4 loopback.
std::string loopback(int port) { return "127.0.0.1:" + std::to_string(port); }

}  // namespace

TEST(MailMx, ExchangersComeSortedAndMissingDomainsSayWhy) {
  // Four MX records with preferences 20, 5, 30 and 20 are served for example.test, and nomx.test
  // is answered with no records.
  ScriptServer dns("dns_server.py",
                   {"--mx", "example.test:20:b.example.test", "--mx", "example.test:5:a.example.test",
                    "--mx", "example.test:30:c.example.test", "--mx", "example.test:20:d.example.test",
                    "--empty", "nomx.test"});
  ASSERT_TRUE(dns.started());
  MxResolver resolver;
  ASSERT_TRUE(resolver.setServer(loopback(dns.port())).ok());

  MxAnswer answer = resolver.lookup("example.test");
  ASSERT_TRUE(answer.found()) << answer.message;
  std::vector<std::pair<std::string, int>> order;
  for (const platform::MailExchanger& exchanger : answer.exchangers) {
    order.emplace_back(exchanger.host, exchanger.preference);
  }
  // The lookup must sort by ascending preference: 5, 20, 20, 30. The two hosts at 20 are expected
  // as b before d, the order the server was given them in.
  const std::vector<std::pair<std::string, int>> expected = {
      {"a.example.test", 5}, {"b.example.test", 20}, {"d.example.test", 20}, {"c.example.test", 30}};
  EXPECT_EQ(order, expected);

  const std::pair<const char*, MxAnswer::Outcome> missing[] = {
      {"nomx.test", MxAnswer::Outcome::NoRecords},
      {"unknown.test", MxAnswer::Outcome::NoSuchDomain},
      {"", MxAnswer::Outcome::Failed}};
  // Each failed lookup must have its own outcome, no exchangers, and a message that names the
  // domain asked for.
  for (const auto& c : missing) {
    MxAnswer none = resolver.lookup(c.first);
    EXPECT_EQ(none.outcome, c.second) << c.first;
    EXPECT_TRUE(none.exchangers.empty());
    EXPECT_NE(none.message.find(c.first), std::string::npos) << none.message;
  }
}

TEST(MailMx, SilentServerTimesOutInBoundedTime) {
  SilentServer silent(SilentServer::Udp);
  MxResolver resolver;
  ASSERT_TRUE(resolver.setServer(loopback(silent.port())).ok());
  // With a 500 ms timeout against a UDP server that never answers, the lookup must end as TimedOut
  // well inside the 3 s bound.
  resolver.setTimeout(500);
  auto start = std::chrono::steady_clock::now();
  MxAnswer answer = resolver.lookup("example.test");
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
  EXPECT_EQ(answer.outcome, MxAnswer::Outcome::TimedOut) << answer.message;
  EXPECT_LT(elapsed, 3000);
}

TEST(MailMx, ServerTextsParse) {
  const std::pair<const char*, bool> cases[] = {
      {"", true},          {"  127.0.0.1  ", true}, {"127.0.0.1:5353", true}, {"[::1]:53", true},
      {"::1", true},       {"localhost:53", true},  {"127.0.0.1:", false},    {"127.0.0.1:dns", false},
      {"[::1", false},     {"127.0.0.1:70000", false}};
  // Accepted forms are an empty text, padded text, IPv4 with or without a port, bracketed IPv6
  // with a port, bare IPv6, and a host name with a port. Refused are an empty or non-numeric port,
  // an unclosed bracket, and port 70000, which is above 65535.
  for (const auto& c : cases) {
    MxResolver resolver;
    EXPECT_EQ(resolver.setServer(c.first).ok(), c.second) << c.first;
  }
}

TEST(MailMx, DirectDeliveryReachesTheExchanger) {
  ScriptServer smtp("smtp_server.py");
  ASSERT_TRUE(smtp.started());
  // The DNS script names localhost as the only exchanger for direct.test, so mail sent there
  // reaches the local SMTP script.
  ScriptServer dns("dns_server.py", {"--mx", "direct.test:10:localhost"});
  ASSERT_TRUE(dns.started());

  const std::string recipient = gb("李四 <li@direct.test>");
  MxResolver resolver;
  ASSERT_TRUE(resolver.setServer(loopback(dns.port())).ok());
  // mailDomain takes direct.test out of the full recipient text, display name included.
  MxAnswer answer = resolver.lookup(platform::mailDomain(recipient));
  ASSERT_TRUE(answer.found()) << answer.message;

  platform::MailMessage message;
  ASSERT_TRUE(message.setSender("wang@example.com").ok());
  ASSERT_TRUE(message.setRecipients(recipient).ok());
  message.setSubject(gb("直接传送"));
  message.setBody(gb("亲爱的李四你好,"), gb("内容"));
  platform::SmtpClient client;
  // The MX answer carries only a host, so the port comes from the test SMTP server.
  client.setServer(answer.exchangers.front().host, smtp.port());
  platform::MailStatus status = client.connect(5000);
  ASSERT_TRUE(status.ok()) << status.message();
  status = client.send(message);
  ASSERT_TRUE(status.ok()) << status.message();
  client.disconnect();

  QJsonObject received = smtp.nextEvent();
  // The envelope recipient must be the bare address, without the display name.
  EXPECT_EQ(received["rcpt_tos"].toArray(), QJsonArray{"li@direct.test"});
  EXPECT_EQ(received["subject"].toString(), QString::fromUtf8("直接传送"));
}

TEST(MailMx, AStopEndsALookupThatWaitsForAnAnswer) {
  SilentServer silent(SilentServer::Udp);
  MxResolver resolver;
  ASSERT_TRUE(resolver.setServer(loopback(silent.port())).ok());
  resolver.setTimeout(60000);
  int asked = 0;
  // The stop check returns true on its third call; with a 60 s timeout, only the check can end the
  // lookup in time.
  resolver.setStopCheck([&asked] { return ++asked > 2; });
  MxAnswer answer = resolver.lookup("example.test");
  EXPECT_EQ(answer.outcome, MxAnswer::Outcome::Stopped) << answer.message;
  // Exactly three calls shows the resolver stops as soon as the check first says yes and does not
  // ask again.
  EXPECT_EQ(asked, 3);
}
