#include "customers/recycle_bin.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// The customer part of a row, with its picture read: a copy must not leave
// the picture to be read later from a row that is about to go.
Customer customerFields(const Customer& row) {
  (void)row.card.size();
  Customer fields = row;
  fields.events = {};
  return fields;
}

// Copies the customer `oid` into a new bin entry; null when there is no
// such customer or the insert failed (`missing` tells which).
dbReference<DeletedCustomer> copyToBin(dbDatabase& db, db_oid oid, const dbDateTime& when,
                                       db_oid mergedInto, int4 mergedIntoId, bool& missing) {
  dbCursor<Customer> customers(dbCursorViewOnly, &db);
  const Customer* row = customers.at(dbReference<Customer>(oid));
  missing = row == nullptr;
  if (!row) return {};
  DeletedCustomer entry;
  static_cast<Customer&>(entry) = customerFields(*row);
  entry.customerOid = oid;
  entry.deletedAt = when;
  entry.mergedInto = mergedInto;
  entry.mergedIntoId = mergedIntoId;
  return db.insert(entry);
}

// Copies the customer's events into the entry, in their order.
bool copyEventsToBin(dbDatabase& db, db_oid customer, const dbReference<DeletedCustomer>& entry) {
  dbCursor<Event> events(dbCursorViewOnly, &db);
  dbQuery query;
  query = "customer=", dbReference<Customer>(customer);
  if (events.select(query) == 0) return !events.selectFailed();
  for (const Event* event = events.get(); event; event = events.next()) {
    DeletedEvent copy;
    static_cast<Event&>(copy) = *event;
    copy.owner = entry;
    copy.eventOid = events.currentOid();
    if (db.insert(copy).isNull()) return false;
  }
  return true;
}

bool removeCustomer(dbDatabase& db, db_oid oid) {
  dbCursor<Customer> customers(dbCursorForUpdate, &db);
  return customers.at(dbReference<Customer>(oid)) && customers.remove();
}

bool numberTaken(dbDatabase& db, int4 number) {
  dbCursor<Customer> customers(dbCursorViewOnly, &db);
  dbQuery query;
  query = "id=", static_cast<int>(number);
  return customers.select(query) > 0;
}

// The highest customer number plus one (1 for none); 0 when the highest is
// the largest number there is.
int4 nextNumber(dbDatabase& db) {
  dbCursor<Customer> customers(dbCursorViewOnly, &db);
  if (customers.select("order by id desc") == 0) return 1;
  const int4 highest = customers->id;
  return highest == INT32_MAX ? 0 : highest + 1;
}

// The events of a deleted customer come back as events of `customer`.
bool restoreEvents(dbDatabase& db, const dbReference<DeletedCustomer>& entry,
                   const dbReference<Customer>& customer) {
  dbCursor<DeletedEvent> copies(dbCursorViewOnly, &db);
  dbQuery query;
  query = "owner=", entry;
  if (copies.select(query) == 0) return !copies.selectFailed();
  for (const DeletedEvent* copy = copies.get(); copy; copy = copies.next()) {
    Event event = *copy;
    event.customer = customer;
    if (db.insert(event).isNull()) return false;
  }
  return true;
}

// What a merge gave the kept customer goes back to `customer`, as far as it
// still belongs to the kept one: an event still of the kept customer, a
// cheque whose payee is still the text the merge gave it.
bool restoreMoves(dbDatabase& db, const dbReference<DeletedCustomer>& entry, db_oid kept,
                  const dbReference<Customer>& customer) {
  dbCursor<BinMove> moves(dbCursorViewOnly, &db);
  dbQuery query;
  query = "owner=", entry;
  if (moves.select(query) == 0) return !moves.selectFailed();
  for (const BinMove* move = moves.get(); move; move = moves.next()) {
    if (move->kind == BinMove::EventRow) {
      dbCursor<Event> events(dbCursorForUpdate, &db);
      Event* event = events.at(dbReference<Event>(move->row));
      if (!event || event->customer.getOid() != kept) continue;
      event->customer = customer;
      if (!events.update()) return false;
    } else {
      dbCursor<Cheque> cheques(dbCursorForUpdate, &db);
      Cheque* cheque = cheques.at(dbReference<Cheque>(move->row));
      if (!cheque || cheque->customerName != move->after) continue;
      cheque->customerName = move->before;
      if (!cheques.update()) return false;
    }
  }
  return true;
}

}  // namespace

bool moveCustomersToBin(dbDatabase& database, const std::vector<db_oid>& customers,
                        const dbDateTime& when) {
  for (db_oid oid : customers) {
    bool missing = false;
    dbReference<DeletedCustomer> entry = copyToBin(database, oid, when, 0, 0, missing);
    if (missing) continue;
    if (entry.isNull() || !copyEventsToBin(database, oid, entry)) return false;
    // Removing the customer removes its events (they are its members).
    if (!removeCustomer(database, oid)) return false;
  }
  return true;
}

dbReference<DeletedCustomer> copyMergedCustomerToBin(dbDatabase& database, db_oid customer,
                                                     db_oid kept, int4 keptNumber,
                                                     const dbDateTime& when) {
  bool missing = false;
  return copyToBin(database, customer, when, kept, keptNumber, missing);
}

bool recordMove(dbDatabase& database, const dbReference<DeletedCustomer>& entry, BinMove::Kind kind,
                db_oid row, const std::string& before, const std::string& after) {
  BinMove move;
  move.owner = entry;
  move.kind = kind;
  move.row = row;
  move.before = before;
  move.after = after;
  return !database.insert(move).isNull();
}

bool restoreFromBin(dbDatabase& database, db_oid entryOid, int4* number,
                    dbReference<Customer>* restored) {
  const dbReference<DeletedCustomer> entry(entryOid);
  Customer customer;
  db_oid kept = 0;
  {
    dbCursor<DeletedCustomer> entries(dbCursorViewOnly, &database);
    const DeletedCustomer* row = entries.at(entry);
    if (!row) return false;
    customer = customerFields(*row);
    kept = row->mergedInto;
  }
  if (numberTaken(database, customer.id)) {
    customer.id = nextNumber(database);
    if (customer.id == 0) return false;
  }
  const dbReference<Customer> ref = database.insert(customer);
  if (ref.isNull() || !restoreEvents(database, entry, ref) ||
      !restoreMoves(database, entry, kept, ref)) {
    return false;
  }
  dbCursor<DeletedCustomer> entries(dbCursorForUpdate, &database);
  if (!entries.at(entry) || !entries.remove()) return false;
  if (number) *number = customer.id;
  if (restored) *restored = ref;
  return true;
}

bool eraseBinEntries(dbDatabase& database, const std::vector<db_oid>& entries) {
  dbCursor<DeletedCustomer> cursor(dbCursorForUpdate, &database);
  for (db_oid oid : entries) {
    if (cursor.at(dbReference<DeletedCustomer>(oid)) && !cursor.remove()) return false;
  }
  return true;
}

int4 binKeepDays(dbDatabase& database) {
  dbCursor<BinSetting> settings(dbCursorViewOnly, &database);
  if (settings.select() == 0 || settings->keepDays < 1) return kDefaultBinKeepDays;
  return settings->keepDays;
}

bool setBinKeepDays(dbDatabase& database, int4 days) {
  if (days < 1) return false;
  dbCursor<BinSetting> settings(dbCursorForUpdate, &database);
  if (settings.select() == 0) {
    if (settings.selectFailed()) return false;
    BinSetting setting;
    setting.keepDays = days;
    return !database.insert(setting).isNull();
  }
  settings->keepDays = days;
  return settings.update();
}

int emptyBinOlderThan(dbDatabase& database, const dbDateTime& now) {
  const std::int64_t cutoff = now.stamp - static_cast<std::int64_t>(binKeepDays(database)) * kSecondsPerDay;
  dbCursor<DeletedCustomer> entries(dbCursorForUpdate, &database);
  dbQuery query;
  query = "deletedAt.stamp <", cutoff;
  const int count = entries.select(query);
  if (entries.selectFailed()) return -1;
  if (count > 0 && !entries.removeAllSelected()) return -1;
  return count;
}
