/*
 * Keeps the chosen database location and a typed password in two function-local statics, reads the
 * location from the setting file or the command line, and turns the last open error into what
 * start-up shows or asks. Start-up sets the location first and may then set a password.
 * briskoDatabaseConnection joins the two for each open, and the two error functions read the error
 * that briskoDatabase() kept from the last attempt. Setting a new location clears the password, so
 * a password never carries over to another location.
 */
#include "store/database_setting.h"

#include <cstring>
#include <fstream>

#include "objstore/connection_password.h"
#include "objstore/engine.h"
#include "store/vortl_database.h"

namespace {

// A function-local static is built on its first call, so it does not depend on the order in which
// other files' statics are initialised.
std::string& location() {
  static std::string text;
  return text;
}

std::string& typedPassword() {
  static std::string text;
  return text;
}

// Strips spaces, tabs and line ends from both ends, and all-blank text gives empty. For "  host=a
// \r", begin is 2 and the last non-blank index is 7, so substr(2, 6) gives "host=a".
std::string trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

// Only the first line that still holds text once its '#' comment is cut off counts, and later
// lines are never read. A missing file is success with an empty setting, which means the file
// database.
bool readDatabaseSetting(const std::string& folder, std::string& setting, std::string& error) {
  setting.clear();
  std::ifstream file(folder + "/" + kDatabaseSettingFile);
  if (!file.is_open()) return true;  // no setting: the file database
  std::string line;
  while (std::getline(file, line)) {
    const std::string value = trimmed(line.substr(0, line.find('#')));
    if (value.empty()) continue;
    if (!dbIsConnectionString(value)) {
      error = std::string(kDatabaseSettingFile) + ": not a connection string: " + value;
      return false;
    }
    setting = value;
    return true;
  }
  // Reached only when no line held a setting: plain end of file is success, and a failed read is
  // an error.
  if (file.bad()) {
    error = std::string("cannot read ") + kDatabaseSettingFile;
    return false;
  }
  return true;
}

// Scans from argv[1], and the first match wins. A final --database with no value after it matches
// neither test and is skipped. --database= with nothing after it returns empty, the same as not
// given.
std::string databaseOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--database") == 0 && i + 1 < argc) return argv[i + 1];
    if (std::strncmp(argv[i], "--database=", 11) == 0) return argv[i] + 11;
  }
  return std::string();
}

void setBriskoDatabaseLocation(const std::string& value) {
  location() = value;
  typedPassword().clear();
}

const std::string& briskoDatabaseLocation() { return location(); }

void setBriskoDatabasePassword(const std::string& password) { typedPassword() = password; }

// An empty location or no typed password gives the location unchanged. When
// dbConnectionWithPassword returns empty, the location is used without the password.
std::string briskoDatabaseConnection() {
  if (location().empty() || typedPassword().empty()) return location();
  const std::string connection = dbConnectionWithPassword(location(), typedPassword());
  return connection.empty() ? location() : connection;
}

// True only for a connection string that carries no password of its own and whose last open was
// refused for the user or password. The file database never asks.
bool briskoOpenWantsPassword() {
  return !location().empty() && dbIsConnectionString(location()) && !dbConnectionHasPassword(location()) &&
         dbClassifyConnectError(briskoDatabase().lastError()) == dbConnectProblem::Password;
}

// An empty location means the file database, so only the general message applies; for a server,
// each known problem has its own text.
std::string briskoOpenErrorMessage() {
  if (location().empty()) return "资料库开启错误.";
  switch (dbClassifyConnectError(briskoDatabase().lastError())) {
    case dbConnectProblem::Unreachable: return "无法连接资料库伺服器.";
    case dbConnectProblem::Password: return "资料库伺服器拒绝了使用者或密码.";
    case dbConnectProblem::NoDatabase: return "资料库伺服器上没有这个资料库.";
    case dbConnectProblem::TooOld: return "资料库伺服器的版本太旧.";
    case dbConnectProblem::None:
    case dbConnectProblem::Other: break;
  }
  return "资料库开启错误.";
}
