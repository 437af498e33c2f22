/*
 * Gives each register test a database that is opened, brought to the current schema and committed
 * on construction, then rolled back and closed on teardown. Sample layouts and cheques are written
 * through the program's own store. A plain SQLite statement over a copy of the file gives
 * reference counts and sums. query() drives the register window's filters. Every modal dialog
 * passes through one hook, which feeds record dialogs from recordSteps, hands previews to
 * onPreview and records messages and questions, answering the questions from answers.
 */
#include "register_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <sqlite3.h>

#include "cheques/cheque_record_form.h"
#include "exchange/print_preview_form.h"
#include "platform/text.h"
#include "store/amount_format.h"
#include "store/schema_upgrade.h"
#include "support/database_sql.h"
#include "support/test_engine.h"
#include "ui/yes_no_form.h"

// Stored text fields hold the narrow encoding, so every literal compared with or written to a
// record goes through this.
std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }

namespace {

// Same seconds-since-epoch scale as the stamps addCheque stores, so a local day and time can be
// bound against transDate_stamp.
std::int64_t stampOf(const QDate& day, const QTime& time) {
  return QDateTime(day, time).toSecsSinceEpoch();
}

}  // namespace

RegisterTest::RegisterTest()
    : hooks([this](QDialog& dialog) {
        if (dynamic_cast<TChequeRecordForm*>(&dialog)) {
          // With no step queued, the record dialog is cancelled.
          if (recordSteps.empty()) return dialog.reject();
          // The step is popped before it runs, so a step that opens another record dialog gets the
          // following step, not itself again.
          auto step = recordSteps.front();
          recordSteps.pop_front();
          step(dialog);
        } else if (dynamic_cast<TPrintPreviewForm*>(&dialog)) {
          if (onPreview) onPreview(dialog);
        } else if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
          // A hidden No button marks a plain message; only questions consume answers.
          const bool isMessage = form->noButton->isHidden();
          (isMessage ? messages : questions).push_back(form->message->text());
          // Messages and unanswered questions both take Yes.
          bool yes = true;
          if (!isMessage && !answers.empty()) {
            yes = answers.front();
            answers.pop_front();
          }
          (yes ? form->yesButton : form->noButton)->click();
        } else if (onOther) {
          onOther(dialog);
        }
      }) {
  currentDecimals = -1;
  // The schema is committed here, so the destructor's rollback discards only what a test left
  // uncommitted.
  EXPECT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  EXPECT_TRUE(upgradeSchema(briskoDatabase()));
  EXPECT_TRUE(briskoDatabase().commit());
}

RegisterTest::~RegisterTest() {
  briskoDatabase().rollback();
  briskoDatabase().close();
}

// Commits at once; addCheque does not, so its callers commit.
dbReference<ChequeSetup> RegisterTest::addSetup(const char* name) {
  ChequeSetup setup;
  setup.name = gb(name);
  dbReference<ChequeSetup> ref = briskoDatabase().insert(setup);
  briskoDatabase().commit();
  return ref;
}

dbReference<Cheque> RegisterTest::addCheque(const dbReference<ChequeSetup>& setup, const QDateTime& when,
                                            const std::string& number, const std::string& payee,
                                            const std::string& description, double amount) {
  Cheque cheque;
  cheque.setup = setup;
  cheque.transDate = dbDateTime(when.toSecsSinceEpoch());
  cheque.chequeNo = number;
  cheque.customerName = payee;
  cheque.description = description;
  cheque.amount = amount;
  return briskoDatabase().insert(cheque);
}

void RegisterTest::addSampleCheques() {
  // Positions 1 to 3 of the layout list match setups[0] to setups[2].
  for (const char* name : {"怠行", "汇丰", "中银"}) setups.push_back(addSetup(name));
  const char* payees[] = {"东方贸易有限公司", "大华电子", "李氏建筑, 工程", "O'Brien Ltd", "新界物流",
                          "Peter Chan"};
  const char* descriptions[] = {"租金", "货款 三月", "订金", "", "维修费用", "50% deposit"};
  // 196 cheques spread over the 90 days at every time of day, then four at
  // the edges of days 10 and 20: the first and last second of each.
  for (int k = 0; k < 196; ++k) {
    // 37 and 90 share no factor, so k = 0..89 lands on each day once; k = 3 gives 111 % 90 = day
    // 21.
    const QDate day = firstDay().addDays((k * 37) % 90);
    // k = 1 gives 3571 seconds, 00:59:31.
    const QTime time = QTime(0, 0).addSecs((k * 3571) % 86400);
    // Only k = 7, 32, ..., 182 get lettered numbers, eight in all; the rest run 1000 + k.
    const std::string number = k % 25 == 7 ? "A-" + std::to_string(k) : std::to_string(1000 + k);
    // Amounts run from 10.00 to 1009.99; k = 2 gives 2674 / 100 + 10 = 36.74.
    addCheque(setups[static_cast<std::size_t>(k % 3)], QDateTime(day, time), number,
              gb(payees[k % 6]), gb(descriptions[(k / 2) % 6]), 10 + (k * 1337 % 100000) / 100.0);
  }
  for (int edge : {10, 20}) {
    const QDate day = firstDay().addDays(edge);
    addCheque(setups[0], QDateTime(day, QTime(0, 0, 0)), "E" + std::to_string(edge), gb("边界公司"),
              gb("边界"), 100.25);
    addCheque(setups[1], QDateTime(day, QTime(23, 59, 59)), "F" + std::to_string(edge), gb("边界公司"),
              gb("边界"), 200.5);
  }
  // Makes the 200 cheques visible to the copy sqlTotals reads.
  ASSERT_TRUE(briskoDatabase().commit());
}

SqlTotals RegisterTest::sqlTotals(QDate from, QDate to, db_oid setup, const std::string& number,
                                  const std::string& payee, const std::string& description) {
  // instr over the stored bytes: a part found anywhere in the field.
  std::string sql =
      "SELECT count(*), total(amount) FROM Cheque WHERE transDate_stamp BETWEEN ?1 AND ?2";
  // A null layout adds no condition, though all six parameters are still bound below.
  if (setup) sql += " AND setup = ?3";
  // Comparing bytes keeps the match literal, so characters such as % or a quote in a filter mean
  // themselves.
  if (!number.empty()) sql += " AND instr(CAST(chequeNo AS BLOB), ?4) > 0";
  if (!payee.empty()) sql += " AND instr(CAST(customerName AS BLOB), ?5) > 0";
  if (!description.empty()) sql += " AND instr(CAST(description AS BLOB), ?6) > 0";
  SqlTotals totals;
  sqlite3* file = nullptr;
  const std::string copy = sqliteCopyOf(testDatabase(folder.file("Brisko.vtl")), folder.file("sql-copy.vtl"));
  EXPECT_EQ(sqlite3_open_v2(copy.c_str(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(file, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(file);
  // BETWEEN is inclusive, so from 00:00:00 to 23:59:59 covers whole days.
  sqlite3_bind_int64(statement, 1, stampOf(from, QTime(0, 0, 0)));
  sqlite3_bind_int64(statement, 2, stampOf(to, QTime(23, 59, 59)));
  sqlite3_bind_int64(statement, 3, static_cast<sqlite3_int64>(setup));
  const std::string* parts[] = {&number, &payee, &description};
  for (int i = 0; i < 3; ++i)
    sqlite3_bind_blob(statement, 4 + i, parts[i]->data(), static_cast<int>(parts[i]->size()), SQLITE_TRANSIENT);
  // count(*) with total() yields one row even when nothing matches, total giving 0.0 rather than
  // NULL.
  if (sqlite3_step(statement) == SQLITE_ROW) {
    totals.rows = sqlite3_column_int(statement, 0);
    totals.total = sqlite3_column_double(statement, 1);
  }
  sqlite3_finalize(statement);
  sqlite3_close(file);
  return totals;
}

void RegisterTest::query(TChequeReportForm& form, QDate from, QDate to, int setupPosition, const char* number,
                         const char* payee, const char* description) {
  form.fromDate->setDate(from);
  form.toDate->setDate(to);
  form.chequeNo->setText(QString::fromUtf8(number));
  form.customerName->setText(QString::fromUtf8(payee));
  form.description->setText(QString::fromUtf8(description));
  // Changing the layout would run the query at once; blocked here, so the single run at the end
  // sees every filter set.
  const QSignalBlocker quiet(form.category);
  form.category->setCurrentIndex(setupPosition);
  form.queryActionExecute();
}
