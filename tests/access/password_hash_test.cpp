/*
 * Checks the stored password format from outside: a known PBKDF2-HMAC-SHA256 vector written as
 * scheme$cost$salt$hash, exact byte comparison in which case and blanks count, a fresh salt and
 * the default cost of 600000 for each hash, and plain comparison for values that fail
 * isPasswordHash. Most tests pass hashPassword a cost of 1000 to stay quick; only
 * EachHashHasItsOwnSaltAndTheFullCost uses the default.
 */
#include "access/password_hash.h"

#include <QString>
#include <gtest/gtest.h>

#include "platform/text.h"

namespace {


// RFC 7914, section 11: PBKDF2-HMAC-SHA256("passwd", "salt", 1 iteration),
// first 32 bytes, written in the stored format.
TEST(PasswordHash, MatchesTheStandardTestVector) {
  std::string stored = "pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=";
  ASSERT_TRUE(isPasswordHash(stored));
  EXPECT_TRUE(passwordMatches("passwd", stored));
  EXPECT_FALSE(passwordMatches("passwe", stored));
}

TEST(PasswordHash, ComparesExactlyCaseAndBlanksCount) {
  std::string chinese = platform::fromUi(QString::fromUtf8("密碼 甲"));
  struct Case {
    std::string password;
    std::vector<std::string> refused;
  } cases[] = {
      {"secret ", {"secret", " secret ", "Secret ", "secret  ", ""}},
      {"Abc", {"abc", "ABC", "Abc\n"}},
      {chinese, {platform::fromUi(QString::fromUtf8("密碼甲")), "?"}},
  };
  for (const Case& c : cases) {
    std::string stored = hashPassword(c.password, 1000);
    SCOPED_TRACE(stored);
    EXPECT_TRUE(isPasswordHash(stored));
    // The stored value never contains the password text itself.
    EXPECT_EQ(stored.find(c.password), std::string::npos);
    EXPECT_TRUE(passwordMatches(c.password, stored));
    for (const std::string& wrong : c.refused) EXPECT_FALSE(passwordMatches(wrong, stored)) << wrong;
  }
}

TEST(PasswordHash, EachHashHasItsOwnSaltAndTheFullCost) {
  std::string first = hashPassword("same");
  std::string second = hashPassword("same");
  // Two hashes of the same text differ, so a new salt is drawn for each one.
  EXPECT_NE(first, second);
  // rfind at position 0 tests only that the value starts with the scheme and the default cost.
  EXPECT_EQ(first.rfind("pbkdf2-sha256$600000$", 0), 0u);
  EXPECT_TRUE(passwordMatches("same", first));
  EXPECT_TRUE(passwordMatches("same", second));
}

TEST(PasswordHash, AValueThatIsNotAHashIsComparedAsTyped) {
  for (std::string stored : {"plain", "pbkdf2-sha256$x$c2FsdA==$AAAA", "pbkdf2-sha256$1$$",
                             "pbkdf2-sha256$1$c2FsdA==$c2FsdA=="}) {
    SCOPED_TRACE(stored);
    EXPECT_FALSE(isPasswordHash(stored));
    // Such a value matches only itself, byte for byte, so a single added blank fails.
    EXPECT_TRUE(passwordMatches(stored, stored));
    EXPECT_FALSE(passwordMatches(stored + " ", stored));
  }
}

}  // namespace
