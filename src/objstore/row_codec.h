// Moving a record between its C++ fields and the columns of a statement.
// Internal to the object store.
#pragma once

#include <string>
#include <vector>

#include "objstore/descriptor.h"

class dbDatabase;
class dbStatement;

namespace objstore_detail {

std::string quoteIdentifier(const std::string& name);

// The side table that holds the byte arrays of `table`, one row per array
// that is not empty: (oid, field, bytes), keyed by the row identifier and
// the column's name.
std::string bytesTableName(const std::string& table);
bool hasBytes(const dbTableDescriptor& table);

// Which of a table's columns a cursor reads, by column index; empty: all.
using ColumnsRead = std::vector<bool>;

// The stored columns a cursor reads eagerly (all but byte arrays, and of
// those only the ones `read` names), as `alias."column", ...`, in
// registration order.
std::string eagerColumnList(const dbTableDescriptor& table, const std::string& alias,
                            const ColumnsRead& read = ColumnsRead());

// Fills `record` from the statement's columns starting at `first` (laid out
// as eagerColumnList with the same `read`) and marks its arrays to be read
// on first access. Columns not read keep their values.
void readRow(dbDatabase* database, const dbTableDescriptor& table, dbStatement& statement,
             int first, db_oid oid, void* record, const ColumnsRead& read = ColumnsRead());

// The stored columns an insert or update writes: every stored column for an
// insert; for an update of row `oid` every column but the byte arrays still
// unread from that same row (one unread from another row, as in a record
// copied from elsewhere, is read and written). Unread arrays that are
// written are read here, before the caller prepares its statement.
std::vector<const dbColumn*> writtenColumns(const dbTableDescriptor& table, const void* record,
                                            bool insert, db_oid oid = 0);

// Binds the value of `column` in `record` to parameter `index`; false when
// the engine refuses it.
bool bindColumn(dbStatement& statement, int index, const dbColumn& column, const void* record);

}  // namespace objstore_detail
