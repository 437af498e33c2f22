// Databases of the shape files had before byte arrays were kept apart from
// their rows: the byte-array column back inside the row, filled for the rows
// given. Written through the engine, so the same on both engines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objstore/database.h"
#include "objstore/engine.h"

// Adds the inline column `column` to `table` and stores `values` in it;
// committed. The database must be closed and opened again to read it.
inline void makeInlineBytes(dbDatabase& db, const std::string& table, const std::string& column,
                            const std::vector<std::pair<db_oid, std::string>>& values) {
  dbEngine& engine = *db.engine();
  ASSERT_TRUE(db.beginAccess());
  ASSERT_TRUE(engine.execute("ALTER TABLE \"" + table + "\" ADD COLUMN \"" + column + "\" " +
                             engine.columnDeclaration(dbFieldKind::Bytes)))
      << engine.lastError();
  std::unique_ptr<dbStatement> write =
      engine.prepare("UPDATE \"" + table + "\" SET \"" + column + "\" = ?1 WHERE oid = ?2");
  ASSERT_TRUE(write) << engine.lastError();
  for (const auto& [oid, bytes] : values) {
    write->bindBytes(1, bytes.data(), bytes.size());
    write->bindInteger(2, oid);
    ASSERT_EQ(write->step(), dbStatement::Step::Done) << engine.lastError();
    write->reset();
  }
  write.reset();
  ASSERT_TRUE(db.commit());
}

// The stored columns of `table` (empty when there is none).
inline std::vector<std::string> storedColumns(dbDatabase& db, const std::string& table) {
  std::vector<std::string> columns;
  EXPECT_TRUE(db.engine()->columnsOf(table, columns));
  return columns;
}
