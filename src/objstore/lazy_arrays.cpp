// Reading the arrays a cursor left unread: a byte array's side row, and the
// members of an owner array in insertion order.
#include "objstore/array.h"
#include "objstore/database.h"
#include "objstore/engine.h"
#include "objstore/row_codec.h"

using objstore_detail::quoteIdentifier;

namespace objstore_detail {

void loadBytes(const dbLazySource& source, std::vector<signed char>& bytes) {
  bytes.clear();
  // The owning table is found through the column's registration.
  for (const dbTableDescriptor* table : dbRegisteredTables()) {
    if (source.column < table->columns().data() ||
        source.column >= table->columns().data() + table->columns().size()) {
      continue;
    }
    source.database->loadBytes(*table, *source.column, source.oid, bytes);
    return;
  }
}

void loadMembers(const dbLazySource& source, std::vector<db_oid>& members) {
  members.clear();
  dbDatabase* db = source.database;
  const dbTableDescriptor& member = source.column->target();
  if (!db->bindTable(member) || !db->beginAccess()) return;
  dbStatement* statement = db->prepare("SELECT oid FROM " + quoteIdentifier(member.name()) + " WHERE " +
                                       quoteIdentifier(source.column->inverse) + " = ?1 ORDER BY oid");
  if (!statement) return;
  statement->bindInteger(1, source.oid);
  dbStatement::Step step;
  while ((step = statement->step()) == dbStatement::Step::Row) members.push_back(statement->columnInteger(0));
  if (step != dbStatement::Step::Done) {
    db->fail("cannot read " + source.column->name);
    return;
  }
  statement->reset();
}

}  // namespace objstore_detail
