/*
 * Merges duplicate customers into one kept record. For each merged customer, blank fields of the
 * kept row are filled from it, and a bin entry is created for it. Its events and cheques are then
 * moved to the kept customer, each move logged in that entry, and its row is removed. The kept row
 * is written once, after every merged customer is done. The first failure returns false at once;
 * this code undoes none of the earlier steps.
 */
#include "customers/customer_merge.h"

#include <algorithm>

#include "customers/recycle_bin.h"

namespace {

bool isBlank(const std::string& text) {
  // Only spaces, tabs and line breaks count as blank, and an empty string is blank.
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void fillText(std::string& kept, const std::string& other) {
  // The kept field is replaced only when it is blank and the other has text.
  if (isBlank(kept) && !isBlank(other)) kept = other;
}

template <class T>
void fillReference(dbReference<T>& kept, const dbReference<T>& other) {
  // Only a null reference is filled; a set one keeps its target.
  if (kept.isNull()) kept = other;
}

// Moves the merged customer's events to the kept one, each recorded in the
// bin entry.
bool moveEvents(dbDatabase& db, db_oid from, db_oid to, const dbReference<DeletedCustomer>& entry,
                int& moved) {
  dbCursor<Event> events(dbCursorForUpdate, &db);
  dbQuery query;
  query = "customer=", dbReference<Customer>(from);
  // Zero matching events counts as success unless the select itself failed.
  if (events.select(query) == 0) return !events.selectFailed();
  for (Event* event = events.get(); event; event = events.next()) {
    event->customer = dbReference<Customer>(to);
    // Each event is updated and its move recorded before the next one. The first failure stops the
    // loop.
    if (!events.update() || !recordMove(db, entry, BinMove::EventRow, events.currentOid())) return false;
    ++moved;
  }
  return true;
}

// The register names its payee by text: cheques written to the merged
// customer's name take the kept customer's name.
bool moveCheques(dbDatabase& db, const std::string& from, const std::string& to,
                 const dbReference<DeletedCustomer>& entry, int& moved) {
  // Nothing moves when the merged name is blank or already equals the kept name. Merging "ABC"
  // into "ABC" leaves every cheque as it is.
  if (isBlank(from) || from == to) return true;
  dbCursor<Cheque> cheques(dbCursorForUpdate, &db);
  dbQuery query;
  query = "customerName=", dbString(from);
  if (cheques.select(query) == 0) return !cheques.selectFailed();
  for (Cheque* cheque = cheques.get(); cheque; cheque = cheques.next()) {
    cheque->customerName = to;
    if (!cheques.update() ||
        !recordMove(db, entry, BinMove::ChequeRow, cheques.currentOid(), from, to)) {
      return false;
    }
    ++moved;
  }
  return true;
}

}  // namespace

void fillEmptyFields(Customer& kept, const Customer& other) {
  for (std::string Customer::*text :
       {&Customer::name, &Customer::person, &Customer::telephone, &Customer::mobile,
        &Customer::fax, &Customer::remark, &Customer::email, &Customer::website,
        &Customer::chequeBack}) {
    fillText(kept.*text, other.*text);
  }
  // The address moves as a block, only when all three kept lines are blank, so lines from two
  // customers never mix.
  if (isBlank(kept.address1) && isBlank(kept.address2) && isBlank(kept.address3)) {
    kept.address1 = other.address1;
    kept.address2 = other.address2;
    kept.address3 = other.address3;
  }
  if (kept.card.empty() && !other.card.empty()) kept.card = other.card;
  fillReference(kept.category, other.category);
  fillReference(kept.type, other.type);
  fillReference(kept.envelopeSetup, other.envelopeSetup);
  fillReference(kept.chequeSetup, other.chequeSetup);
  fillReference(kept.receiptSetup, other.receiptSetup);
  // Month and day likewise move together, and only when both are unknown (0).
  if (kept.birthMonth == 0 && kept.birthDay == 0) {
    kept.birthMonth = other.birthMonth;
    kept.birthDay = other.birthDay;
  }
  // A zero amount or zero points counts as empty.
  if (kept.amount == 0) kept.amount = other.amount;
  if (kept.mark == 0) kept.mark = other.mark;
}

bool mergeCustomers(dbDatabase& database, db_oid kept, const std::vector<db_oid>& merged,
                    const dbDateTime& when, MergeOutcome* outcome) {
  // Merging a customer into itself is refused before anything is read.
  if (std::find(merged.begin(), merged.end(), kept) != merged.end()) return false;
  MergeOutcome counts;
  dbCursor<Customer> keptCursor(dbCursorForUpdate, &database);
  Customer* keptRow = keptCursor.at(dbReference<Customer>(kept));
  if (!keptRow) return false;
  (void)keptRow->card.size();

  for (db_oid oid : merged) {
    Customer other;
    {
      // Each merged row is copied out through its own view-only cursor, which closes before
      // anything is changed.
      dbCursor<Customer> cursor(dbCursorViewOnly, &database);
      const Customer* row = cursor.at(dbReference<Customer>(oid));
      // A merged oid with no row is skipped and not counted.
      if (!row) continue;
      (void)row->card.size();
      other = *row;
    }
    // Filling happens per merged customer in list order, so the first one in `merged` that has a
    // value supplies it.
    fillEmptyFields(*keptRow, other);
    const dbReference<DeletedCustomer> entry =
        copyMergedCustomerToBin(database, oid, kept, keptRow->id, when);
    if (entry.isNull() || !moveEvents(database, oid, kept, entry, counts.events) ||
        !moveCheques(database, other.name, keptRow->name, entry, counts.cheques)) {
      return false;
    }
    dbCursor<Customer> remover(dbCursorForUpdate, &database);
    if (!remover.at(dbReference<Customer>(oid)) || !remover.remove()) return false;
    ++counts.customers;
  }
  // The kept row, holding every filled field, is written once after the loop.
  if (!keptCursor.update()) return false;
  if (outcome) *outcome = counts;
  return true;
}
