// A statement's rows on either engine's own connection: a statement read
// halfway keeps its current row and the rest of its rows while other
// commands run on the same connection (PostgreSQL receives rows one at a
// time and must set the rest aside first), and a run that fails after some
// rows gives those rows, then the error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objstore/engine.h"
#include "support/engines.h"

namespace {

class StatementRows : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    std::string error;
    engine_ = GetParam() == Engine::SQLite ? dbConnectSqlite(":memory:", false, error)
                                           : dbConnectPostgres(databaseLocation(GetParam(), ""), error);
    ASSERT_TRUE(engine_) << error;
    ASSERT_TRUE(engine_->execute("CREATE TABLE numbers (n " + engine_->columnDeclaration(dbFieldKind::Int8) +
                                 ", word " + engine_->columnDeclaration(dbFieldKind::String) + ")"))
        << engine_->lastError();
    std::unique_ptr<dbStatement> insert = engine_->prepare("INSERT INTO numbers (n, word) VALUES (?1, ?2)");
    ASSERT_TRUE(insert);
    for (int n = 1; n <= kRows; ++n) {
      insert->bindInteger(1, n);
      insert->bindText(2, "word " + std::to_string(n));
      ASSERT_EQ(insert->step(), dbStatement::Step::Done) << engine_->lastError();
      insert->reset();
    }
  }

  // Reads the rest of `statement`'s rows, expecting n, n + 1, ... up to kRows.
  void expectRowsFrom(dbStatement& statement, int n) {
    for (; n <= kRows; ++n) {
      ASSERT_EQ(statement.step(), dbStatement::Step::Row) << n;
      EXPECT_EQ(statement.columnInteger(0), n);
      EXPECT_EQ(statement.columnBytes(1), "word " + std::to_string(n));
    }
    EXPECT_EQ(statement.step(), dbStatement::Step::Done);
  }

  static constexpr int kRows = 3000;
  std::unique_ptr<dbEngine> engine_;
};

TEST_P(StatementRows, AHalfReadStatementKeepsItsRowsWhileOtherCommandsRun) {
  std::unique_ptr<dbStatement> all = engine_->prepare("SELECT n, word FROM numbers ORDER BY n");
  ASSERT_TRUE(all);
  for (int n = 1; n <= 10; ++n) ASSERT_EQ(all->step(), dbStatement::Step::Row);

  // Another statement prepared and run, a command, and a transaction.
  std::unique_ptr<dbStatement> count = engine_->prepare("SELECT count(*) FROM numbers WHERE n > ?1");
  ASSERT_TRUE(count) << engine_->lastError();
  count->bindInteger(1, 100);
  ASSERT_EQ(count->step(), dbStatement::Step::Row) << engine_->lastError();
  EXPECT_EQ(count->columnInteger(0), kRows - 100);
  count->reset();
  EXPECT_TRUE(engine_->execute("CREATE TABLE other (n " + engine_->columnDeclaration(dbFieldKind::Int8) + ")"));
  ASSERT_TRUE(engine_->begin()) << engine_->lastError();
  EXPECT_TRUE(engine_->execute("INSERT INTO other (n) VALUES (1)"));
  EXPECT_TRUE(engine_->commit()) << engine_->lastError();

  // The current row is still readable, and the rest follow.
  EXPECT_EQ(all->columnInteger(0), 10);
  EXPECT_EQ(all->columnBytes(1), "word 10");
  expectRowsFrom(*all, 11);

  // Run again after a reset, from the first row; a reset halfway leaves the
  // connection free.
  all->reset();
  expectRowsFrom(*all, 1);
  all->reset();
  ASSERT_EQ(all->step(), dbStatement::Step::Row);
  all->reset();
  EXPECT_TRUE(engine_->execute("DELETE FROM other"));
  expectRowsFrom(*all, 1);
}

TEST_P(StatementRows, ARunThatFailsAfterSomeRowsGivesThemThenTheError) {
  if (GetParam() == Engine::SQLite) GTEST_SKIP() << "SQLite divides by zero without an error";
  // 1 / (n - 2001) fails at n = 2001, after 2000 rows have been sent (the
  // rows of a new table are read in the order they were written).
  const std::string sql = "SELECT n, 1 / (n - 2001) FROM numbers";
  for (bool setAside : {false, true}) {
    std::unique_ptr<dbStatement> failing = engine_->prepare(sql);
    ASSERT_TRUE(failing) << engine_->lastError();
    int rows = 0;
    dbStatement::Step step;
    while ((step = failing->step()) == dbStatement::Step::Row) {
      EXPECT_EQ(failing->columnInteger(0), ++rows);
      // Halfway, another command makes the engine set the rest aside; the
      // error waits behind the rows set aside.
      if (setAside && rows == 5) EXPECT_TRUE(engine_->execute("SELECT 1")) << engine_->lastError();
    }
    EXPECT_EQ(step, dbStatement::Step::Error) << "set aside: " << setAside;
    EXPECT_NE(engine_->lastError().find("division by zero"), std::string::npos) << engine_->lastError();
    EXPECT_EQ(rows, 2000) << "every row that came before the error is read; set aside: " << setAside;
    EXPECT_EQ(failing->step(), dbStatement::Step::Error) << "the failed run stays failed until reset";
  }
}

BRISKO_ON_EVERY_ENGINE(StatementRows);

}  // namespace
