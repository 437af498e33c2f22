// The object store's engines as a test parameter: a test written once runs
// on a SQLite file and on a fresh database of the executable's throwaway
// PostgreSQL server.
//
//   class Cursors : public ::testing::TestWithParam<Engine> {};
//   TEST_P(Cursors, ...) { ... db.open("Notes", databaseLocation(GetParam(), folder.file("notes.vtl"))); }
//   BRISKO_ON_EVERY_ENGINE(Cursors);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/postgres_server.h"

enum class Engine { SQLite, PostgreSQL };

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// Where the test's database lives: `file` on SQLite, a new database on the
// shared server on PostgreSQL. The test fails when the server cannot be
// started although it is installed.
inline std::string databaseLocation(Engine engine, const std::string& file) {
  if (engine == Engine::SQLite) return file;
  PostgresServer* server = PostgresServer::shared();
  if (!server) {
    ADD_FAILURE() << "no PostgreSQL server: " << PostgresServer::why();
    return file;
  }
  const std::string location = server->freshDatabase();
  if (location.empty()) ADD_FAILURE() << "cannot create a database on the test server";
  return location;
}

#define BRISKO_ON_EVERY_ENGINE(Suite) \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName)
