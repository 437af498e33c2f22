// Which database the program opens: the file Brisko.vtl in the data folder
// unless a setting names a shared PostgreSQL database. The setting is the
// one line of "database.conf" in the data folder ('#' starts a comment),
// and the command-line option --database CONNINFO overrides it. The line is
// a libpq connection string ("host=server dbname=brisko user=counter" or a
// postgresql:// URI); the password belongs in libpq's ~/.pgpass, not here,
// or is typed at start-up and kept in memory only.
#pragma once

#include <string>

constexpr const char* kDatabaseSettingFile = "database.conf";

// Reads `folder`/database.conf: the connection string, empty when the file
// is missing or holds no setting. False (with `error`) when the file cannot
// be read or its line is not a connection string.
bool readDatabaseSetting(const std::string& folder, std::string& location, std::string& error);

// The value of --database CONNINFO or --database=CONNINFO among the
// arguments; empty when not given.
std::string databaseOption(int argc, char** argv);

// The location openBriskoDatabase opens: empty for Brisko.vtl. Setting it
// forgets a typed password.
void setBriskoDatabaseLocation(const std::string& location);
const std::string& briskoDatabaseLocation();

// A password typed at start-up for the server (empty: none), given with
// every later open of the location and never written anywhere.
void setBriskoDatabasePassword(const std::string& password);
// What openBriskoDatabase connects to: the location with the typed
// password, when there is one.
std::string briskoDatabaseConnection();
// True when the last open failed because the server wants a password
// (none was given, or a wrong one) and the location names none: start-up
// may ask the user for one.
bool briskoOpenWantsPassword();

// The message start-up shows when the open failed: which of the server's
// problems it was, or "资料库开启错误." for anything else. UTF-8.
std::string briskoOpenErrorMessage();
