// Shared by the event tests: a fresh upgraded database in a temporary
// folder, customers and events put straight into it, the modal windows
// answered by a script, and counts taken with plain SQL over the same file
// (not through the object store; on PostgreSQL over a SQLite copy of the
// database) to check what the windows found.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/modal.h"
#include "store/records.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

class QDialog;
class TEventForm;
class TEventListForm;
class TEventSearchForm;
class TEventReportForm;
class TAlertForm;
class TPrintPreviewForm;

// Readable QStrings in test failures.
void PrintTo(const QString& text, std::ostream* out);

// GB18030 bytes of a UTF-8 literal, and back.
std::string gb(const char* utf8);
QString uiText(const std::string& narrow);

// The bytes of narrow text as an SQL blob literal, X'..'.
std::string sqlBytes(const std::string& narrow);

// The text of a PDF file, from pdftotext.
QString pdfText(const QString& pdf);

// Answers the modal windows: each kind takes the next of its steps (none
// left: the window is closed with its cancel action). Messages are
// recorded and closed; questions are recorded and answered from `answers`
// (none left: no).
struct WindowScript {
  std::deque<std::function<void(TEventListForm&)>> listSteps;
  std::deque<std::function<void(TEventForm&)>> editorSteps;
  std::deque<std::function<void(TEventSearchForm&)>> searchSteps;
  std::deque<std::function<void(TEventReportForm&)>> reportSteps;
  std::deque<std::function<void(TAlertForm&)>> alertSteps;
  std::deque<std::function<void(TPrintPreviewForm&)>> previewSteps;
  std::deque<bool> answers;
  std::vector<QString> messages;
  std::vector<QString> questions;
  std::vector<QString> shown;  // window titles, in order

  WindowScript();
  platform::ModalHook hook();

 private:
  platform::ModalHookScope scope_;
};

class EventDatabase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static vortlDatabase& db() { return briskoDatabase(); }

  dbReference<Customer> addCustomer(int4 id, const char* name, const char* person = "", double mark = 0,
                                    int birthMonth = 0, int birthDay = 0);
  // An event on the day (at the given time of day), with a reminder on
  // `alert` (none when invalid).
  dbReference<Event> addEvent(dbReference<Customer> customer, const QDate& day, int status, const char* title,
                              const char* description = "", const QDate& alert = QDate(), int hour = 0);

  // One whole number, one real or one text, from plain SQL over the
  // database file; sqlFile() is that file (on PostgreSQL a new SQLite copy
  // of the committed rows).
  long long sql(const std::string& query);
  double sqlReal(const std::string& query);
  std::string sqlText(const std::string& query);
  std::string sqlFile();

  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};
