// Reading the arrays a cursor left unread: a byte array's BLOB, and the
// members of an owner array in insertion order.
#include <sqlite3.h>

#include "objstore/array.h"
#include "objstore/database.h"
#include "objstore/row_codec.h"

using objstore_detail::quoteIdentifier;

namespace objstore_detail {

void loadBytes(const dbLazySource& source, std::vector<signed char>& bytes) {
  bytes.clear();
  dbDatabase* db = source.database;
  if (!db->beginAccess()) return;
  // The owning table is found through the column's registration.
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    if (source.column < table->columns().data() ||
        source.column >= table->columns().data() + table->columns().size()) {
      continue;
    }
    sqlite3_stmt* statement = db->prepare("SELECT " + quoteIdentifier(source.column->name) + " FROM " +
                                          quoteIdentifier(table->name()) + " WHERE oid = ?1");
    if (!statement) return;
    sqlite3_bind_int64(statement, 1, source.oid);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      auto* data = static_cast<const signed char*>(sqlite3_column_blob(statement, 0));
      int size = sqlite3_column_bytes(statement, 0);
      if (data && size > 0) bytes.assign(data, data + size);
    } else if (rc != SQLITE_DONE) {
      db->fail("cannot read " + source.column->name);
      return;
    }
    sqlite3_reset(statement);
    return;
  }
}

void loadMembers(const dbLazySource& source, std::vector<db_oid>& members) {
  members.clear();
  dbDatabase* db = source.database;
  const dbTableDescriptor& member = source.column->target();
  if (!db->bindTable(member) || !db->beginAccess()) return;
  sqlite3_stmt* statement = db->prepare("SELECT oid FROM " + quoteIdentifier(member.name()) + " WHERE " +
                                        quoteIdentifier(source.column->inverse) + " = ?1 ORDER BY oid");
  if (!statement) return;
  sqlite3_bind_int64(statement, 1, source.oid);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) members.push_back(sqlite3_column_int64(statement, 0));
  if (rc != SQLITE_DONE) {
    db->fail("cannot read " + source.column->name);
    return;
  }
  sqlite3_reset(statement);
}

}  // namespace objstore_detail
