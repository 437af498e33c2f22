/*
 * Shared helpers for the event tests: text conversion between UTF-8 literals and the narrow
 * encoding, a script that answers each modal window as it opens, a fixture that inserts customers
 * and events, and readers that run plain SQL over a SQLite file of the database. WindowScript
 * installs its hook when it is constructed, so a test fills its queues before calling the code
 * that opens windows. Yes/no forms go to the message and question records; any other dialog goes
 * to the first step queue whose form type matches. Each insert is committed at once, and each SQL
 * helper builds its file again through sqlFile(), so queries see what the windows committed.
 */
#include "event_fixture.h"

#include <sqlite3.h>

#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include "events/alert_form.h"
#include "events/event_form.h"
#include "events/event_list_form.h"
#include "events/event_report_form.h"
#include "events/event_search_form.h"
#include "exchange/print_preview_form.h"
#include "platform/text.h"
#include "store/reminder_day.h"
#include "store/schema_upgrade.h"
#include "support/database_sql.h"
#include "support/test_engine.h"
#include "ui/help.h"
#include "ui/yes_no_form.h"

// Lets gtest print QString values as readable text in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

QString uiText(const std::string& narrow) { return platform::toUi(narrow); }

namespace {
// Tries one queue. A dialog of another type returns false so the next queue is tried, and a match
// with no step left is rejected. Otherwise the front step is removed before it runs, so a nested
// window of the same type that the step opens gets the following step.
template <class Form>
bool runStep(QDialog& dialog, std::deque<std::function<void(Form&)>>& steps) {
  auto* form = dynamic_cast<Form*>(&dialog);
  if (!form) return false;
  if (steps.empty()) {
    form->reject();
    return true;
  }
  auto step = steps.front();
  steps.pop_front();
  step(*form);
  return true;
}
}  // namespace

// The scope is built from the hook in the constructor, so windows opened after the script is
// created are answered by it.
WindowScript::WindowScript() : scope_(hook()) {}

platform::ModalHook WindowScript::hook() {
  // The lambda captures this, so the script has to outlive every window opened while its hook is
  // installed.
  return [this](QDialog& dialog) {
    shown.push_back(dialog.windowTitle());
    if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
      // A yes/no form whose no button is hidden counts as a message and is always answered yes. A
      // question takes the next queued answer, or no when the queue is empty.
      const bool isMessage = form->noButton->isHidden();
      (isMessage ? messages : questions).push_back(form->message->text());
      bool yes = isMessage;
      if (!isMessage && !answers.empty()) {
        yes = answers.front();
        answers.pop_front();
      }
      (yes ? form->yesButton : form->noButton)->click();
      return;
    }
    // The chain stops at the first queue whose form type matches the dialog.
    if (runStep(dialog, listSteps) || runStep(dialog, editorSteps) || runStep(dialog, searchSteps) ||
        runStep(dialog, reportSteps) || runStep(dialog, alertSteps) || runStep(dialog, previewSteps)) {
      return;
    }
    // Rejecting the dialog lets the code under test carry on instead of waiting for input.
    dialog.reject();  // the help window and anything else
  };
}

void EventDatabase::SetUp() {
  ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  ASSERT_TRUE(upgradeSchema(db()));
  ASSERT_TRUE(db().commit());
}

void EventDatabase::TearDown() {
  db().rollback();
  db().close();
}

// The test months and days are narrowed to the int1 fields; the tests pass 0 for a customer with
// no birthday.
dbReference<Customer> EventDatabase::addCustomer(int4 id, const char* name, const char* person, double mark,
                                                 int birthMonth, int birthDay) {
  Customer customer;
  customer.id = id;
  customer.name = gb(name);
  customer.person = gb(person);
  customer.mark = mark;
  customer.birthMonth = static_cast<int1>(birthMonth);
  customer.birthDay = static_cast<int1>(birthDay);
  const dbReference<Customer> ref = db().insert(customer);
  EXPECT_TRUE(db().commit());
  return ref;
}

dbReference<Event> EventDatabase::addEvent(dbReference<Customer> customer, const QDate& day, int status,
                                           const char* title, const char* description, const QDate& alert,
                                           int hour) {
  Event event;
  event.customer = customer;
  event.transDate = vortlTDateTime::fromParts(day.year(), day.month(), day.day(), hour);
  event.status = static_cast<int1>(status);
  event.title = gb(title);
  event.description = gb(description);
  // Per the header, an invalid alert date gives an event with no reminder.
  event.alertDate = reminderStamp(alert);
  const dbReference<Event> ref = db().insert(event);
  EXPECT_TRUE(db().commit());
  return ref;
}

namespace {
// Runs the query and reads its first column of its first row.
template <class Read>
void readOne(const std::string& file, const std::string& query, Read read) {
  // The file is opened read-only. A failed open, a failed query or a query with no row is reported
  // as a test failure and leaves the caller's default value untouched.
  sqlite3* connection = nullptr;
  if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      read(statement);
    } else {
      ADD_FAILURE() << sqlite3_errmsg(connection) << " in " << query;
    }
    sqlite3_finalize(statement);
  } else {
    ADD_FAILURE() << "cannot open " << file;
  }
  // sqlite3_close accepts a null handle, so the connection is closed on every path.
  sqlite3_close(connection);
}
}  // namespace

// The copy is rebuilt on each call, so a query run after a commit sees that commit.
std::string EventDatabase::sqlFile() {
  return sqliteCopyOf(testDatabase(folder.file("Brisko.vtl")), folder.file("sql-copy.vtl"));
}

long long EventDatabase::sql(const std::string& query) {
  // -1 is returned when the query fails or yields no row.
  long long value = -1;
  readOne(sqlFile(), query, [&](sqlite3_stmt* row) { value = sqlite3_column_int64(row, 0); });
  return value;
}

double EventDatabase::sqlReal(const std::string& query) {
  double value = -1;
  readOne(sqlFile(), query, [&](sqlite3_stmt* row) { value = sqlite3_column_double(row, 0); });
  return value;
}

std::string EventDatabase::sqlText(const std::string& query) {
  std::string value;
  readOne(sqlFile(), query, [&](sqlite3_stmt* row) {
    // A NULL column gives a null pointer and leaves the result empty.
    if (const unsigned char* text = sqlite3_column_text(row, 0)) value = reinterpret_cast<const char*>(text);
  });
  return value;
}

// Each byte becomes two upper-case hex digits, high nibble first. The bytes 0x4A 0x0F give
// X'4A0F', and empty text gives X''.
std::string sqlBytes(const std::string& narrow) {
  static const char digits[] = "0123456789ABCDEF";
  std::string literal = "X'";
  for (unsigned char byte : narrow) {
    literal += digits[byte >> 4];
    literal += digits[byte & 15];
  }
  return literal + "'";
}

QString pdfText(const QString& pdf) {
  QProcess process;
  // -layout keeps the page's columns in the text, and "-" sends it to standard output. Output is
  // read after waiting up to 30 seconds; if the tool cannot start, the result is empty.
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}
