// A test's own connection to a database the program has closed or keeps
// open, for what the windows do not show: one SQL statement, or one whole
// number read back. `location` is a file (SQLite) or a connection string
// (PostgreSQL), as the object store opens it; testDatabase() gives it.
// Table and column names in double quotes where they have capitals (the
// tables keep their case on PostgreSQL): the same SQL reads both engines.
#pragma once

#include <cstdint>
#include <string>

// Runs `sql`; false (a test failure added) when it fails.
bool executeSql(const std::string& location, const std::string& sql);

// The first column of the first row of `sql`, -1 when there is no row or
// the query fails.
std::int64_t sqlInteger(const std::string& location, const std::string& sql);

// The database at `location` as a SQLite file, for checks written in
// SQLite's own SQL (its calendar, instr over bytes) that must see the rows
// the program stored: `location` itself when it is a file; on PostgreSQL a
// copy of its committed rows written to the file `copy` (replaced when it
// exists), or "" (a test failure added) when the copy fails.
std::string sqliteCopyOf(const std::string& location, const std::string& copy);
