// The password of a libpq connection string. A password the user types at
// start-up joins the connection string in memory only; the string in the
// data folder's setting never holds one.
#pragma once

#include <string>

// True when `connection` (key=value form or URI) names a password.
bool dbConnectionHasPassword(const std::string& connection);

// `connection` with `password` as its password, in key=value form (every
// value quoted). Empty when `connection` is not a connection string libpq
// can read.
std::string dbConnectionWithPassword(const std::string& connection, const std::string& password);
