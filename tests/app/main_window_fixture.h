// A main window started on a fresh database in a temporary folder, with
// every dialog recorded and answered, and helpers to put customers in it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/customer_list_form.h"
#include "support/dialog_driver.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

std::string gb(const char* utf8);

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  // Shows the window and runs its start-up sequence.
  void start(TCustomerListForm& window);
  // Inserts a customer (committed) and returns its row identifier.
  db_oid addCustomer(int id, const char* name, const char* category = nullptr,
                     bool emailSent = false);
  dbReference<Category> categoryNamed(const char* name);
  // The grid's cells of one column, top to bottom.
  std::vector<std::string> column(TCustomerListForm& window, int c);
  // Closes the database so the next window opens it again.
  void closeDatabase();

  TempFolder folder;
  WorkingDirectory here{folder.path()};
  DialogRecorder dialogs;
  platform::ModalHookScope answers{dialogs.hook()};
};
