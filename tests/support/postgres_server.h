// A throwaway PostgreSQL server for the tests of one test process: a copy
// of a cluster that initdb made once per machine (as the unprivileged
// `postgres` user when the tests run as root, since the server refuses to
// run as root) in a temporary folder, the server on a Unix socket in that
// folder and no TCP port, started on first use and stopped when the process
// ends. The server dies with the test process
// (parent-death signal) so a killed test leaves nothing running. Each test
// gets a fresh empty database of its own.
//
// Needs the Debian packages postgresql (initdb, postgres) and libpq-dev.
#pragma once

#include <string>
#include <sys/types.h>

#include "support/temp_folder.h"

class PostgresServer {
 public:
  // The one role that must give its password ("scram-sha-256"); a test
  // creates it with the password it wants.
  static constexpr const char* kPasswordRole = "brisko_password";

  // The server of this executable, started on first call; null when it
  // cannot be started, with why() saying what happened.
  static PostgresServer* shared();
  static const std::string& why();
  // True when the server programs are installed at all.
  static bool installed();

  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Creates a new empty database and returns its libpq connection string
  // ("host=<socket folder> port=... dbname=... user=postgres"). Empty on
  // failure.
  std::string freshDatabase();
  // The connection string of the database `name`.
  std::string connectionString(const std::string& name) const;
  // Runs one SQL command as the superuser on the database `name`; false on
  // failure.
  bool run(const std::string& name, const std::string& sql) const;

 private:
  PostgresServer() = default;
  bool start(std::string& error);

  TempFolder folder_;
  int port_ = 0;
  pid_t pid_ = -1;
  pid_t owner_ = -1;
  int databases_ = 0;
};
