// Direct delivery through a loopback DNS server, and a server certificate
// that does not verify.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

#include "mail_fixture.h"

namespace {

using EmailDirect = MailDatabase;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The exchanger of preference 10 is 127.0.0.2, where nothing listens on
// the SMTP server's port; the one of preference 20 is the server.
QStringList twoExchangers(const char* domain) {
  // Each entry after --mx is domain:preference:address, with the backup at preference 20 listed
  // first.
  return {"--mx", QString("%1:20:127.0.0.1").arg(domain), "--mx",
          QString("%1:10:127.0.0.2").arg(domain)};
}

void useDirectDelivery(TEmailForm& form, int dnsPort, int smtpPort) {
  // A server field of only spaces counts as no server, which selects direct delivery.
  form.smtpServer->setText(QStringLiteral("  "));
  // The resolver to ask, as address:port.
  form.dns->setText(QStringLiteral("127.0.0.1:%1").arg(dnsPort));
  form.mailFrom->setText(QStringLiteral("wang@example.com"));
  // One SMTP port is used for every exchanger, here the test server's.
  form.directPort = smtpPort;
}

TEST_F(EmailDirect, RefusingFirstExchangerGivesWayToTheNext) {
  ScriptServer smtp("smtp_server.py");
  ASSERT_TRUE(smtp.started());
  ScriptServer dns("dns_server.py", twoExchangers("direct.test"));
  ASSERT_TRUE(dns.started());
  MailDialogs dialogs;
  TEmailForm form(db());
  form.setRecipient(u("李四 <li@direct.test>"), u("李四"));
  useDirectDelivery(form, dns.port(), smtp.port());
  // The preference 10 exchanger refuses the connection, so delivery goes on to 127.0.0.1.
  EXPECT_TRUE(form.sendButtonClick());
  EXPECT_TRUE(form.sent());
  EXPECT_EQ(dialogs.messages, std::vector<QString>{u("电邮已成功传送给 李四 <li@direct.test>")});
  QJsonObject received = smtp.nextEvent();
  EXPECT_EQ(received["rcpt_tos"].toArray(), QJsonArray{"li@direct.test"});
  // The body opens with the greeting head, the recipient's name and the greeting tail.
  EXPECT_TRUE(field(received, "body").startsWith(u("亲爱的李四你好,")));
}

TEST_F(EmailDirect, ManyRecipientsGoOnPastAnUnknownDomain) {
  ScriptServer smtp("smtp_server.py");
  ASSERT_TRUE(smtp.started());
  // Exchangers exist for a.test and b.test only; nowhere.test has no record.
  QStringList records = twoExchangers("a.test") + twoExchangers("b.test");
  ScriptServer dns("dns_server.py", records);
  ASSERT_TRUE(dns.started());
  MailDialogs dialogs;
  TEmailForm form(db());
  form.addRecipient(gb("甲 <x@a.test>"), gb("甲"), "1");
  form.addRecipient(gb("乙 <y@nowhere.test>"), gb("乙"), "2");
  form.addRecipient(gb("丙 <z@b.test>"), gb("丙"), "3");
  useDirectDelivery(form, dns.port(), smtp.port());
  EXPECT_FALSE(form.sendButtonClick());  // one left for a second press
  // The unresolved domain is reported on its own, then a summary of two sent and one failed.
  EXPECT_EQ(dialogs.messages,
            (std::vector<QString>{u("找不到 nowhere.test 的IP."),
                                  u("电邮已成功传送给 2人.\n未能传送给 1人, 原因记录在 mail.log.")}));
  // Rows 1 and 3 count as sent, while the unsent recipient stays in the grid.
  EXPECT_EQ(form.sentRowIds(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(form.grid->item(2, 0)->text(), u("乙 <y@nowhere.test>"));
  std::vector<QJsonObject> events = smtp.stop();
  ASSERT_EQ(events.size(), 2u);
  // The second delivery is for b.test, after the domain that could not be resolved.
  EXPECT_EQ(events[1]["rcpt_tos"].toArray(), QJsonArray{"z@b.test"});
}

// A certificate for 127.0.0.1 made by openssl into the folder; false when
// openssl cannot make one here.
bool makeCertificate(const std::string& folder, const std::string& name) {
  QProcess openssl;
  openssl.start("openssl",
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1", "-keyout",
                 QString::fromStdString(folder + "/" + name + ".key"), "-out",
                 QString::fromStdString(folder + "/" + name + ".pem")});
  // Also false when openssl cannot start or takes longer than 20 seconds.
  return openssl.waitForFinished(20000) && openssl.exitCode() == 0;
}

QStringList tlsServer(const std::string& folder, const std::string& name) {
  // The server asks for a login and uses the named certificate and key; office and other are
  // separate pairs with separate keys.
  return {"--auth", "--cert", QString::fromStdString(folder + "/" + name + ".pem"), "--key",
          QString::fromStdString(folder + "/" + name + ".key")};
}

TEST_F(EmailDirect, AnAcceptedCertificateIsTrustedUntilItChanges) {
  if (!makeCertificate(folder.path(), "office") || !makeCertificate(folder.path(), "other")) {
    GTEST_SKIP() << "openssl cannot make a test certificate here";
  }
  MailDialogs dialogs;
  {
    ScriptServer server("smtp_server.py", tlsServer(folder.path(), "office"));
    ASSERT_TRUE(server.started());
    TEmailForm form(db());
    form.setRecipient(u("李四 <li@example.com>"), u("李四"));
    useServer(form, server.port(), "xiaoming");
    // Accepting is offered only after a certificate has failed to verify.
    EXPECT_FALSE(form.acceptCertificate->isEnabled());
    EXPECT_FALSE(form.sendButtonClick());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith(u("无法连线.\n伺服器的证书无法验证")));
    EXPECT_TRUE(form.acceptCertificate->isEnabled());
    // The window shows the refused certificate's SHA-256 fingerprint.
    EXPECT_TRUE(form.certificate->text().startsWith(QStringLiteral("SHA-256: ")));

    form.acceptCertificate->setChecked(true);
    EXPECT_TRUE(form.sendButtonClick());  // sends and closes, keeping the choice
    std::vector<QJsonObject> events = server.stop();
    // A login event and then the message, both over TLS.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(field(events[0], "event"), "auth");
    EXPECT_TRUE(events[0]["tls"].toBool());
    EXPECT_TRUE(events[1]["tls"].toBool());
  }
  // Closing the window stored the accepted certificate.
  EXPECT_FALSE(setup().certificate.empty());

  // The same settings against a server with another certificate: refused,
  // and no password went out.
  ScriptServer server("smtp_server.py", tlsServer(folder.path(), "other"));
  ASSERT_TRUE(server.started());
  dialogs.messages.clear();
  TEmailForm form(db());
  // A new window reads the choice and the settings back, so only the port needs setting.
  EXPECT_TRUE(form.acceptCertificate->isChecked());
  form.setRecipient(u("李四 <li@example.com>"), u("李四"));
  form.port->setText(QString::number(server.port()));
  EXPECT_FALSE(form.sendButtonClick());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].startsWith(u("无法连线.\n伺服器的证书无法验证")));
  // The server logged nothing, so no login was attempted.
  EXPECT_TRUE(server.stop().empty());
}

}  // namespace
