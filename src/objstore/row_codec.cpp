#include "objstore/row_codec.h"

#include <sqlite3.h>

#include "objstore/array.h"

namespace objstore_detail {

std::string quoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string eagerColumnList(const dbTableDescriptor& table, const std::string& alias) {
  std::string list;
  for (const dbColumn& column : table.columns()) {
    if (!column.isStored() || column.isLazy()) continue;
    if (!list.empty()) list += ", ";
    list += alias + "." + quoteIdentifier(column.name);
  }
  return list;
}

void readRow(dbDatabase* database, const dbTableDescriptor& table, sqlite3_stmt* statement,
             int first, db_oid oid, void* record) {
  int index = first;
  for (const dbColumn& column : table.columns()) {
    void* value = column.address(record);
    if (column.isLazy()) {
      column.setLazy(value, dbLazySource{database, &column, oid});
      continue;
    }
    switch (column.kind) {
      case dbFieldKind::Bool:
        *static_cast<bool*>(value) = sqlite3_column_int64(statement, index) != 0;
        break;
      case dbFieldKind::Int1:
        *static_cast<int1*>(value) = static_cast<int1>(sqlite3_column_int64(statement, index));
        break;
      case dbFieldKind::Int2:
        *static_cast<int2*>(value) = static_cast<int2>(sqlite3_column_int64(statement, index));
        break;
      case dbFieldKind::Int4:
        *static_cast<int4*>(value) = static_cast<int4>(sqlite3_column_int64(statement, index));
        break;
      case dbFieldKind::Int8:
      case dbFieldKind::Reference:
        *static_cast<std::int64_t*>(value) = sqlite3_column_int64(statement, index);
        break;
      case dbFieldKind::Real8:
        *static_cast<double*>(value) = sqlite3_column_double(statement, index);
        break;
      case dbFieldKind::String: {
        const unsigned char* text = sqlite3_column_text(statement, index);
        int size = sqlite3_column_bytes(statement, index);
        auto* target = static_cast<std::string*>(value);
        if (text) {
          target->assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
        } else {
          target->clear();
        }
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
    columns.push_back(&column);
  }
  return columns;
}

int bindColumn(sqlite3_stmt* statement, int index, const dbColumn& column, const void* record) {
  void* value = column.address(const_cast<void*>(record));
  switch (column.kind) {
    case dbFieldKind::Bool:
      return sqlite3_bind_int64(statement, index, *static_cast<bool*>(value) ? 1 : 0);
    case dbFieldKind::Int1:
      return sqlite3_bind_int64(statement, index, *static_cast<int1*>(value));
    case dbFieldKind::Int2:
      return sqlite3_bind_int64(statement, index, *static_cast<int2*>(value));
    case dbFieldKind::Int4:
      return sqlite3_bind_int64(statement, index, *static_cast<int4*>(value));
    case dbFieldKind::Int8:
      return sqlite3_bind_int64(statement, index, *static_cast<std::int64_t*>(value));
    case dbFieldKind::Reference: {
      std::int64_t oid = *static_cast<std::int64_t*>(value);
      return oid == 0 ? sqlite3_bind_null(statement, index) : sqlite3_bind_int64(statement, index, oid);
    }
    case dbFieldKind::Real8:
      return sqlite3_bind_double(statement, index, *static_cast<double*>(value));
    case dbFieldKind::String: {
      auto* text = static_cast<std::string*>(value);
      return sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                               SQLITE_TRANSIENT);
    }
    case dbFieldKind::Bytes: {
      auto* bytes = static_cast<dbArray<signed char>*>(value);
      return sqlite3_bind_blob(statement, index, bytes->empty() ? "" : static_cast<const void*>(bytes->get()),
                               static_cast<int>(bytes->length()), SQLITE_TRANSIENT);
    }
    case dbFieldKind::Members:
      break;
  }
  return SQLITE_MISUSE;
}

std::string columnDeclaration(const dbColumn& column) {
  switch (column.kind) {
    case dbFieldKind::Bool:
    case dbFieldKind::Int1:
    case dbFieldKind::Int2:
    case dbFieldKind::Int4:
    case dbFieldKind::Int8:
      return "INTEGER NOT NULL DEFAULT 0";
    case dbFieldKind::Reference:
      return "INTEGER";
    case dbFieldKind::Real8:
      return "REAL NOT NULL DEFAULT 0";
    case dbFieldKind::String:
      return "TEXT NOT NULL DEFAULT ''";
    case dbFieldKind::Bytes:
      return "BLOB NOT NULL DEFAULT x''";
    case dbFieldKind::Members:
      break;
  }
  return "";
}

}  // namespace objstore_detail
