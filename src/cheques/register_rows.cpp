/*
 * Builds the cheque register from briskoDatabase(). registerQuery turns a RegisterFilter into a
 * date-ordered query. selectRegisterRows walks the matching Cheque records, appending one text row
 * per record to a StringTable and keeping identifier, amount and version in parallel vectors.
 * Layout names come from loadSetupNames, read once per selection into the parallel refs and names
 * of SetupNames. DayTexts and the last-layout cache skip formatting a date or looking up a name
 * again while consecutive rows share them.
 */
#include "cheques/register_rows.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "platform/text.h"
#include "store/amount_format.h"
#include "store/vortl_database.h"

namespace {

// Midnight of the day; its stamp is where the day's range starts.
dbDateTime dayStart(const QDate& day) { return dbDateTime(day.year(), day.month(), day.day(), 0, 0, 0); }

// An empty string is blank too, since find_first_not_of then returns npos.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  // Only spaces are trimmed. For "  ab ", first is 2 and the last non-space is 3, so the length is
  // 3 - 2 + 1 = 2 and the result is "ab".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void addPart(dbQuery& query, const char* field, const std::string& part) {
  if (blank(part)) return;
  // Each non-blank part adds one more and-ed like condition on its trimmed text.
  query.add(std::string("and ") + field + " like " + dbLikeQuoted(trimmed(part)));
}

// Date texts of consecutive rows: the rows come in date order, so the text
// of the last day seen is nearly always the one needed, and the locale's
// formatting runs once per day rather than once per row.
class DayTexts {
 public:
  const std::string& textOf(const dbDateTime& moment) {
    // The starting range 0..0 is empty, so the first call always formats. A stamp inside [start_,
    // end_) reuses the text, so rows at 09:00 and 17:30 of one day format once.
    if (moment.stamp < start_ || moment.stamp >= end_) {
      const QDate day = localDay(moment);
      start_ = dayStart(day).stamp;
      // The end is the next day's midnight rather than start_ plus a fixed count of seconds, so a
      // day of 23 or 25 hours still gets its own range.
      end_ = dayStart(day.addDays(1)).stamp;
      text_ = platform::fromUi(shortDateText(day));
    }
    return text_;
  }

 private:
  std::int64_t start_ = 0, end_ = 0;
  std::string text_;
};

}  // namespace

QString shortDateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

QDate localDay(const dbDateTime& moment) {
  // The stamp is read as seconds since the epoch, and date() gives the day in local time.
  return QDateTime::fromSecsSinceEpoch(moment.stamp).date();
}

dbQuery registerQuery(const RegisterFilter& filter) {
  dbQuery query;
  dbDateTime::between(query, "transDate", dayStart(filter.from),
                      dbDateTime(filter.to.year(), filter.to.month(), filter.to.day(), 23, 59, 59));
  if (!filter.setup.isNull()) {
    query.add("and setup=");
    // The layout reference is bound as a parameter, not written into the query text.
    query.bind(filter.setup);
  }
  addPart(query, "chequeNo", filter.chequeNo);
  addPart(query, "customerName", filter.customerName);
  addPart(query, "description", filter.description);
  // Ascending date order keeps consecutive rows on one day, which is what DayTexts' cache relies
  // on.
  query.add("order by " + dbDateTime::ascent("transDate"));
  return query;
}

std::vector<std::string> registerCells(const Cheque& cheque, db_oid id, const std::string& setupName) {
  // The same cell formats as the loop in selectRegisterRows, without the caches, so a single
  // cheque's row matches a selected one.
  return {platform::fromUi(shortDateText(localDay(cheque.transDate))),
          setupName,
          cheque.chequeNo,
          cheque.customerName,
          cheque.description,
          formatGroupedAmount(cheque.amount, false, -1),
          std::to_string(id)};
}

RegisterRows selectRegisterRows(const RegisterFilter& filter) {
  RegisterRows rows;
  const SetupNames setups = loadSetupNames();
  dbCursor<Cheque> cheques(&briskoDatabase());
  const int found = cheques.select(registerQuery(filter));
  // With no match, get() is never called; the do-while below needs a current record on entry.
  if (found == 0) return rows;
  rows.table.reserve(found, 64);
  rows.ids.reserve(found);
  rows.amounts.reserve(found);
  rows.versions.reserve(found);
  DayTexts days;
  std::string amount, id;
  // The layout of the row before is nearly always the layout of the next.
  dbReference<ChequeSetup> lastSetup;
  std::string setupName;
  do {
    const Cheque& cheque = *cheques.get();
    // setupName.empty() also forces the lookup on the first row, where lastSetup starts out null.
    // A layout whose stored name is empty is therefore looked up again on every row.
    if (cheque.setup != lastSetup || setupName.empty()) {
      lastSetup = cheque.setup;
      setupName = setups.nameOf(cheque.setup);
    }
    amount = formatGroupedAmount(cheque.amount, false, -1);
    id = std::to_string(cheques.currentOid());
    rows.table.appendRow({days.textOf(cheque.transDate), setupName, cheque.chequeNo,
                          cheque.customerName, cheque.description, amount, id});
    rows.ids.push_back(cheques.currentOid());
    rows.amounts.push_back(cheque.amount);
    // Every pass appends exactly one entry to the table and to each of the three vectors, so row i
    // of each belongs to the same record.
    rows.versions.push_back(cheques.currentVersion());
  } while (cheques.gotoNext());
  return rows;
}

std::string SetupNames::nameOf(const dbReference<ChequeSetup>& ref) const {
  int position = positionOf(ref);
  // An unknown reference gives an empty name rather than failing.
  return position < 0 ? std::string() : names[static_cast<std::size_t>(position)];
}

int SetupNames::positionOf(const dbReference<ChequeSetup>& ref) const {
  auto found = std::find(refs.begin(), refs.end(), ref);
  // A linear search, so the position of the first equal reference is returned.
  return found == refs.end() ? -1 : static_cast<int>(found - refs.begin());
}

SetupNames loadSetupNames() {
  SetupNames setups;
  dbCursor<ChequeSetup> cursor(&briskoDatabase());
  // A select of zero rows leaves no current record, so the loop is skipped entirely.
  if (cursor.select() > 0) {
    do {
      setups.refs.push_back(cursor.currentId());
      setups.names.push_back(cursor->name);
    } while (cursor.gotoNext());
  }
  return setups;
}
