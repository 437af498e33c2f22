// What the e-mail window does with a server's refusals: a recipient refused
// for good is not sent to by another exchanger; a refused login is tried
// once and said; a server that logs in only by PLAIN is logged in to.
#include <QLineEdit>
#include <QTableWidget>

#include "mail_fixture.h"

namespace {

using EmailRefusal = MailDatabase;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

void useDirect(TEmailForm& form, int dnsPort, int smtpPort) {
  // An empty server field selects direct delivery.
  form.smtpServer->clear();
  form.dns->setText(QStringLiteral("127.0.0.1:%1").arg(dnsPort));
  form.mailFrom->setText(QStringLiteral("wang@example.com"));
  form.directPort = smtpPort;
}

bool contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Direct delivery uses one port for every exchanger, so the preferred one
// (preference 10) listens on 127.0.0.2 and the backup (20) on 127.0.0.1,
// on the same port.
struct TwoExchangers {
  // backup is declared before preferred, and members are built in declaration order, so its port
  // is already known when preferred is built to listen on that port at 127.0.0.2.
  explicit TwoExchangers(const QStringList& preferredOptions)
      : backup("smtp_server.py"),
        preferred("smtp_server.py",
                  preferredOptions + QStringList{"--host", "127.0.0.2", "--port",
                                                 QString::number(backup.port())}),
        dns("dns_server.py", {"--mx", "direct.test:20:127.0.0.1", "--mx",
                              "direct.test:10:127.0.0.2"}) {}
  // True only when all three scripts started.
  bool started() const { return backup.started() && preferred.started() && dns.started(); }
  ScriptServer backup;
  ScriptServer preferred;
  ScriptServer dns;
};

TEST_F(EmailRefusal, DirectDeliveryTakesARefusalAsFinalAndNotNowToTheNextExchanger) {
  struct Case {
    const char* answer;
    bool delivered;
    const char* message;
    const char* logged;
  };
  // A refusal with 550 ends delivery for the recipient, while a deferral lets the backup exchanger
  // take the message.
  const Case cases[] = {
      {"--refuse", false, "无法传送给 李四 <li@direct.test>", "550 5.1.1 mailbox unavailable"},
      {"--defer", true, "电邮已成功传送给 李四 <li@direct.test>", "已传送"},
  };
  int id = 0;
  for (const Case& c : cases) {
    // The preferred exchanger answers this recipient with the case's option.
    TwoExchangers servers({c.answer, "li@direct.test"});
    ASSERT_TRUE(servers.started());
    // A distinct customer id for each case.
    const std::string rowId = addCustomer(++id, gb("李四"), "li@direct.test");
    MailDialogs dialogs;
    // Runs inside emailCustomers, with the window it opens.
    dialogs.formSteps.push_back([&](TEmailForm& form) {
      useDirect(form, servers.dns.port(), servers.backup.port());
      EXPECT_EQ(form.sendButtonClick(), c.delivered) << c.answer;
    });
    EmailCommandResult result =
        emailCustomers(db(), {{rowId, gb("李四"), "li@direct.test"}}, nullptr);
    EXPECT_EQ(dialogs.messages, std::vector<QString>{u(c.message)}) << c.answer;
    EXPECT_EQ(customer(rowId).emailSent, c.delivered) << c.answer;
    EXPECT_EQ(result.sentRowIds.size(), c.delivered ? 1u : 0u) << c.answer;
    // The backup gets the message only after a deferral.
    EXPECT_EQ(servers.backup.stop().size(), c.delivered ? 1u : 0u) << c.answer;
    // The preferred exchanger records no message in either case.
    EXPECT_TRUE(servers.preferred.stop().empty()) << c.answer;
    ASSERT_FALSE(logLines().empty());
    // The last log line holds the server's refusal or the note that the mail was sent.
    EXPECT_TRUE(contains(logLines().back(), c.logged)) << logLines().back();
  }
}

TEST_F(EmailRefusal, DirectDeliveryToManyLeavesARefusedRowUnsentAndGoesOn) {
  // Only x is refused, so y is accepted by the preferred exchanger.
  TwoExchangers servers({"--refuse", "x@direct.test"});
  ASSERT_TRUE(servers.started());
  MailDialogs dialogs;
  TEmailForm form(db());
  form.addRecipient(gb("甲 <x@direct.test>"), gb("甲"), "1");
  form.addRecipient(gb("乙 <y@direct.test>"), gb("乙"), "2");
  useDirect(form, servers.dns.port(), servers.backup.port());
  // False because a row is still unsent.
  EXPECT_FALSE(form.sendButtonClick());
  EXPECT_EQ(dialogs.messages,
            std::vector<QString>{u("电邮已成功传送给 1人.\n未能传送给 1人, 原因记录在 mail.log.")});
  EXPECT_EQ(form.sentRowIds(), std::vector<std::string>{"2"});
  // The refused recipient stays in the grid.
  EXPECT_EQ(form.grid->item(1, 0)->text(), u("甲 <x@direct.test>"));
  // The refusal is final, so the backup is not tried for x.
  EXPECT_TRUE(servers.backup.stop().empty());
  std::vector<QJsonObject> taken = servers.preferred.stop();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0]["rcpt_tos"].toArray(), QJsonArray{"y@direct.test"});
  std::vector<std::string> log = logLines();
  ASSERT_EQ(log.size(), 2u);
  // The first log line names the refused address and the 550 reply.
  EXPECT_TRUE(contains(log[0], "x@direct.test") && contains(log[0], "550")) << log[0];
}

TEST_F(EmailRefusal, ARefusedPasswordIsTriedOnceAndTheUserIsTold) {
  // Once with a single recipient and once with two.
  for (bool many : {false, true}) {
    ScriptServer server("smtp_server.py", {"--auth", "--refuse-login"});
    ASSERT_TRUE(server.started());
    MailDialogs dialogs;
    TEmailForm form(db());
    if (many) {
      form.addRecipient(gb("甲 <x@example.com>"), gb("甲"), "1");
      form.addRecipient(gb("乙 <y@example.com>"), gb("乙"), "2");
    } else {
      form.setRecipient(u("李四 <li@example.com>"), u("李四"));
    }
    useServer(form, server.port(), "xiaoming");
    EXPECT_FALSE(form.sendButtonClick());
    EXPECT_EQ(dialogs.messages, std::vector<QString>{u("无法连线.\n伺服器拒绝了帐户名称或密码.")});
    std::vector<QJsonObject> events = server.stop();
    // The login is tried once even with two recipients, and no message follows it.
    ASSERT_EQ(events.size(), 1u) << "one login, no message";
    EXPECT_EQ(field(events[0], "event"), "auth");
    ASSERT_FALSE(logLines().empty());
    // The log keeps the reason together with the 535 reply.
    EXPECT_TRUE(contains(logLines().back(), "refused the user name or password") &&
                contains(logLines().back(), "535"))
        << logLines().back();
  }
}

TEST_F(EmailRefusal, LogsInByPlainOrSaysNoLoginMethodIsOffered) {
  struct Case {
    const char* offer;
    bool sent;
    const char* message;
    const char* logged;
  };
  // A server offering only PLAIN is logged in to with it; one offering only CRAM-MD5 gets no login
  // attempt at all.
  const Case cases[] = {
      {"PLAIN", true, "电邮已成功传送给 李四 <li@example.com>", "已传送"},
      {"CRAM-MD5", false, "无法连线.\n伺服器不提供本程式可用的登入方式 (LOGIN 或 PLAIN).",
       "offers no login method this program can use (LOGIN or PLAIN), only CRAM-MD5"},
  };
  for (const Case& c : cases) {
    ScriptServer server("smtp_server.py", {"--auth", "--offer", c.offer});
    ASSERT_TRUE(server.started());
    MailDialogs dialogs;
    TEmailForm form(db());
    form.setRecipient(u("李四 <li@example.com>"), u("李四"));
    useServer(form, server.port(), "xiaoming");
    EXPECT_EQ(form.sendButtonClick(), c.sent) << c.offer;
    EXPECT_EQ(dialogs.messages, std::vector<QString>{u(c.message)}) << c.offer;
    std::vector<QJsonObject> events = server.stop();
    if (c.sent) {
      ASSERT_EQ(events.size(), 2u);
      // The login event names the mechanism and the user, and the message event shows it came
      // after a login.
      EXPECT_EQ(field(events[0], "mechanism"), "PLAIN");
      EXPECT_EQ(field(events[0], "login"), "xiaoming");
      EXPECT_TRUE(events[1]["auth"].toBool());
    } else {
      EXPECT_TRUE(events.empty()) << "no password went out";
    }
    ASSERT_FALSE(logLines().empty());
    // The log line names what the server offered, or that the mail was sent.
    EXPECT_TRUE(contains(logLines().back(), c.logged)) << logLines().back();
  }
}

}  // namespace
