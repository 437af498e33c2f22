// SQL functions the compiled conditions call. Internal to the object store.
#pragma once

#include <string>

#include "objstore/descriptor.h"

struct sqlite3;

namespace objstore_detail {

// Byte-wise, case-sensitive like: % any bytes, _ one byte, an optional
// escape byte. True when `text` matches `pattern`.
bool likeMatch(const std::string& text, const std::string& pattern, int escape = -1);

// objstore_like(text, pattern [, escape]).
int registerLike(sqlite3* connection);

// One function per query method of the structure, taking its components.
int registerStructMethods(sqlite3* connection, const dbStructDescriptor& structure);

}  // namespace objstore_detail
