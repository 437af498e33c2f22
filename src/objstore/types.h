// Scalar types of record fields and the index flags of the object store.
#pragma once

#include <cstdint>

using int1 = std::int8_t;
using int2 = std::int16_t;
using int4 = std::int32_t;
using int8 = std::int64_t;
// Fields of type real4 are held as 8-byte floats, so a stored amount such as
// 1,234,567.89 keeps its cents; the name is kept for what it means.
using real4 = double;
using real8 = double;

// Index kinds a field may carry. Both become one SQLite index on the column.
enum dbIndexType {
  dbNoIndex = 0,
  HASHED = 1,   // equality lookups
  INDEXED = 2,  // ordering and ranges
};

// The row identifier of a table: never 0 for a stored row, never reused.
using db_oid = std::int64_t;
