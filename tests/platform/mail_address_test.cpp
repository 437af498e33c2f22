// Mailbox parsing and mail domains: the texts a sending window hands over,
// including names that hold the characters an address list is split on.
#include "mail_test_servers.h"
#include "platform/mail_address.h"
#include "platform/text.h"

#include <gtest/gtest.h>

using platform::MailAddress;

// Each case gives a text and the expected (name, address) pairs in order. A bare address gets an
// empty name, and surrounding spaces are dropped. A quoted name keeps its comma. In the fourth
// case the comma inside an unquoted name does not split the list, while the semicolon does.
TEST(MailAddress, ListsParseIntoNamesAndAddresses) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const Case cases[] = {
      {"li@example.com", {{"", "li@example.com"}}},
      {"  张三 <zhang@example.cn> ", {{"张三", "zhang@example.cn"}}},
      {"\"Smith, John\" <john@example.com>", {{"Smith, John", "john@example.com"}}},
      {"Smith, John <john@example.com>; b@example.org",
       {{"Smith, John", "john@example.com"}, {"", "b@example.org"}}},
      {"a@b.com <real@example.com>", {{"a@b.com", "real@example.com"}}},
      {"Li <x <li@example.com>", {{"Li <x", "li@example.com"}}},
      {"Wang\r\nWu <wang@example.com>", {{"WangWu", "wang@example.com"}}},
  };
  for (const Case& c : cases) {
    std::vector<MailAddress> parsed;
    ASSERT_TRUE(platform::parseAddressList(c.text, parsed).ok()) << c.text;
    ASSERT_EQ(parsed.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      EXPECT_EQ(parsed[i].name, c.expected[i].first) << c.text;
      EXPECT_EQ(parsed[i].address, c.expected[i].second) << c.text;
    }
  }
}

// Each text must be refused with a message: empty or blank text, no address, a missing local part
// or domain, a doubled '@', a CR LF starting a new header line, a '>' followed by an SMTP command,
// and a space inside a bare address.
TEST(MailAddress, TextsThatCouldSplitAnEnvelopeAreRefused) {
  for (const char* text : {"", "  ", "no address", "@example.com", "li@", "li@@example.com",
                           "x <li@example.com>\r\nBcc: evil@example.com",
                           "li@example.com>RCPT TO:<evil@example.com", "a b@example.com"}) {
    std::vector<MailAddress> parsed;
    platform::MailStatus status = platform::parseAddressList(text, parsed);
    EXPECT_FALSE(status.ok()) << text;
    EXPECT_FALSE(status.message().empty());
  }
}

TEST(MailAddress, DomainIsTakenFromTheAddressItself) {
  // "丂" is 0x81 0x40 in GB18030: its second byte is an "@".
  const std::pair<const char*, const char*> cases[] = {
      {"li@example.com", "example.com"},
      {"联络人 <li@mail.example.cn>", "mail.example.cn"},
      {"丂 <li@example.org>", "example.org"},
      {"a@b.com <li@example.net>", "example.net"},
      {"broken@domain.test> trailing", "domain.test"},
      {"nothing here", ""},
  };
  for (const auto& c : cases) {
    // The domain is expected after the '@' of the real address, not an '@' in the display name. A
    // trailing '>' ends the domain, and text with no address yields an empty string.
    EXPECT_EQ(platform::mailDomain(gb(c.first)), gb(c.second)) << c.first;
  }
}
