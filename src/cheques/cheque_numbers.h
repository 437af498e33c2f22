// Taking a layout's cheque number for a print, so that two workstations
// printing on one layout at the same moment never print one number.
//
// Before a cheque is printed its number is reserved in one committed
// transaction, under the layout's lock (dbDatabase::lockName): the layout's
// stored number is read again, the cheque is recorded under the number
// (when records are kept) and the layout's number moves past it. The print
// follows; when it fails, releaseChequeNumber takes the record out again and
// gives the number back. Another workstation that reserves meanwhile waits
// for the lock, then reads the moved number and finds the record, so both
// the numbering and the "already recorded" guard hold across workstations.
// On a file, which one process has at a time, the lock is free and nothing
// moves under the window: what the user sees is as before.
#pragma once

#include <string>

#include "store/records.h"

class dbDatabase;

struct ChequeNumberRequest {
  Cheque cheque;           // the record to keep; its setup names the layout
  std::string typed;       // the number in the window's box
  int4 seen = 0;           // the layout's number as the window last read or wrote it
  bool record = true;      // record the cheque and move the number past it
  bool autoSave = true;    // the layout's "列印时自动储存" box, stored with the number
  // The register already held `typed` when the user was asked, and the
  // answer was to print it all the same.
  bool recordedAgreed = false;
};

struct ChequeNumberReservation {
  std::string number;          // the number to print (and recorded)
  bool takenElsewhere = false;  // the number typed went to another workstation
  dbReference<Cheque> record;   // the cheque recorded for it (null: not recorded)
  dbReference<ChequeSetup> setup;
  bool numberStored = false;    // the layout's number was written
  int4 before = 0;              // the layout's number before the reservation
  int4 after = 0;               // the layout's number after it
  bool autoSaveBefore = true;
};

enum class ChequeNumberResult {
  Reserved,
  Taken,   // the number is recorded elsewhere and no free one follows it; nothing written
  Failed,  // the layout is gone or the database failed; rolled back
};

// Reserves the number for one cheque and commits. When the number typed is
// the one the window showed and another workstation has moved the layout
// past it, or when another workstation recorded it since the user was
// asked, the next number that is neither behind the layout's number nor
// recorded is taken instead (takenElsewhere).
ChequeNumberResult reserveChequeNumber(dbDatabase& database, const ChequeNumberRequest& request,
                                       ChequeNumberReservation& reservation);

// After a print that failed: removes the reservation's record and puts the
// layout's number and box back, unless another workstation has moved the
// number since. `storedNow`, when given, receives the layout's number as it
// then stands. Commits; false when the database failed.
bool releaseChequeNumber(dbDatabase& database, const ChequeNumberReservation& reservation,
                         int4* storedNow = nullptr);

// True when the register holds `number` for `setup`. Ends no transaction.
bool chequeNumberRecorded(dbDatabase& database, const std::string& number,
                          const dbReference<ChequeSetup>& setup);

// The layout's number as stored now (0 when the layout is gone). Ends no
// transaction.
int4 storedChequeNumber(dbDatabase& database, const dbReference<ChequeSetup>& setup);

// The lock name of the layout's cheque numbers.
std::string chequeNumberLock(const dbReference<ChequeSetup>& setup);
