// The recycle bin: customers taken out of the list by the delete command or
// by a merge, kept with their events so that they can be given back. They
// live in tables of their own, so every search, list, count, export, label
// and mailing, which all read Customer and Event, never sees them.
//
// A bin entry holds every field of the Customer it was (it is one, by
// inheritance, with the same column names), the row identifier it had, when
// it went to the bin and, for a merge, the customer it was merged into.
#pragma once

#include <string>

#include "objstore/objstore.h"
#include "store/records.h"

struct DeletedEvent;
struct BinMove;

struct DeletedCustomer : Customer {
  int8 customerOid = 0;   // the row identifier it had as a customer
  dbDateTime deletedAt;   // when it went to the bin
  int8 mergedInto = 0;    // a merge: the row identifier of the customer kept; 0 for a delete
  int4 mergedIntoId = 0;  // that customer's number at the merge
  dbArray<dbReference<DeletedEvent>> deletedEvents;  // owner: its events, copied
  dbArray<dbReference<BinMove>> moves;  // owner: what a merge moved to the kept customer

  DB_TABLE(DeletedCustomer);
};

// An event of a deleted customer: every field of the Event it was (its
// `customer` still names the customer row that is gone) and its old row
// identifier.
struct DeletedEvent : Event {
  dbReference<DeletedCustomer> owner;  // inverse of DeletedCustomer::deletedEvents
  int8 eventOid = 0;

  DB_TABLE(DeletedEvent);
};

// A row that a merge gave to the kept customer: an event whose customer it
// became, or a cheque of the register whose payee text it took. Undoing the
// merge gives it back when it still belongs to the kept customer.
struct BinMove {
  enum Kind : int1 { EventRow = 0, ChequeRow = 1 };
  dbReference<DeletedCustomer> owner;  // inverse of DeletedCustomer::moves
  int1 kind = EventRow;
  int8 row = 0;        // the Event's or Cheque's row identifier
  std::string before;  // a cheque: the payee text before the merge
  std::string after;   // a cheque: the payee text the merge gave it

  DB_TABLE(BinMove);
};

// How long the bin keeps its entries; one row, made by the schema upgrade.
struct BinSetting {
  int4 keepDays = 90;  // entries older than this are erased at start-up

  DB_TABLE(BinSetting);
};

constexpr int4 kDefaultBinKeepDays = 90;

// Builds the descriptors of the bin's tables (called by registerBriskoTables).
void registerBinTables();
