// SQL functions the compiled conditions call. Internal to the object store.
#pragma once

#include <string>

#include "objstore/descriptor.h"

struct sqlite3;

namespace objstore_detail {

// Case-sensitive like on GB18030 characters: % any characters, _ one whole
// character (one, two or four bytes), an optional escape byte. A literal
// matches only where it starts on a character boundary of the text, so a
// two-byte character never matches the tail of one joined to the head of
// the next. True when `text` matches `pattern`.
bool likeMatch(const std::string& text, const std::string& pattern, int escape = -1);

// objstore_like(text, pattern [, escape]).
int registerLike(sqlite3* connection);

// One function per query method of the structure, taking its components.
int registerStructMethods(sqlite3* connection, const dbStructDescriptor& structure);

}  // namespace objstore_detail
