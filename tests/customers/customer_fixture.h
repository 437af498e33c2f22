// Shared by the customer tests: a fresh upgraded database in a temporary
// folder (one category "新类别", one type "新种类"), and a script that
// answers the modal dialogs in place of the user.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ui/input_form.h"
#include "ui/yes_no_form.h"
#include "customers/customer_form.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

inline std::string narrow(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

// Answers dialogs: each showing of the customer editor takes the next step
// of `editorSteps` (none left: cancel); a message is recorded and closed; a
// question is recorded and answered from `answers` (none left: no); a text
// input takes the next of `inputs` (none left: cancel).
class DialogScript {
 public:
  std::deque<std::function<void(TCustomerForm&)>> editorSteps;
  std::deque<bool> answers;
  std::deque<QString> inputs;
  std::vector<QString> messages;   // showMessage texts
  std::vector<QString> questions;  // askYesNo texts
  std::vector<QString> prompts;    // inputText prompts
  int editorShows = 0;

  DialogScript() : scope_(hook()) {}

  platform::ModalHook hook() {
    return [this](QDialog& dialog) {
      if (auto* editor = dynamic_cast<TCustomerForm*>(&dialog)) {
        ++editorShows;
        if (editorSteps.empty()) return editor->cancelButton->click();
        auto step = editorSteps.front();
        editorSteps.pop_front();
        step(*editor);
      } else if (auto* form = dynamic_cast<TYesNoForm*>(&dialog)) {
        bool isMessage = form->noButton->isHidden();
        (isMessage ? messages : questions).push_back(form->message->text());
        bool yes = isMessage;
        if (!isMessage && !answers.empty()) {
          yes = answers.front();
          answers.pop_front();
        }
        (yes ? form->yesButton : form->noButton)->click();
      } else if (auto* input = dynamic_cast<TInputForm*>(&dialog)) {
        prompts.push_back(input->prompt->text());
        if (inputs.empty()) return input->cancelButton->click();
        input->edit->setText(inputs.front());
        inputs.pop_front();
        input->okButton->click();
      }
    };
  }

 private:
  platform::ModalHookScope scope_;
};

// For a test that starts the main window: an upgraded database in the
// working folder holding customer 1 (`firstName`) and the stored password,
// closed again.
inline void prepareDatabaseToStart(const std::string& storedPassword, const char* firstName) {
  ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  ASSERT_TRUE(upgradeSchema(briskoDatabase()));
  dbCursor<Config> config(dbCursorForUpdate);
  ASSERT_GT(config.select(), 0);
  config->password = storedPassword;
  config.update();
  Customer customer;
  customer.id = 1;
  customer.name = firstName;
  briskoDatabase().insert(customer);
  ASSERT_TRUE(briskoDatabase().commit());
  briskoDatabase().close();
}

class CustomerDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
    ASSERT_TRUE(upgradeSchema(db()));
    ASSERT_TRUE(db().commit());
  }
  void TearDown() override {
    db().rollback();
    db().close();
  }

  static vortlDatabase& db() { return briskoDatabase(); }

  template <class T>
  dbReference<T> insertNamed(const char* utf8) {
    T row;
    row.name = narrow(utf8);
    dbReference<T> ref = db().insert(row);
    db().commit();
    return ref;
  }

  // A customer of the first category and type (in name order).
  dbReference<Customer> addCustomer(int4 id, const char* name, const char* email = "") {
    Customer customer;
    customer.id = id;
    customer.name = narrow(name);
    customer.email = narrow(email);
    dbCursor<Category> categories(dbCursorViewOnly, &db());
    if (categories.select("order by name") > 0) customer.category = categories.currentId();
    dbCursor<CustomerType> types(dbCursorViewOnly, &db());
    if (types.select("order by name") > 0) customer.type = types.currentId();
    dbReference<Customer> ref = db().insert(customer);
    db().commit();
    return ref;
  }

  // Every customer in number order.
  std::vector<Customer> customers() {
    dbCursor<Customer> cursor(dbCursorViewOnly, &db());
    std::vector<Customer> rows;
    for (Customer* row = cursor.select("order by id") ? cursor.get() : nullptr; row;
         row = cursor.next()) {
      rows.push_back(*row);
      (void)rows.back().card.size();  // read the picture while the row is selected
    }
    db().commit();
    return rows;
  }

  template <class T>
  int count() {
    dbCursor<T> cursor(dbCursorViewOnly, &db());
    int n = cursor.select();
    db().commit();
    return n;
  }

  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};
