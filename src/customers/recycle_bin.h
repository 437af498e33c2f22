// The recycle bin's operations, without windows. None of them commits: the
// command that calls them commits when all went well and rolls back when
// one returned false, so a customer is never half in the bin.
//
//   if (moveCustomersToBin(db, selected, dbDateTime::current())) db.commit();
//   int4 number = 0;
//   if (restoreFromBin(db, entry, &number)) db.commit();
//   eraseBinEntries(db, {entry});
//   emptyBinOlderThan(db, dbDateTime::current());   // at start-up
#pragma once

#include <vector>

#include "objstore/objstore.h"
#include "store/bin_records.h"

// Moves each customer, with its picture and every field, into the bin, and
// its events with it (as DeletedEvent copies, in their order); the customer
// and its events are then removed. A row identifier that is not a customer
// is passed over. False when a database call failed.
bool moveCustomersToBin(dbDatabase& database, const std::vector<db_oid>& customers,
                        const dbDateTime& when);

// Copies one customer into the bin as merged into `kept` (the customer a
// merge keeps, numbered `keptNumber`) and returns the entry; the customer
// itself stays until the merge removes it, after moving its events and
// cheques and recording each with recordMove.
dbReference<DeletedCustomer> copyMergedCustomerToBin(dbDatabase& database, db_oid customer,
                                                     db_oid kept, int4 keptNumber,
                                                     const dbDateTime& when);
bool recordMove(dbDatabase& database, const dbReference<DeletedCustomer>& entry, BinMove::Kind kind,
                db_oid row, const std::string& before = {}, const std::string& after = {});

// Gives the entry back as a customer: every field as it was, its original
// number when no customer has it now, otherwise the highest number plus one
// (in `number`). A deleted customer's events come back in their order; a
// merged customer takes back the events and cheques the merge gave to the
// kept customer, as far as they still belong to it. The entry leaves the
// bin. False when there is no such entry or a database call failed.
bool restoreFromBin(dbDatabase& database, db_oid entry, int4* number = nullptr,
                    dbReference<Customer>* restored = nullptr);

// Erases the entries for good, with their events.
bool eraseBinEntries(dbDatabase& database, const std::vector<db_oid>& entries);

// The days the bin keeps an entry (the BinSetting row; 90 without one), and
// its change (at least 1).
int4 binKeepDays(dbDatabase& database);
bool setBinKeepDays(dbDatabase& database, int4 days);

// Erases every entry that went to the bin more than the kept days before
// `now`. Returns how many, -1 when a database call failed.
int emptyBinOlderThan(dbDatabase& database, const dbDateTime& now);
