// The SQL that the PostgreSQL engine runs on each new session. Internal to
// the object store.
#pragma once

#include <string>

namespace objstore_detail {

// Version 12 is the first whose tables may have a column named oid.
constexpr int kPostgresMinimumVersion = 120000;

// Creates pg_temp.objstore_like(text, pattern [, escape]) over bytea: the
// like of the query language on whole GB18030 characters, the same rules
// as the SQLite function (sql_functions.cpp).
const std::string& postgresSessionFunctions();

}  // namespace objstore_detail
