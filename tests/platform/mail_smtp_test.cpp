// SmtpClient and MailMessage against a real SMTP server (aiosmtpd) on
// loopback; what arrives is read back by Python's email package.
#include "mail_test_servers.h"
#include "platform/mail_message.h"
#include "platform/mail_retry.h"
#include "platform/smtp_client.h"
#include "platform/text.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>

using platform::MailMessage;
using platform::MailStatus;
using platform::SmtpClient;

namespace {

// Writes bytes to a path given as UTF-8. The ASSERT returns only from this helper, and the file is
// closed when the QFile goes out of scope.
void writeFile(const std::string& utf8Path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(utf8Path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Reads a string field from a server event; a missing key gives an empty QString, so a comparison
// against it fails instead of crashing.
QString text(const QJsonObject& event, const char* key) { return event[key].toString(); }

// [display name, address] pairs as Python parsed them.
QJsonArray pair(const char* name, const char* address) {
  // The name and address are turned from UTF-8 literals into the Unicode strings that the JSON
  // events carry.
  return QJsonArray{QString::fromUtf8(name), QString::fromUtf8(address)};
}

// Builds the sender and subject shared by most tests. It uses EXPECT because gtest's ASSERT cannot
// be used in a function that returns a value.
MailMessage chineseMessage() {
  MailMessage message;
  EXPECT_TRUE(message.setSender(gb("王小明 <wang@example.com>")).ok());
  message.setSubject(gb("新年优惠 — 报价单"));
  return message;
}

// Elapsed time in milliseconds on the monotonic clock, used to bound how long connects and sends
// may take.
long long millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace

TEST(MailSmtp, ChineseMessagesWithAttachmentsArriveIntactOverOneSession) {
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  TempFolder folder;
  QByteArray binary;
  // i*7 % 256 runs through all 256 byte values in every 256 steps, since 7 and 256 share no
  // factor. The 3000-byte attachment therefore holds every byte value, including zero, CR and LF.
  for (int i = 0; i < 3000; ++i) binary.append(static_cast<char>(i * 7 % 256));
  // The Chinese file name with a space checks that an attachment's name survives being encoded
  // into the headers.
  const std::string chineseName = folder.path() + "/报价单 2024.pdf";
  writeFile(chineseName, binary);
  writeFile(folder.file("notes.txt"), "line one\r\nline two\n");

  MailMessage message = chineseMessage();
  // Attachment paths are handed over through platform::utf8ToNarrow, not as the UTF-8 text the
  // temp folder returns.
  message.setAttachments({platform::utf8ToNarrow(chineseName),
                          platform::utf8ToNarrow(folder.file("notes.txt"))});
  ASSERT_TRUE(message.setRecipients(gb("李四 <li@example.cn>")).ok());
  message.setBody(gb("亲爱的李四你好,"), gb("这是一个测试信件.\r\n第二行"));

  SmtpClient client;
  client.setServer("127.0.0.1", server.port());
  ASSERT_TRUE(client.connect(5000).ok());
  ASSERT_TRUE(client.connected());
  MailStatus sent = client.send(message);
  ASSERT_TRUE(sent.ok()) << sent.message();
  // After the send, recipientList must still give back the recipient text exactly as it was set.
  EXPECT_EQ(message.recipientList(), gb("李四 <li@example.cn>"));

  // The HTML copy for a second recipient, whose name needs escaping.
  message.setHtml(true);
  message.setAttachments({});
  // setRecipient takes the name and the address separately, so the '<' and '>' in the name are not
  // read as an address.
  ASSERT_TRUE(message.setRecipient(gb("陈 & <Co>"), "chen@example.org").ok());
  message.setBody(gb("亲爱的陈 & <Co>你好,"), gb("<p>这是<b>HTML</b>内容</p>"));
  sent = client.send(message);
  ASSERT_TRUE(sent.ok()) << sent.message();
  client.disconnect();
  EXPECT_FALSE(client.connected());

  QJsonObject plain = server.nextEvent();
  QJsonObject html = server.nextEvent();
  ASSERT_EQ(text(plain, "event"), "message");
  ASSERT_EQ(text(html, "event"), "message");
  // Equal peer values mean both messages came from the same client socket, so the session was
  // reused and not reopened.
  EXPECT_EQ(plain["peer"], html["peer"]) << "both messages go over the connected session";
  // No account was set, so the server must see no authentication.
  EXPECT_FALSE(plain["auth"].toBool());

  // headers_ascii means every header line was plain ASCII, so the Chinese subject and names were
  // encoded; Python decodes them back for the comparisons below.
  EXPECT_TRUE(plain["headers_ascii"].toBool());
  EXPECT_EQ(text(plain, "subject"), QString::fromUtf8("新年优惠 — 报价单"));
  EXPECT_EQ(plain["from"].toArray()[0], pair("王小明", "wang@example.com"));
  EXPECT_EQ(plain["to"].toArray(), QJsonArray{pair("李四", "li@example.cn")});
  EXPECT_EQ(text(plain, "mail_from"), "wang@example.com");
  EXPECT_EQ(plain["rcpt_tos"].toArray(), QJsonArray{"li@example.cn"});
  EXPECT_EQ(text(plain, "content_type"), "text/plain");
  EXPECT_EQ(text(plain, "charset"), "utf-8");
  // The greeting arrives as the first line, ahead of the body. Python's reading turns CR LF into
  // LF, and trimming drops the final line ending.
  EXPECT_EQ(text(plain, "body").trimmed(),
            QString::fromUtf8("亲爱的李四你好,\n这是一个测试信件.\n第二行"));
  QJsonArray files = plain["attachments"].toArray();
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(text(files[0].toObject(), "filename"), QString::fromUtf8("报价单 2024.pdf"));
  // Attachments come back as base64 and must decode to the exact bytes written, including the
  // mixed CR LF and LF line ends of notes.txt.
  EXPECT_EQ(QByteArray::fromBase64(text(files[0].toObject(), "data").toLatin1()), binary);
  EXPECT_EQ(text(files[1].toObject(), "filename"), "notes.txt");
  EXPECT_EQ(QByteArray::fromBase64(text(files[1].toObject(), "data").toLatin1()),
            QByteArray("line one\r\nline two\n"));

  EXPECT_EQ(text(html, "content_type"), "text/html");
  EXPECT_EQ(text(html, "charset"), "utf-8");
  EXPECT_EQ(html["to"].toArray(), QJsonArray{pair("陈 & <Co>", "chen@example.org")});
  // In HTML mode the greeting is escaped (& to &amp;, < to &lt;, > to &gt;) and ended with <br>,
  // while the body passes through as markup.
  EXPECT_EQ(text(html, "body").trimmed(),
            QString::fromUtf8("亲爱的陈 &amp; &lt;Co&gt;你好,<br>\n<p>这是<b>HTML</b>内容</p>"));
  // The attachments were cleared before the second send, so the HTML copy must carry none.
  EXPECT_TRUE(html["attachments"].toArray().isEmpty());
}

TEST(MailSmtp, PastedTextCannotAddHeadersOrRecipientsOrEndTheData) {
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  MailMessage message = chineseMessage();
  // The CR LF in the subject would start a Bcc header line if it were written out unchanged.
  message.setSubject(gb("报价\r\nBcc: evil@example.com"));
  ASSERT_TRUE(message.setSender(gb("\"Wang, Co\" <wang@example.com>")).ok());
  ASSERT_TRUE(message.setRecipient(gb("Smith, \"J\" <x@evil.com>\r\nCc: evil@example.com"),
                                   "li@example.cn")
                  .ok());
  // A line holding only "." would end the message early if sent as it is.
  message.setBody("Hello", "first\r\n.\r\n.second\r\nlast");

  SmtpClient client;
  client.setServer("127.0.0.1", server.port());
  ASSERT_TRUE(client.connect(5000).ok());
  MailStatus sent = client.send(message);
  ASSERT_TRUE(sent.ok()) << sent.message();

  QJsonObject received = server.nextEvent();
  EXPECT_EQ(received["rcpt_tos"].toArray(), QJsonArray{"li@example.cn"});
  // The CR LF is removed and the rest stays in the subject, so the Bcc text ends up as part of the
  // subject.
  EXPECT_EQ(text(received, "subject"), "报价Bcc: evil@example.com");
  EXPECT_EQ(received["from"].toArray()[0], pair("Wang, Co", "wang@example.com"));
  // The whole pasted text, with the quotes and 'Cc:', is kept as the display name of the one
  // recipient.
  EXPECT_EQ(received["to"].toArray(),
            QJsonArray{pair("Smith, \"J\" <x@evil.com>Cc: evil@example.com", "li@example.cn")});
  // SMTP sends any line that begins with '.' with an extra leading dot, and the server removes it,
  // so the body arrives exactly as given.
  EXPECT_EQ(text(received, "body").trimmed(), "Hello\nfirst\n.\n.second\nlast");
  // Header names are compared in lower case here; neither of the pasted headers may appear among
  // them.
  QJsonArray headers = received["header_names"].toArray();
  EXPECT_FALSE(headers.contains("bcc"));
  EXPECT_FALSE(headers.contains("cc"));
}

TEST(MailSmtp, MissingAttachmentFailsTheSendNamingTheFile) {
  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  TempFolder folder;
  const std::string missing = platform::utf8ToNarrow(folder.path() + "/合同.doc");
  MailMessage message = chineseMessage();
  ASSERT_TRUE(message.setRecipients("li@example.cn").ok());
  message.setAttachments({missing});

  SmtpClient client;
  client.setServer("127.0.0.1", server.port());
  ASSERT_TRUE(client.connect(5000).ok());
  // The send must fail, and its message must name the missing path.
  MailStatus sent = client.send(message);
  EXPECT_FALSE(sent.ok());
  EXPECT_NE(sent.message().find(missing), std::string::npos) << sent.message();
  // Nothing reached the server, and the session stays for the next message.
  EXPECT_TRUE(client.connected());
  message.setAttachments({});
  EXPECT_TRUE(client.send(message).ok());
  client.disconnect();
  // server.stop returns every event the server recorded; only the second send's message may be
  // among them.
  std::vector<QJsonObject> events = server.stop();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0]["attachments"].toArray().isEmpty());
}

// The three accounts are empty, a blank user with a password, and a Chinese name padded with
// spaces.
TEST(MailSmtp, AuthLoginOnlyWithAUserName) {
  const std::pair<const char*, const char*> accounts[] = {{"", ""}, {"   ", "secret"},
                                                          {" 小明 ", "密码"}};
  for (const auto& account : accounts) {
    ScriptServer server("smtp_server.py", {"--auth"});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer("127.0.0.1", server.port());
    client.setAccount(gb(account.first), gb(account.second));
    MailMessage message = chineseMessage();
    ASSERT_TRUE(message.setRecipients("li@example.cn").ok());
    ASSERT_TRUE(platform::connectWithAttempts(client).ok());
    MailStatus sent = client.send(message);
    ASSERT_TRUE(sent.ok()) << sent.message();
    client.disconnect();

    std::vector<QJsonObject> events = server.stop();
    // An account counts as named when its user name is non-empty after trimming. Only then does
    // the client log in, so the server records a login event before the message.
    bool named = QString::fromUtf8(account.first).trimmed().size() > 0;
    ASSERT_EQ(events.size(), named ? 2u : 1u) << account.first;
    if (named) {
      EXPECT_EQ(text(events[0], "mechanism"), "LOGIN");
      // The recorded login is the trimmed name, without its spaces.
      EXPECT_EQ(text(events[0], "login"), QString::fromUtf8("小明"));
      EXPECT_TRUE(events[1]["auth"].toBool());
    } else {
      EXPECT_EQ(text(events[0], "event"), "message");
      EXPECT_FALSE(events[0]["auth"].toBool());
    }
  }
}

TEST(MailSmtp, StartTlsComesBeforeThePassword) {
  TempFolder folder;
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                            QString::fromStdString(folder.file("key.pem")), "-out",
                            QString::fromStdString(folder.file("cert.pem"))});
  // Without a working openssl that finishes within 20 s, the test is skipped rather than failed.
  if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
    GTEST_SKIP() << "openssl cannot make a test certificate here";
  }
  const QStringList tls{"--auth", "--cert", QString::fromStdString(folder.file("cert.pem")),
                        "--key", QString::fromStdString(folder.file("key.pem"))};
  MailMessage message = chineseMessage();
  ASSERT_TRUE(message.setRecipients("li@example.cn").ok());

  {  // Trusted certificate: TLS first, then AUTH LOGIN, then the message.
    ScriptServer server("smtp_server.py", tls);
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer("127.0.0.1", server.port());
    client.setAccount("xiaoming", "secret");
    // Trusting exactly this certificate file lets verification succeed.
    client.setTrustedCertificates(folder.file("cert.pem"));
    MailStatus connected = client.connect(5000);
    ASSERT_TRUE(connected.ok()) << connected.message();
    ASSERT_TRUE(client.send(message).ok());
    client.disconnect();
    std::vector<QJsonObject> events = server.stop();
    ASSERT_EQ(events.size(), 2u);
    // The login event already has tls set, so STARTTLS finished before the password was sent.
    EXPECT_TRUE(events[0]["tls"].toBool());
    EXPECT_EQ(text(events[0], "mechanism"), "LOGIN");
    EXPECT_TRUE(events[1]["tls"].toBool());
  }
  {  // A certificate the client cannot verify: no connection, no password sent.
    ScriptServer server("smtp_server.py", tls);
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer("127.0.0.1", server.port());
    client.setAccount("xiaoming", "secret");
    MailStatus connected = client.connect(5000);
    // Without the certificate trusted, verification fails and connect gives up. The server
    // recording no events shows that no login was attempted.
    EXPECT_FALSE(connected.ok());
    EXPECT_FALSE(client.connected());
    EXPECT_TRUE(server.stop().empty());
  }
  {  // Without an account TLS is still used, unverified.
    ScriptServer server("smtp_server.py", tls);
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer("127.0.0.1", server.port());
    // With no account, connect still upgrades to TLS, as the message event's tls flag shows.
    ASSERT_TRUE(client.connect(5000).ok());
    ASSERT_TRUE(client.send(message).ok());
    client.disconnect();
    std::vector<QJsonObject> events = server.stop();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0]["tls"].toBool());
  }
}

TEST(MailSmtp, RefusedAndSilentServersFailWithinTheirTimeouts) {
  SilentServer silent(SilentServer::Tcp);
  // The targets are a refused port given 5 s and a silent TCP server given 1 s; each connect must
  // fail within its timeout plus 2 s.
  const std::pair<int, int> targets[] = {{refusedPort(), 5000}, {silent.port(), 1000}};
  for (const auto& target : targets) {
    SmtpClient client;
    client.setServer("127.0.0.1", target.first);
    auto start = std::chrono::steady_clock::now();
    MailStatus status = client.connect(target.second);
    EXPECT_LT(millisecondsSince(start), target.second + 2000);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(client.connected());
    // The failure message must name the host and port that were tried.
    EXPECT_NE(status.message().find("127.0.0.1:" + std::to_string(target.first)),
              std::string::npos)
        << status.message();
    // Sending on a client that never connected must fail as well.
    EXPECT_FALSE(client.send(MailMessage()).ok());
  }
  // Texts that would change the server URL, and ports outside the range.
  const std::pair<const char*, int> unusable[] = {
      {"", 25}, {"evil@127.0.0.1", 25}, {"127.0.0.1/path", 25}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}};
  // An empty host, a user part before '@', a path, port 0 and port 70000 must each make connect
  // fail.
  for (const auto& server : unusable) {
    SmtpClient client;
    client.setServer(server.first, server.second);
    EXPECT_FALSE(client.connect(1000).ok()) << server.first << ":" << server.second;
  }
}

TEST(MailSmtp, ConnectionLoopsAreBounded) {
  SmtpClient client;
  client.setServer("127.0.0.1", refusedPort());
  // connectWithAttempts must end with a failure against a refused port instead of looping.
  EXPECT_FALSE(platform::connectWithAttempts(client).ok());

  std::vector<int> waits;
  auto record = [&waits](int milliseconds) { waits.push_back(milliseconds); };
  EXPECT_FALSE(platform::reconnectAfterFailure(client, record).ok());
  // A failing reconnect calls the wait callback once per attempt, kReconnectAttempts times, each
  // time with kReconnectWaitMs.
  EXPECT_EQ(waits, std::vector<int>(platform::kReconnectAttempts, platform::kReconnectWaitMs));

  ScriptServer server("smtp_server.py");
  ASSERT_TRUE(server.started());
  client.setServer("127.0.0.1", server.port());
  waits.clear();
  // Once a server is listening, the reconnect succeeds after a single wait, so a wait comes before
  // the first attempt too.
  EXPECT_TRUE(platform::reconnectAfterFailure(client, record).ok());
  EXPECT_TRUE(client.connected());
  EXPECT_EQ(waits.size(), 1u);
}

namespace {

// Builds the shared Chinese message for one recipient, using EXPECT because the helper returns a
// value.
MailMessage messageTo(const char* address) {
  MailMessage message = chineseMessage();
  EXPECT_TRUE(message.setRecipients(address).ok());
  return message;
}

}  // namespace

TEST(MailSmtp, ServerAnswersSayWhetherAMessageMayBeTriedAgain) {
  // The script is told to refuse one mailbox and to defer another.
  ScriptServer server("smtp_server.py", {"--refuse", "gone@example.cn", "--defer", "busy@example.cn"});
  ASSERT_TRUE(server.started());
  struct Case {
    const char* address;
    MailStatus::Reason reason;
    const char* quoted;
  };
  const Case cases[] = {
      {"gone@example.cn", MailStatus::Reason::Permanent, "550 5.1.1 mailbox unavailable"},
      {"busy@example.cn", MailStatus::Reason::Temporary, "451 4.3.0 try again later"},
      {"li@example.cn", MailStatus::Reason::None, ""},
  };
  SmtpClient client;
  client.setServer("127.0.0.1", server.port());
  // A 5xx reply is expected as Permanent, a 4xx reply as Temporary and success as None, with the
  // server's reply quoted in the status message.
  for (const Case& c : cases) {
    // The client reconnects before a case if the previous reply left it disconnected.
    if (!client.connected()) ASSERT_TRUE(client.connect(5000).ok());
    MailStatus sent = client.send(messageTo(c.address));
    EXPECT_EQ(sent.reason(), c.reason) << c.address << ": " << sent.message();
    EXPECT_NE(sent.message().find(c.quoted), std::string::npos) << sent.message();
  }
  // A server that cannot be reached is the connection's fault.
  SmtpClient nowhere;
  nowhere.setServer("127.0.0.1", refusedPort());
  // A refused connection is classed as Connection, apart from the reasons taken from server
  // replies.
  EXPECT_EQ(nowhere.connect(5000).reason(), MailStatus::Reason::Connection);
}

TEST(MailSmtp, LoginByLoginOrPlainAndARefusedOneIsNeverRepeated) {
  struct Case {
    QStringList options;
    MailStatus::Reason reason;
    const char* mechanism;  // the one used, or none
    const char* said;
  };
  // LOGIN is chosen when both LOGIN and PLAIN are offered, and PLAIN when it is the only one
  // offered. A server offering only CRAM-MD5 gives NoLoginMethod, and a 535 reply to the user name
  // or password gives LoginRefused.
  const Case cases[] = {
      {{"--offer", "LOGIN", "--offer", "PLAIN"}, MailStatus::Reason::None, "LOGIN", ""},
      {{"--offer", "PLAIN"}, MailStatus::Reason::None, "PLAIN", ""},
      {{"--offer", "CRAM-MD5"}, MailStatus::Reason::NoLoginMethod, nullptr,
       "no login method this program can use (LOGIN or PLAIN), only CRAM-MD5"},
      {{"--refuse-login"}, MailStatus::Reason::LoginRefused, "LOGIN",
       "refused the user name or password (the server answered \"535"},
      {{"--refuse-login", "--offer", "PLAIN"}, MailStatus::Reason::LoginRefused, "PLAIN",
       "refused the user name or password"},
  };
  for (const Case& c : cases) {
    const QString name = c.options.join(' ');
    ScriptServer server("smtp_server.py", QStringList{"--auth"} + c.options);
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer("127.0.0.1", server.port());
    client.setAccount("xiaoming", "secret");
    std::vector<int> waits;
    MailStatus status = platform::connectWithAttempts(client);
    // The reconnect loop runs only after a failed first connect; its waits are collected here but
    // not checked.
    if (!status.ok()) {
      status = platform::reconnectAfterFailure(client, [&waits](int ms) { waits.push_back(ms); });
    }
    EXPECT_EQ(status.reason(), c.reason) << name.toStdString() << ": " << status.message();
    EXPECT_NE(status.message().find(c.said), std::string::npos) << status.message();
    client.disconnect();
    std::vector<QJsonObject> logins = server.stop();
    // One login at most, however many attempts the loops allow.
    ASSERT_EQ(logins.size(), c.mechanism ? (status.ok() ? 1u : 2u) : 0u) << name.toStdString();
    // The first recorded login must use the mechanism the case expects.
    if (c.mechanism) EXPECT_EQ(text(logins[0], "mechanism"), c.mechanism);
  }
}

TEST(MailSmtp, AStopEndsConnectingAndAMessageTheServerHolds) {
  SilentServer silent(SilentServer::Tcp);
  // --slow-data asks the script to hold the message after its end before answering.
  ScriptServer slow("smtp_server.py", {"--slow-data", "100"});
  ASSERT_TRUE(slow.started());
  bool stop = false;
  SmtpClient client;
  client.setStopCheck([&stop] { return stop; });

  // Connecting to a server that never greets.
  client.setServer("127.0.0.1", silent.port());
  // The stop is set before connect, so even with a 60 s timeout and a silent server, connect must
  // end promptly as Stopped.
  stop = true;
  EXPECT_EQ(client.connect(60000).reason(), MailStatus::Reason::Stopped);
  EXPECT_FALSE(client.connected());

  // A message the server sits on after its end, libcurl's own wait: the
  // session is dropped, and the server never took the message.
  stop = false;
  client.setServer("127.0.0.1", slow.port());
  ASSERT_TRUE(client.connect(5000).ok());
  const auto start = std::chrono::steady_clock::now();
  // The new check captures the start time by value and asks for a stop once 300 ms have passed,
  // which falls while the slow server holds the message.
  client.setStopCheck([start] { return millisecondsSince(start) > 300; });
  MailStatus sent = client.send(messageTo("li@example.cn"));
  EXPECT_EQ(sent.reason(), MailStatus::Reason::Stopped) << sent.message();
  // A stop during a send drops the session, so the client is no longer connected.
  EXPECT_FALSE(client.connected());
  // No recorded event may be a message, so the stopped send was never taken by the server.
  for (const QJsonObject& event : slow.stop()) EXPECT_NE(text(event, "event"), "message");
}
