// Two questions the import asks of the whole customer table, answered with
// one small SQL statement each instead of loading every customer through a
// cursor: on a database of 100,000 customers that is the difference between
// an import of a blink and one of seconds.
#pragma once

#include <string>
#include <unordered_set>

#include "objstore/objstore.h"

// The highest customer number, 0 when there is no customer. False when the
// database fails.
bool highestCustomerNumber(dbDatabase& database, int4& number);

// Every non-empty e-mail of the customers, byte for byte. False when the
// database fails.
bool customerEmails(dbDatabase& database, std::unordered_set<std::string>& emails);
