#include "store/schema_upgrade.h"

#include "platform/text.h"
#include "store/bin_records.h"
#include "store/records.h"
#include "store/reminder_day.h"

namespace {

std::string narrow(const char* utf8) { return platform::utf8ToNarrow(utf8); }

// Sets a field of every row of T and updates each row.
template <class T, class Change>
bool updateEvery(dbDatabase& db, Change change) {
  dbCursor<T> rows(&db, dbCursorForUpdate);
  if (rows.select() == 0) return !rows.selectFailed();
  do {
    change(*rows.get());
    if (!rows.update()) return false;
  } while (rows.next());
  return true;
}

// Until version 6 a reminder was stored as the moment its day began in the
// local time zone, so a change of zone moved it; each becomes the day it
// meant where this file is used, stored as a day (store/reminder_day.h).
bool storeRemindersAsDays(dbDatabase& db) {
  dbCursor<Event> events(&db, dbCursorForUpdate);
  dbQuery withReminder;
  withReminder = "alertDate.stamp !=", 0, "and alertDate.stamp !=", -1;
  if (events.select(withReminder) == 0) return !events.selectFailed();
  do {
    Event& event = *events.get();
    event.alertDate = reminderStamp(localDayOfMoment(event.alertDate));
    if (!events.update()) return false;
  } while (events.next());
  return true;
}

bool raiseVersion(dbCursor<AboutConfig>& about, int version) {
  about->version = static_cast<int2>(version);
  return about.update();
}

}  // namespace

int storedSchemaVersion(dbDatabase& database) {
  dbCursor<AboutConfig> about(&database);
  return about.select() > 0 ? about->version : 0;
}

bool ensureSchemaVersionRecord(dbDatabase& database) {
  dbCursor<AboutConfig> about(&database);
  if (about.select() > 0) return true;
  if (about.selectFailed()) return false;
  AboutConfig first;
  first.version = 1;
  return !database.insert(first).isNull();
}

bool upgradeSchema(dbDatabase& db) {
  if (!ensureSchemaVersionRecord(db)) return false;
  dbCursor<AboutConfig> about(&db, dbCursorForUpdate);
  if (about.select() == 0) return false;

  if (about->version < 2) {
    dbCursor<Category> categories(&db);
    if (categories.select() == 0) {
      Category category;
      category.name = narrow("新类别");
      if (db.insert(category).isNull()) return false;
    }
    if (!raiseVersion(about, 2)) return false;
    CustomerType type;
    type.name = narrow("新种类");
    dbReference<CustomerType> typeRef = db.insert(type);
    if (typeRef.isNull()) return false;
    if (!updateEvery<Customer>(db, [&](Customer& c) { c.type = typeRef; })) return false;
    if (!updateEvery<CustomerWidth>(db, [](CustomerWidth& w) {
          w.remark = 100;
          w.type = 70;
        })) {
      return false;
    }
  }
  if (about->version < 3) {
    if (!raiseVersion(about, 3)) return false;
    // Thirteen two-byte numerals gain the closing character.
    std::string closing = narrow("整");
    if (!updateEvery<ChequeSetup>(db, [&](ChequeSetup& s) {
          if (s.string.size() == 26) s.string += closing;
        })) {
      return false;
    }
  }
  if (about->version < 4) {
    if (!raiseVersion(about, 4)) return false;
    if (!updateEvery<Customer>(db, [](Customer& c) { c.emailSent = false; })) return false;
    if (!updateEvery<CustomerWidth>(db, [](CustomerWidth& w) { w.emailSent = 50; })) return false;
  }
  if (about->version < 5) {
    if (!raiseVersion(about, 5)) return false;
    Config config;
    if (db.insert(config).isNull()) return false;
    if (!updateEvery<Customer>(db, [](Customer& c) {
          c.birthMonth = 0;
          c.birthDay = 0;
        })) {
      return false;
    }
    if (!updateEvery<Event>(db, [](Event& e) { e.alertDate.stamp = 0; })) return false;
  }
  if (about->version < 6) {
    if (!raiseVersion(about, 6)) return false;
    if (!storeRemindersAsDays(db)) return false;
  }
  if (about->version < 7) {
    // The recycle bin: its tables are made by the open; the step adds the
    // one setting row, keeping entries for 90 days.
    if (!raiseVersion(about, 7)) return false;
    dbCursor<BinSetting> settings(&db);
    if (settings.select() == 0) {
      if (settings.selectFailed()) return false;
      BinSetting setting;
      setting.keepDays = kDefaultBinKeepDays;
      if (db.insert(setting).isNull()) return false;
    }
  }
  if (about->version < 8) {
    // Pictures and fonts leave the rows for the side tables, in this one
    // transaction: listing and updating customers no longer rewrites them.
    if (!raiseVersion(about, 8)) return false;
    if (!db.moveByteArraysApart()) return false;
  }
  return true;
}
