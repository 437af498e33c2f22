// Merging customers that are one: the kept customer takes, for each field
// it has empty, the value of the first merged customer that has one; the
// events of the merged customers become the kept customer's, and so do the
// cheques of the register paid to their names; the merged customers go to
// the recycle bin, where restoring one undoes its part of the merge. No
// commit: the caller commits the whole merge, or rolls it back.
#pragma once

#include <vector>

#include "objstore/objstore.h"
#include "store/records.h"

struct MergeOutcome {
  int customers = 0;  // merged into the kept one
  int events = 0;     // moved to the kept one
  int cheques = 0;    // register rows whose payee became the kept one's name
};

// Fills the fields that are empty on `kept` from `other`: each text (blank
// counts as empty), the three address lines together, the picture, category,
// type, the layouts last used, the birthday (month and day together), the
// last cheque amount and the points when 0. Number and e-mail-sent mark stay.
void fillEmptyFields(Customer& kept, const Customer& other);

// False when `kept` is missing or among `merged`, or a database call failed.
bool mergeCustomers(dbDatabase& database, db_oid kept, const std::vector<db_oid>& merged,
                    const dbDateTime& when, MergeOutcome* outcome = nullptr);
