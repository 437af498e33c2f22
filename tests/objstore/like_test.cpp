#include <gtest/gtest.h>

#include "objstore/sql_functions.h"
#include "platform/text.h"

TEST(Like, ByteWiseCaseSensitiveWildcards) {
  const std::string zhang = platform::utf8ToNarrow("张三公司");
  struct Case {
    std::string text, pattern;
    bool match;
  } cases[] = {
      {"abc", "abc", true},       {"abc", "ABC", false},     {"abc", "a%", true},
      {"abc", "%c", true},        {"abc", "%b%", true},      {"abc", "%B%", false},
      {"abc", "a_c", true},       {"abc", "a_", false},      {"abc", "%", true},
      {"", "%", true},            {"", "%%", true},          {"", "_", false},
      {"aXbXc", "a%b%c", true},   {"aXbXd", "a%b%c", false}, {"mississippi", "%iss%ppi", true},
      {zhang, "%" + platform::utf8ToNarrow("三") + "%", true},
      {zhang, platform::utf8ToNarrow("张") + "%", true},
      // One GB18030 character is two bytes, so two underscores.
      {zhang, platform::utf8ToNarrow("张") + "__" + platform::utf8ToNarrow("公司"), true},
      {zhang, platform::utf8ToNarrow("张") + "_" + platform::utf8ToNarrow("公司"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(objstore_detail::likeMatch(c.text, c.pattern), c.match) << c.text << " like " << c.pattern;
  }
  EXPECT_TRUE(objstore_detail::likeMatch("50%", "50!%", '!'));
  EXPECT_FALSE(objstore_detail::likeMatch("500", "50!%", '!'));
  EXPECT_TRUE(objstore_detail::likeMatch("a_b", "%!_%", '!'));
  EXPECT_FALSE(objstore_detail::likeMatch("ab", "%!_%", '!'));
}
