/*
 * Moves records between C++ fields and statement columns, driven by the table descriptor's column
 * list. eagerColumnList names the columns a SELECT fetches. readRow fills a record from them in
 * that same order, starting at a given result index, and gives lazy columns a source to be read on
 * first access instead. For writes, writtenColumns chooses the columns and loads pending byte
 * arrays before any statement is prepared, then bindColumn binds each one by kind. quoteIdentifier
 * and bytesTableName build the SQL names of columns and side tables.
 */
#include "objstore/row_codec.h"

#include "objstore/array.h"
#include "objstore/engine.h"

namespace objstore_detail {

// Each double quote inside the name is doubled: a"b becomes "a""b", so no name can end the quoted
// identifier early.
std::string quoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The side table's name is the table name plus "$bytes": "orders" gives "orders$bytes".
std::string bytesTableName(const std::string& table) { return table + "$bytes"; }

// True when any stored column is a byte array, which decides whether a side table is read, copied
// or cleared.
bool hasBytes(const dbTableDescriptor& table) {
  for (const dbColumn& column : table.columns()) {
    if (column.isStored() && column.kind == dbFieldKind::Bytes) return true;
  }
  return false;
}

namespace {
// An empty ColumnsRead selects every column; otherwise it must hold one entry per column of the
// table, since it is indexed by column position.
bool isRead(const ColumnsRead& read, std::size_t column) { return read.empty() || read[column]; }
}  // namespace

std::string eagerColumnList(const dbTableDescriptor& table, const std::string& alias, const ColumnsRead& read) {
  std::string list;
  const std::vector<dbColumn>& columns = table.columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const dbColumn& column = columns[i];
    // Lazy columns stay out of the select list; readRow gives them a lazy source instead of a
    // value.
    if (!column.isStored() || column.isLazy() || !isRead(read, i)) continue;
    if (!list.empty()) list += ", ";
    list += alias + "." + quoteIdentifier(column.name);
  }
  return list;
}

void readRow(dbDatabase* database, const dbTableDescriptor& table, dbStatement& statement,
             int first, db_oid oid, void* record, const ColumnsRead& read) {
  // index is the result column of the next field to fill. It starts at first, after any columns
  // the caller selected ahead of these.
  int index = first;
  const std::vector<dbColumn>& columns = table.columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const dbColumn& column = columns[i];
    void* value = column.address(record);
    if (column.isLazy()) {
      // The source keeps the database, column and row identifier, so the value can be fetched
      // later without this statement. This happens even for columns that `read` excludes.
      column.setLazy(value, dbLazySource{database, &column, oid});
      continue;
    }
    if (!isRead(read, i)) continue;
    switch (column.kind) {
      case dbFieldKind::Bool:
        *static_cast<bool*>(value) = statement.columnInteger(index) != 0;
        break;
      case dbFieldKind::Int1:
        *static_cast<int1*>(value) = static_cast<int1>(statement.columnInteger(index));
        break;
      case dbFieldKind::Int2:
        *static_cast<int2*>(value) = static_cast<int2>(statement.columnInteger(index));
        break;
      case dbFieldKind::Int4:
        *static_cast<int4*>(value) = static_cast<int4>(statement.columnInteger(index));
        break;
      case dbFieldKind::Int8:
      // A reference is read as its raw 64-bit row identifier.
      case dbFieldKind::Reference:
        *static_cast<std::int64_t*>(value) = statement.columnInteger(index);
        break;
      case dbFieldKind::Real8:
        *static_cast<double*>(value) = statement.columnReal(index);
        break;
      case dbFieldKind::String: {
        const std::string_view text = statement.columnBytes(index);
        // The bytes are copied into the field's own string.
        static_cast<std::string*>(value)->assign(text.data(), text.size());
        break;
      }
      case dbFieldKind::Bytes:
      case dbFieldKind::Members:
        break;
    }
    ++index;
  }
}

std::vector<const dbColumn*> writtenColumns(const dbTableDescriptor& table, const void* record,
                                            bool insert, db_oid oid) {
  std::vector<const dbColumn*> columns;
  for (const dbColumn& column : table.columns()) {
    if (!column.isStored()) continue;
    if (column.kind == dbFieldKind::Bytes) {
      auto* bytes = static_cast<const dbArray<signed char>*>(column.address(const_cast<void*>(record)));
      const dbLazySource& source = bytes->pendingSource();
      // An unread array of the very row being updated holds what is stored.
      if (!insert && !bytes->isLoaded() && source.oid == oid && source.column == &column) continue;
      // Any other unread array (a copy of a row from a cursor) is read now,
      // before the statement is prepared: reading prepares a statement of
      // its own, which may empty the statement cache and so must not happen
      // while the caller holds its INSERT or UPDATE.
      bytes->items();
    }
    // Columns come out in registration order, which is the order the caller binds them.
    columns.push_back(&column);
  }
  return columns;
}

bool bindColumn(dbStatement& statement, int index, const dbColumn& column, const void* record) {
  void* value = column.address(const_cast<void*>(record));
  switch (column.kind) {
    // A bool is stored as 1 or 0.
    case dbFieldKind::Bool: return statement.bindInteger(index, *static_cast<bool*>(value) ? 1 : 0);
    case dbFieldKind::Int1: return statement.bindInteger(index, *static_cast<int1*>(value));
    case dbFieldKind::Int2: return statement.bindInteger(index, *static_cast<int2*>(value));
    case dbFieldKind::Int4: return statement.bindInteger(index, *static_cast<int4*>(value));
    case dbFieldKind::Int8: return statement.bindInteger(index, *static_cast<std::int64_t*>(value));
    case dbFieldKind::Reference: {
      std::int64_t oid = *static_cast<std::int64_t*>(value);
      // A null reference (oid 0) is written as SQL NULL, not as 0.
      return oid == 0 ? statement.bindNull(index) : statement.bindInteger(index, oid);
    }
    case dbFieldKind::Real8: return statement.bindReal(index, *static_cast<double*>(value));
    case dbFieldKind::String: return statement.bindText(index, *static_cast<std::string*>(value));
    case dbFieldKind::Bytes: {
      auto* bytes = static_cast<dbArray<signed char>*>(value);
      return statement.bindBytes(index, bytes->get(), bytes->length());
    }
    // Members have no column value. They fall through to return false, as any kind not handled
    // here would.
    case dbFieldKind::Members:
      break;
  }
  return false;
}

}  // namespace objstore_detail
