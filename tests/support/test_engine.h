// The engine a whole test run uses for the program's database, chosen by
// one environment variable: BRISKO_TEST_ENGINE=PostgreSQL runs every test
// of the executable on a fresh database of the executable's throwaway
// PostgreSQL server (support/postgres_server.h); unset (or SQLite) runs
// them on Brisko.vtl in the test's working folder as always. CTest runs the
// window-test executables both ways (tests/CMakeLists.txt).
//
// Each test starts with its own empty database set as the program's
// location (setBriskoDatabaseLocation), so a test that closes and reopens
// the database within itself sees its own data again.
#pragma once

#include <gtest/gtest.h>

#include <string>

// True when this run keeps the program's database on PostgreSQL.
bool testsOnPostgres();

// Where a test opens a database it names by file: `file` itself on SQLite;
// on PostgreSQL a database of the test's own, the same one for the same
// file within one test ("Brisko.vtl" in the working folder is the
// program's database of the test), a new one for each other file.
std::string testDatabase(const std::string& file);

// Called once by the shared test main: installs the listener that gives
// each test its database. False (with a reason on stderr) when the run asks
// for PostgreSQL and no server can be started.
bool installTestEngine();

// Skips a test that is about a SQLite file by nature (it reads the file's
// pages, damages it, counts its bytes) when the run is on PostgreSQL; the
// reason says why in one line.
#define BRISKO_SQLITE_ONLY(reason) \
  if (testsOnPostgres()) GTEST_SKIP() << "about the SQLite file: " << (reason)
