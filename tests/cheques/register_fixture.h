// Shared by the register and cheque tests: a fresh database in a temporary folder
// with three layouts and 200 cheques spread over 90 days, every dialog
// recorded and answered, and counts taken straight from the file with
// SQLite, apart from the program's own query code.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "cheques/cheque_report_form.h"
#include "platform/modal.h"
#include "platform/shell_open.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

std::string gb(const char* utf8);

// What an independent count over the file found.
struct SqlTotals {
  int rows = 0;
  double total = 0;
};

class RegisterTest : public ::testing::Test {
 protected:
  RegisterTest();
  ~RegisterTest() override;

  // The first of the 90 days; the cheques lie on first .. first + 89.
  static QDate firstDay() { return QDate(2026, 3, 1); }

  dbReference<ChequeSetup> addSetup(const char* name);
  dbReference<Cheque> addCheque(const dbReference<ChequeSetup>& setup, const QDateTime& when,
                                const std::string& number, const std::string& payee,
                                const std::string& description, double amount);
  // The three layouts and the 200 cheques.
  void addSampleCheques();

  // Counts and sums the cheques of the whole days from .. to with a SQL
  // statement of its own; empty parts and a null layout are no condition.
  SqlTotals sqlTotals(QDate from, QDate to, db_oid setup, const std::string& number,
                      const std::string& payee, const std::string& description);

  // Sets the window's filters and runs its query.
  void query(TChequeReportForm& form, QDate from, QDate to, int setupPosition,
             const char* number = "", const char* payee = "", const char* description = "");

  std::vector<dbReference<ChequeSetup>> setups;
  TempFolder folder;
  WorkingDirectory here{folder.path()};

  // Dialogs: the record dialog takes the next of recordSteps (none left:
  // cancel); the preview runs onPreview; messages and questions are
  // recorded, questions answered from `answers` (none left: yes).
  std::deque<std::function<void(QDialog&)>> recordSteps;
  std::function<void(QDialog&)> onPreview;
  // Any other window (the cheque windows, the calibration).
  std::function<void(QDialog&)> onOther;
  std::deque<bool> answers;
  std::vector<QString> messages;
  std::vector<QString> questions;
  platform::ModalHookScope hooks;
  // What "open it?" answered yes would have opened.
  std::vector<QUrl> opened;
  platform::ShellOpenHookScope shell{[this](const QUrl& url) {
    opened.push_back(url);
    return true;
  }};
};
