/*
 * Implements the fixture's helpers: window start-up checked to reach Running, customer and
 * category insertion into briskoDatabase, and reading a grid column; the destructor closes the
 * database so each test's window opens it afresh.
 */
#include "main_window_fixture.h"

#include <QTest>

#include "platform/string_grid.h"
#include "platform/text.h"

std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

MainWindowTest::MainWindowTest() = default;

MainWindowTest::~MainWindowTest() { closeDatabase(); }

void MainWindowTest::start(TCustomerListForm& window) {
  window.show();
  window.FormShow();
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
}

dbReference<Category> MainWindowTest::categoryNamed(const char* name) {
  dbCursor<Category> categories(dbCursorViewOnly);
  // Reuses a category with exactly this name when the select finds one, so repeated calls for the
  // same name insert it only once.
  if (categories.select("name=" + dbQuoted(gb(name))) > 0) return categories.currentId();
  Category category;
  category.name = gb(name);
  return briskoDatabase().insert(category);
}

db_oid MainWindowTest::addCustomer(int id, const char* name, const char* category, bool emailSent) {
  Customer customer;
  customer.id = id;
  customer.name = gb(name);
  customer.emailSent = emailSent;
  if (category) customer.category = categoryNamed(category);
  const db_oid oid = briskoDatabase().insert(customer).getOid();
  // This commit also saves a category just inserted by categoryNamed, which does not commit on its
  // own.
  briskoDatabase().commit();
  return oid;
}

std::vector<std::string> MainWindowTest::column(TCustomerListForm& window, int c) {
  std::vector<std::string> cells;
  for (int row = 0; row < window.grid->rowCount(); ++row) cells.push_back(window.grid->cell(row, c));
  return cells;
}

void MainWindowTest::closeDatabase() {
  vortlDatabase& database = briskoDatabase();
  if (database.isOpen()) database.close();
}
