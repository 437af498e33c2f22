#include "platform/shell_open.h"

#include <QDir>
#include <gtest/gtest.h>

using platform::shellTarget;

TEST(ShellOpen, OpensOnlyWebAddressesOverHttpAndLocalFiles) {
  struct Case { const char* text; const char* url; } cases[] = {
      {"www.example.com", "http://www.example.com"},
      {"  example.com/a?b=1 ", "http://example.com/a?b=1"},
      {"example.com:8080/x", "http://example.com:8080/x"},
      {"https://example.com/p", "https://example.com/p"},
      {"HTTP://Example.com", "http://example.com"},
      {"/srv/brisko/help/index.htm", "file:///srv/brisko/help/index.htm"},
      {"mailto:someone@example.com", ""},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"ftp://example.com", ""},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    const QUrl url = shellTarget(QString::fromUtf8(c.text));
    // An empty expected string marks refused input, which must come back as an invalid QUrl.
    if (*c.url == '\0')
      EXPECT_FALSE(url.isValid()) << c.text << " -> " << url.toString().toStdString();
    else
      EXPECT_EQ(url.toString().toStdString(), c.url) << c.text;
  }
}

// The refused javascript: text makes openWithShell return false and never reaches the hook, so
// exactly one URL is recorded.
TEST(ShellOpen, HookReceivesWhatWouldBeOpenedAndNeverARefusedTarget) {
  std::vector<QUrl> opened;
  platform::ShellOpenHookScope hook([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(platform::openWithShell(QStringLiteral("brisko.example")));
  EXPECT_FALSE(platform::openWithShell(QStringLiteral("javascript:alert(1)")));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), QStringLiteral("http://brisko.example"));
}
