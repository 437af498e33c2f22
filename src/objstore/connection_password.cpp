/*
 * Uses libpq's PQconninfoParse to read a connection string in either form. One function checks for
 * a non-empty password option. The other rebuilds the string in key=value form from every set
 * option except the password, then appends the given password last.
 */
#include "objstore/connection_password.h"

#include <libpq-fe.h>

namespace {

// libpq's own reading of the string, both forms alike; null when it
// cannot read it.
PQconninfoOption* parse(const std::string& connection) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
  // Only a null result marks failure, so the error text is freed unread.
  if (error) PQfreemem(error);
  return options;
}

// A value in single quotes, its quotes and backslashes escaped.
std::string quoted(const char* value) {
  std::string text = "'";
  for (const char* c = value; *c; ++c) {
    // Example: O'Brien becomes 'O\'Brien', and a lone backslash becomes two.
    if (*c == '\'' || *c == '\\') text += '\\';
    text += *c;
  }
  return text + "'";
}

}  // namespace

bool dbConnectionHasPassword(const std::string& connection) {
  PQconninfoOption* options = parse(connection);
  bool has = false;
  for (PQconninfoOption* option = options; option && option->keyword; ++option)
    has = has || (std::string(option->keyword) == "password" && option->val && *option->val);
  PQconninfoFree(options);
  return has;
}

std::string dbConnectionWithPassword(const std::string& connection, const std::string& password) {
  PQconninfoOption* options = parse(connection);
  if (!options) return std::string();
  std::string text;
  // Options that are not set come back with a null val and are skipped, as is any existing
  // password.
  for (PQconninfoOption* option = options; option->keyword; ++option) {
    if (!option->val || std::string(option->keyword) == "password") continue;
    text += std::string(option->keyword) + "=" + quoted(option->val) + " ";
  }
  PQconninfoFree(options);
  return text + "password=" + quoted(password.c_str());
}
