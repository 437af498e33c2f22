#include "support/test_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "store/database_setting.h"
#include "support/postgres_server.h"

namespace {

// The databases the running test has been given, by the absolute file
// name they stand for.
std::map<std::string, std::string>& databases() {
  static std::map<std::string, std::string> byFile;
  return byFile;
}

std::string absolute(const std::string& file) {
  std::error_code ignored;
  const std::filesystem::path path = std::filesystem::absolute(file, ignored);
  return path.lexically_normal().string();
}

// Gives every test a fresh program database on the server.
class FreshDatabasePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    databases().clear();
    std::string location = PostgresServer::shared()->freshDatabase();
    if (location.empty()) {
      // Never the file in its place: the test fails at its open.
      std::fprintf(stderr, "cannot create a database on the test server\n");
      location = "host=/nonexistent dbname=no_database_for_this_test";
    }
    setBriskoDatabaseLocation(location);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    databases().clear();
    setBriskoDatabaseLocation(std::string());
  }
};

}  // namespace

bool testsOnPostgres() {
  static const bool postgres = [] {
    const char* engine = std::getenv("BRISKO_TEST_ENGINE");
    return engine && std::strcmp(engine, "PostgreSQL") == 0;
  }();
  return postgres;
}

std::string testDatabase(const std::string& file) {
  if (!testsOnPostgres()) return file;
  const std::string key = absolute(file);
  auto found = databases().find(key);
  if (found != databases().end()) return found->second;
  // The first file a test names in its working folder under the program's
  // name is the program's database.
  std::string location;
  if (std::filesystem::path(key).filename() == "Brisko.vtl" &&
      std::filesystem::path(key).parent_path() == absolute(std::filesystem::current_path().string())) {
    location = briskoDatabaseLocation();
  }
  if (location.empty()) location = PostgresServer::shared()->freshDatabase();
  if (location.empty()) ADD_FAILURE() << "cannot create a database on the test server";
  databases()[key] = location;
  return location;
}

bool installTestEngine() {
  const char* engine = std::getenv("BRISKO_TEST_ENGINE");
  if (engine && *engine && std::strcmp(engine, "SQLite") != 0 && !testsOnPostgres()) {
    std::fprintf(stderr, "BRISKO_TEST_ENGINE=%s: the engines are SQLite and PostgreSQL\n", engine);
    return false;
  }
  if (!testsOnPostgres() || GTEST_FLAG_GET(list_tests)) return true;
  if (!PostgresServer::shared()) {
    std::fprintf(stderr, "BRISKO_TEST_ENGINE=PostgreSQL but no server: %s\n", PostgresServer::why().c_str());
    return false;
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDatabasePerTest);
  return true;
}
