/*
 * Checks the LIKE matcher both as a C++ function and as the objstore_like SQL function on a live
 * SQLite or PostgreSQL connection, and requires the two to agree on every case. Each Case carries
 * text, pattern, expected result and an optional escape byte. expectCases runs each case through
 * likeMatch and through SqlLike, which builds and runs a one-row SELECT. The cases cover ASCII
 * wildcards and escapes, and multibyte text where a wildcard must match whole characters and never
 * a byte inside one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "objstore/engine.h"
#include "objstore/sql_functions.h"
#include "support/engines.h"
#include "platform/text.h"

namespace {

class Like : public ::testing::TestWithParam<Engine> {};

// Converts UTF-8 source text to the platform's narrow multibyte encoding, which is what the
// matcher works on.
std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// The SQL function the compiled conditions call, on a real connection of
// either engine.
class SqlLike {
 public:
  // A failed connection is recorded as a test failure, and operator() then answers false for every
  // case.
  explicit SqlLike(Engine engine) {
    std::string error;
    engine_ = engine == Engine::SQLite ? dbConnectSqlite(":memory:", false, error)
                                       : dbConnectPostgres(databaseLocation(engine, ""), error);
    EXPECT_TRUE(engine_) << error;
  }

  bool operator()(const std::string& text, const std::string& pattern, int escape) {
    if (!engine_) return false;
    using Kind = dbEngine::ValueKind;
    // The escape argument is added only when escape is 0 or more. A negative escape selects the
    // two-argument form.
    std::string sql = "SELECT " + engine_->functionName("objstore_like") + "(" + engine_->parameter(1, Kind::Text) +
                      ", " + engine_->parameter(2, Kind::Text);
    if (escape >= 0) sql += ", " + engine_->parameter(3, Kind::Text);
    std::unique_ptr<dbStatement> statement = engine_->prepare(sql + ")");
    if (!statement) {
      ADD_FAILURE() << engine_->lastError();
      return false;
    }
    statement->bindText(1, text);
    statement->bindText(2, pattern);
    // The escape byte is bound as a one-byte text value.
    const char e = static_cast<char>(escape);
    if (escape >= 0) statement->bindText(3, std::string_view(&e, 1));
    // A match needs a returned row whose first column is nonzero. An error step counts as no
    // match.
    const bool match = statement->step() == dbStatement::Step::Row && statement->columnInteger(0) != 0;
    return match;
  }

 private:
  std::unique_ptr<dbEngine> engine_;
};

struct Case {
  std::string text, pattern;
  bool match;
  int escape = -1;
};

void expectCases(Engine engine, const std::vector<Case>& cases) {
  SqlLike sql(engine);
  for (const Case& c : cases) {
    const std::string shown = platform::narrowToUtf8(c.text) + " like " + platform::narrowToUtf8(c.pattern);
    EXPECT_EQ(objstore_detail::likeMatch(c.text, c.pattern, c.escape), c.match) << shown;
    EXPECT_EQ(sql(c.text, c.pattern, c.escape), c.match) << "in SQL: " << shown;
  }
}

}  // namespace

TEST_P(Like, CaseSensitiveWildcards) {
  expectCases(GetParam(), {
      {"abc", "abc", true},       {"abc", "ABC", false},     {"abc", "a%", true},
      {"abc", "%c", true},        {"abc", "%b%", true},      {"abc", "%B%", false},
      {"abc", "a_c", true},       {"abc", "a_", false},      {"abc", "%", true},
      {"", "%", true},            {"", "%%", true},          {"", "_", false},
      {"aXbXc", "a%b%c", true},   {"aXbXd", "a%b%c", false}, {"mississippi", "%iss%ppi", true},
      {"50%", "50!%", true, '!'}, {"500", "50!%", false, '!'},
      {"a_b", "%!_%", true, '!'}, {"ab", "%!_%", false, '!'},
  });
}

// Characters are multibyte here, and some contain trail bytes equal to ASCII characters or to
// other characters' bytes. A match must start and end on character boundaries, and _ must take one
// whole character, whatever its length.
TEST_P(Like, MatchesWholeCharacters) {
  // 北京 is B1 B1 BE A9 and 本 is B1 BE; 有限公司 holds the bytes of 邢 (D0 CF);
  // 𠀀 is the four-byte 95 32 82 36; 乢 is 81 5F, its trail byte an underscore.
  const std::string four = gb("𠀀");
  expectCases(GetParam(), {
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

// Instantiates the Like tests once for each engine.
BRISKO_ON_EVERY_ENGINE(Like);
