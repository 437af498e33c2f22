/*
 * Gives tests one-shot SQL against a database location, using libpq when dbIsConnectionString says
 * it is a connection string and SQLite otherwise. Each call opens its own connection, runs one
 * statement, optionally reads the first column of the first row, and closes again. Failures are
 * added to the running test with ADD_FAILURE and reported as false. sqliteCopyOf uses
 * dbCopyDatabase to write a PostgreSQL database out as a SQLite file.
 */
#include "support/database_sql.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "objstore/database_file.h"
#include "objstore/engine.h"

namespace {

// Runs `sql` on its own connection; the first value of the first row into
// `value` when there is one.
bool run(const std::string& location, const std::string& sql, std::int64_t* value) {
  if (dbIsConnectionString(location)) {
    PGconn* connection = PQconnectdb(location.c_str());
    bool ok = PQstatus(connection) == CONNECTION_OK;
    if (ok) {
      PGresult* result = PQexec(connection, sql.c_str());
      // A statement returning no rows (COMMAND_OK) and a query (TUPLES_OK) both count as success.
      ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
      if (ok && value && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
        *value = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
      if (!ok) ADD_FAILURE() << PQerrorMessage(connection) << " in " << sql;
      PQclear(result);
    } else {
      ADD_FAILURE() << PQerrorMessage(connection);
    }
    PQfinish(connection);
    return ok;
  }
  sqlite3* connection = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file fails instead of being created empty.
  bool ok = sqlite3_open_v2(location.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  sqlite3_stmt* statement = nullptr;
  ok = ok && sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
  if (ok) {
    // Only one step runs, so only the first row is read.
    const int step = sqlite3_step(statement);
    ok = step == SQLITE_ROW || step == SQLITE_DONE;
    if (step == SQLITE_ROW && value && sqlite3_column_type(statement, 0) != SQLITE_NULL)
      *value = sqlite3_column_int64(statement, 0);
  }
  if (!ok) ADD_FAILURE() << sqlite3_errmsg(connection) << " in " << sql;
  sqlite3_finalize(statement);
  sqlite3_close(connection);
  return ok;
}

}  // namespace

bool executeSql(const std::string& location, const std::string& sql) { return run(location, sql, nullptr); }

std::int64_t sqlInteger(const std::string& location, const std::string& sql) {
  // -1 stays when there is no row, the value is NULL or the query fails.
  std::int64_t value = -1;
  run(location, sql, &value);
  return value;
}

std::string sqliteCopyOf(const std::string& location, const std::string& copy) {
  // A SQLite file is used as it is, and nothing is copied.
  if (!dbIsConnectionString(location)) return location;
  // Any earlier copy is removed first so the copy starts from an empty file. The table counts are
  // filled but not used.
  std::remove(copy.c_str());
  std::vector<dbTableCount> counts;
  std::string error;
  if (!dbCopyDatabase(location, copy, counts, error)) {
    ADD_FAILURE() << "cannot copy the database into " << copy << ": " << error;
    return std::string();
  }
  return copy;
}
