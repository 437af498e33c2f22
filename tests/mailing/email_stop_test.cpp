// The stop button of the e-mail window ends a run in whatever phase it is:
// looking up an exchanger, connecting, or waiting on a message, for one
// recipient as for many. Silent servers hold each phase until stopped.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "mail_fixture.h"

namespace {

using EmailStop = MailDatabase;

// Converts a UTF-8 literal to QString for the expected texts.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Clearing the SMTP server turns the form to direct delivery: the exchanger is looked up through
// the DNS server given as host:port, then reached on directPort.
void useDirect(TEmailForm& form, int dnsPort, int smtpPort) {
  form.smtpServer->clear();
  form.dns->setText(QStringLiteral("127.0.0.1:%1").arg(dnsPort));
  form.mailFrom->setText(QStringLiteral("wang@example.com"));
  form.directPort = smtpPort;
}

TEST_F(EmailStop, StopEndsEveryPhaseOfARun) {
  SilentServer silentSmtp(SilentServer::Tcp);
  SilentServer silentDns(SilentServer::Udp);
  // The slow server holds the data phase well past the 300 ms stop, so the "waiting for the
  // message" phase never completes.
  ScriptServer slow("smtp_server.py", {"--slow-data", "100"});
  ASSERT_TRUE(slow.started());
  // This DNS server answers for stop.test with a loopback exchanger, so the last phase reaches the
  // silent SMTP server.
  ScriptServer dns("dns_server.py", {"--mx", "stop.test:10:127.0.0.1"});
  ASSERT_TRUE(dns.started());

  struct Phase {
    const char* name;
    bool many;
    std::function<void(TEmailForm&)> setUp;
  };
  const Phase phases[] = {
      {"connecting to the server", false,
       [&](TEmailForm& form) { useServer(form, silentSmtp.port()); }},
      {"connecting to the server, many", true,
       [&](TEmailForm& form) { useServer(form, silentSmtp.port()); }},
      {"waiting for the server to take the message", false,
       [&](TEmailForm& form) { useServer(form, slow.port()); }},
      {"looking up the exchanger", false,
       [&](TEmailForm& form) { useDirect(form, silentDns.port(), slow.port()); }},
      {"looking up the exchanger, many", true,
       [&](TEmailForm& form) { useDirect(form, silentDns.port(), slow.port()); }},
      {"connecting to the exchanger", false,
       [&](TEmailForm& form) { useDirect(form, dns.port(), silentSmtp.port()); }},
  };
  // Each phase gets fresh dialogs and a fresh form; with many recipients (row ids "1" and "2") the
  // stop comes with a count summary, with one it comes alone.
  for (const Phase& phase : phases) {
    MailDialogs dialogs;
    TEmailForm form(db());
    if (phase.many) {
      form.addRecipient(gb("甲 <x@stop.test>"), gb("甲"), "1");
      form.addRecipient(gb("乙 <y@stop.test>"), gb("乙"), "2");
    } else {
      form.setRecipient(u("李四 <li@stop.test>"), u("李四"));
    }
    phase.setUp(form);
    QTimer::singleShot(300, &form, [&form] { form.stopButton->click(); });
    EXPECT_FALSE(form.sendButtonClick()) << phase.name;
    EXPECT_FALSE(form.sent()) << phase.name;
    EXPECT_TRUE(form.sentRowIds().empty()) << phase.name;
    const QString told = phase.many ? u("电邮已成功传送给 0人.\n已停止传送.") : u("已停止传送.");
    EXPECT_EQ(dialogs.messages, std::vector<QString>{told}) << phase.name;
    // The stop is also written to the log as its last line.
    ASSERT_FALSE(logLines().empty());
    EXPECT_NE(logLines().back().find("stopped by the user"), std::string::npos)
        << phase.name << ": " << logLines().back();
  }
  // The slow server never got to take a message.
  for (const QJsonObject& event : slow.stop()) EXPECT_NE(field(event, "event"), "message");
}

}  // namespace
