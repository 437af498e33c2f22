// The query-language compiler: condition text with bound values in, an SQL
// WHERE clause and ORDER BY list out, every literal and value bound as a
// numbered parameter. Internal to the object store.
#pragma once

#include <string>
#include <vector>

#include "objstore/descriptor.h"
#include "objstore/engine.h"
#include "objstore/query.h"

namespace objstore_detail {

// A value bound to parameter ?N (N = index + 1).
using BoundValue = dbQuery::Part;

struct CompiledQuery {
  // " LEFT JOIN ..." clauses that follow "FROM table AS t0": one per
  // reference that a path follows from the selected row (or from a row so
  // joined), so the referenced row is found once per row, not per use.
  std::string joins;
  std::string where;    // empty: every row
  std::string orderBy;  // ends with the row identifier
  std::vector<BoundValue> values;
};

// Compiles `query` over `table` whose rows the SQL names `t0`, in the
// dialect of `engine`. On failure returns false with `error` holding what
// went wrong and where.
bool compileQuery(const dbTableDescriptor& table, const dbQuery& query, dbEngine& engine,
                  CompiledQuery& result, std::string& error);

}  // namespace objstore_detail
