#include "cheques/cheque_numbers.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "objstore/query.h"

namespace {

// One past `number`; the largest number has no successor and stays.
int4 following(int4 number) { return number == INT32_MAX ? number : number + 1; }

// The first number from `from` on that the register does not hold for the
// layout; none within a long run of recorded numbers.
std::optional<int4> firstFree(dbDatabase& database, int4 from, const dbReference<ChequeSetup>& setup) {
  constexpr int longestRun = 10000;
  int4 candidate = from;
  for (int step = 0; step < longestRun; ++step) {
    if (!chequeNumberRecorded(database, std::to_string(candidate), setup)) return candidate;
    if (candidate == INT32_MAX) break;
    ++candidate;
  }
  return std::nullopt;
}

// One attempt under the lock; `retry` is set when the layout row changed
// between its read and its write (a layout window saved it meanwhile).
ChequeNumberResult reserveOnce(dbDatabase& database, const ChequeNumberRequest& request,
                               ChequeNumberReservation& reservation, bool& retry) {
  retry = false;
  reservation = ChequeNumberReservation{};
  const dbReference<ChequeSetup> setup = request.cheque.setup;
  reservation.setup = setup;
  if (setup.isNull() || !database.lockName(chequeNumberLock(setup))) {
    database.rollback();
    return ChequeNumberResult::Failed;
  }
  dbCursor<ChequeSetup> setups(&database, dbCursorForUpdate);
  ChequeSetup* layout = setups.at(setup);
  if (!layout) {
    database.rollback();
    return ChequeNumberResult::Failed;
  }
  const int4 stored = layout->chequeNo;
  reservation.before = stored;
  reservation.after = stored;
  reservation.autoSaveBefore = layout->autoSaveCheque;

  std::string number = request.typed;
  const std::optional<int4> typed = dbParseInteger(request.typed);
  if (request.record) {
    std::optional<int4> from;
    if (typed && *typed == request.seen && stored > request.seen) {
      // The number the window showed went to another workstation.
      from = stored;
    } else if (!request.recordedAgreed && !number.empty() && chequeNumberRecorded(database, number, setup)) {
      // Recorded elsewhere since the user was asked.
      if (!typed) {
        database.rollback();
        return ChequeNumberResult::Taken;
      }
      from = std::max(following(*typed), stored);
    }
    if (from) {
      const std::optional<int4> free = firstFree(database, *from, setup);
      if (!free) {
        database.rollback();
        return ChequeNumberResult::Taken;
      }
      number = std::to_string(*free);
      reservation.takenElsewhere = true;
    }
  }
  reservation.number = number;

  if (request.record) {
    Cheque cheque = request.cheque;
    cheque.chequeNo = number;
    reservation.record = database.insert(cheque);
    if (reservation.record.isNull()) {
      database.rollback();
      return ChequeNumberResult::Failed;
    }
  }
  // A number that is not an integer leaves the layout's number alone; a
  // recorded cheque moves it past the number printed (never back behind a
  // number another workstation moved it to); an unrecorded one keeps the
  // number in the box.
  const std::optional<int4> printed = dbParseInteger(number);
  if (printed) {
    int4 after = request.record ? following(*printed) : *printed;
    if (request.record && stored != request.seen) after = std::max(after, stored);
    layout->chequeNo = after;
    reservation.after = after;
    reservation.numberStored = true;
  }
  layout->autoSaveCheque = request.autoSave;
  if (!setups.update()) {
    retry = database.changedElsewhere();
    database.rollback();
    return ChequeNumberResult::Failed;
  }
  if (!database.commit()) {
    database.rollback();
    return ChequeNumberResult::Failed;
  }
  return ChequeNumberResult::Reserved;
}

}  // namespace

std::string chequeNumberLock(const dbReference<ChequeSetup>& setup) {
  return "ChequeSetup.chequeNo " + std::to_string(setup.getOid());
}

bool chequeNumberRecorded(dbDatabase& database, const std::string& number, const dbReference<ChequeSetup>& setup) {
  dbCursor<Cheque> cheques(&database);
  dbQuery recorded;
  recorded = "setup=", setup, "and chequeNo=", dbString(number);
  return cheques.select(recorded) > 0;
}

int4 storedChequeNumber(dbDatabase& database, const dbReference<ChequeSetup>& setup) {
  dbCursor<ChequeSetup> setups(&database);
  const ChequeSetup* layout = setups.at(setup);
  return layout ? layout->chequeNo : 0;
}

ChequeNumberResult reserveChequeNumber(dbDatabase& database, const ChequeNumberRequest& request,
                                       ChequeNumberReservation& reservation) {
  // A layout window saving the same row between the read and the write
  // refuses the write; the reservation then reads the row again.
  constexpr int attempts = 3;
  ChequeNumberResult result = ChequeNumberResult::Failed;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    bool retry = false;
    result = reserveOnce(database, request, reservation, retry);
    if (!retry) break;
  }
  return result;
}

bool releaseChequeNumber(dbDatabase& database, const ChequeNumberReservation& reservation, int4* storedNow) {
  if (!database.lockName(chequeNumberLock(reservation.setup))) {
    database.rollback();
    return false;
  }
  bool released = true;
  if (!reservation.record.isNull()) {
    dbCursor<Cheque> cheques(&database, dbCursorForUpdate);
    if (cheques.at(reservation.record)) released = cheques.remove();
  }
  dbCursor<ChequeSetup> setups(&database, dbCursorForUpdate);
  ChequeSetup* layout = released ? setups.at(reservation.setup) : nullptr;
  // The number goes back only while no one has taken the next one.
  if (layout && (!reservation.numberStored || layout->chequeNo == reservation.after)) {
    layout->chequeNo = reservation.before;
    layout->autoSaveCheque = reservation.autoSaveBefore;
    released = setups.update();
  }
  if (layout && storedNow) *storedNow = layout->chequeNo;
  if (!released || !database.commit()) {
    database.rollback();
    return false;
  }
  return true;
}
