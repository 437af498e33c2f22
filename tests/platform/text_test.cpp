/*
 * Checks conversion between Qt strings and GB18030 bytes: fromUi encodes and toUi decodes. Round
 * trips must keep text whose characters need four-byte forms. Bytes that cannot be decoded become
 * U+FFFD. isValidUtf8 rejects a non-UTF-8 byte run and a truncated sequence.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

using platform::fromUi;
using platform::toUi;

TEST(Text, RoundTripsChineseThroughGb18030) {
  struct Case { const char* utf8; const char* gb18030; } cases[] = {
      {"客户管理系统", "\xBF\xCD\xBB\xA7\xB9\xDC\xC0\xED\xCF\xB5\xCD\xB3"},
      {"ABC 123", "ABC 123"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromUi(QString::fromUtf8(c.utf8)), c.gb18030) << c.utf8;
    EXPECT_EQ(toUi(c.gb18030), QString::fromUtf8(c.utf8)) << c.utf8;
  }
}

TEST(Text, KeepsCharactersOutsideGbkAndTraditional) {
  // An emoji and a rare CJK Extension B character have four-byte GB18030
  // forms; Traditional characters are in GBK.
  for (const char* utf8 : {"\xF0\x9F\x98\x80", "\xF0\xA0\x80\x80", "細明體 資料庫"}) {
    QString text = QString::fromUtf8(utf8);
    EXPECT_EQ(toUi(fromUi(text)), text) << utf8;
  }
}

TEST(Text, BrokenBytesBecomeReplacementCharacters) {
  // A lead byte with nothing after it decodes to a single replacement character following "A".
  EXPECT_EQ(toUi(std::string("A\xBF")), QString::fromUtf8("A\xEF\xBF\xBD"));
}

TEST(Text, RecognisesValidUtf8) {
  EXPECT_TRUE(platform::isValidUtf8("plain"));
  EXPECT_TRUE(platform::isValidUtf8("客户"));
  EXPECT_FALSE(platform::isValidUtf8("\xBF\xCD\xBB\xA7"));
  EXPECT_FALSE(platform::isValidUtf8("\xE5\xAE"));
}
