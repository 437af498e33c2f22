#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "objstore/sql_functions.h"
#include "platform/text.h"

namespace {

std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// The SQL function the compiled conditions call, on a real connection.
class SqlLike {
 public:
  SqlLike() {
    sqlite3_open(":memory:", &connection_);
    objstore_detail::registerLike(connection_);
  }
  ~SqlLike() { sqlite3_close(connection_); }

  bool operator()(const std::string& text, const std::string& pattern, int escape) {
    sqlite3_stmt* statement = nullptr;
    const char* sql = escape < 0 ? "SELECT objstore_like(?1, ?2)" : "SELECT objstore_like(?1, ?2, ?3)";
    sqlite3_prepare_v2(connection_, sql, -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, pattern.data(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    const char e = static_cast<char>(escape);
    if (escape >= 0) sqlite3_bind_text(statement, 3, &e, 1, SQLITE_TRANSIENT);
    const bool match = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) != 0;
    sqlite3_finalize(statement);
    return match;
  }

 private:
  sqlite3* connection_ = nullptr;
};

struct Case {
  std::string text, pattern;
  bool match;
  int escape = -1;
};

void expectCases(const std::vector<Case>& cases) {
  SqlLike sql;
  for (const Case& c : cases) {
    const std::string shown = platform::narrowToUtf8(c.text) + " like " + platform::narrowToUtf8(c.pattern);
    EXPECT_EQ(objstore_detail::likeMatch(c.text, c.pattern, c.escape), c.match) << shown;
    EXPECT_EQ(sql(c.text, c.pattern, c.escape), c.match) << "in SQL: " << shown;
  }
}

}  // namespace

TEST(Like, CaseSensitiveWildcards) {
  expectCases({
      {"abc", "abc", true},       {"abc", "ABC", false},     {"abc", "a%", true},
      {"abc", "%c", true},        {"abc", "%b%", true},      {"abc", "%B%", false},
      {"abc", "a_c", true},       {"abc", "a_", false},      {"abc", "%", true},
      {"", "%", true},            {"", "%%", true},          {"", "_", false},
      {"aXbXc", "a%b%c", true},   {"aXbXd", "a%b%c", false}, {"mississippi", "%iss%ppi", true},
      {"50%", "50!%", true, '!'}, {"500", "50!%", false, '!'},
      {"a_b", "%!_%", true, '!'}, {"ab", "%!_%", false, '!'},
  });
}

TEST(Like, MatchesWholeCharacters) {
  // 北京 is B1 B1 BE A9 and 本 is B1 BE; 有限公司 holds the bytes of 邢 (D0 CF);
  // 𠀀 is the four-byte 95 32 82 36; 乢 is 81 5F, its trail byte an underscore.
  const std::string four = gb("𠀀");
  expectCases({
      {gb("日本商社"), "%" + gb("本") + "%", true},
      {gb("北京贸易公司"), "%" + gb("本") + "%", false},
      {gb("北京贸易公司"), "%" + gb("本") + "%" + gb("公司"), false},
      {gb("王氏有限公司"), "%" + gb("邢") + "%", false},
      {gb("邢台有限公司"), "%" + gb("邢") + "%", true},
      {gb("有限公司邢台"), "%" + gb("邢") + "%", true},
      {gb("张三公司"), "%" + gb("三") + "%", true},
      {gb("张三公司"), gb("张") + "%", true},
      {gb("张三公司"), gb("张") + "_" + gb("公司"), true},
      {gb("张三公司"), gb("张") + "__" + gb("公司"), false},
      {gb("张三"), "__", true},
      {gb("张三丰"), "__", false},
      {gb("张"), "__", false},
      {"ab", "__", true},
      {four + gb("张"), "__", true},
      {four, "_", true},
      {four, "__", false},
      {"A" + four + "B", "A_B", true},
      {"x" + four, "%" + four.substr(2) + "%", false},
      {gb("乢"), "_", true},
      {gb("乢"), "%_%_%", false},
      {gb("乢乢"), "%" + gb("乢") + "%", true},
      {"a" + gb("乢"), "a_", true},
      // A damaged lead byte is a character of its own; the ASCII after it stays one.
      {"\xB1" "1", "%1%", true},
      {"\xB1" "1", "__", true},
      {"\xB1" "1" "\x81" "5", "%1%", false},  // one four-byte character
  });
}
