// The customer editor and the main list on a database two workstations
// share, both workstations running the program's own commands: the same
// customer edited on both keeps the first save, and the second is refused
// with the stored row shown; a customer added on one appears in the other's
// main list by itself.
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/customer_list_form.h"
#include "customer_fixture.h"
#include "customers/customer_commands.h"
#include "platform/string_grid.h"
#include "support/shared_database.h"

namespace {

const QString kChangedElsewhere = QStringLiteral("资料已被其他用户更改, 请重新读取.");

class SharedCustomers : public SharedDatabase {
 protected:
  void SetUp() override {
    SharedDatabase::SetUp();
    if (HasFatalFailure()) return;
    // The second workstation runs the same commands on its own connection.
    // It opens before the main window does, so that cursors made without a
    // database (the main window's) take the program's.
    second.setWorkstation("clerk@desk2");
    ASSERT_TRUE(second.open(kDatabaseName, briskoDatabaseLocation())) << second.lastError();
    // The editor wants a category and a type.
    Category category;
    category.name = narrow("新类别");
    CustomerType type;
    type.name = narrow("新种类");
    Customer customer;
    customer.category = other.insert(category);
    customer.type = other.insert(type);
    customer.id = 7;
    customer.name = narrow("东方贸易");
    customer.telephone = "12345678";
    customer_ = other.insert(customer);
    ASSERT_TRUE(other.commit()) << other.lastError();
  }

  void TearDown() override {
    second.close();
    SharedDatabase::TearDown();
  }

  void start(TCustomerListForm& window) {
    window.show();
    window.FormShow();
    ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  }

  // The customer as stored, read by a third party.
  Customer stored() {
    dbCursor<Customer> cursor(dbCursorViewOnly, &other);
    Customer row;
    if (const Customer* found = cursor.at(customer_)) row = *found;
    other.commit();
    return row;
  }

  vortlDatabase second;
  dbReference<Customer> customer_;
};

TEST_F(SharedCustomers, TheSecondSaveOfOneCustomerIsRefusedAndTheEditorShowsTheFirst) {
  TCustomerListForm window;
  start(window);
  ASSERT_EQ(window.grid->rowCount(), 1);
  DialogScript script;
  QString shownAfterRefusal, telephoneAfterRefusal;
  // This workstation opens the editor; while it is open the other one
  // edits the same customer and saves first.
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    EXPECT_EQ(editor.cName->text(), QStringLiteral("东方贸易"));
    const CustomerCommandResult first = updateCustomer(second, {customer_.getOid()}, nullptr);
    EXPECT_FALSE(first.row.empty()) << "the first save is stored";
    editor.cName->setText(QStringLiteral("东方贸易有限公司"));
    editor.cTelephone->setText(QStringLiteral("87654321"));
    editor.saveButton->click();
  });
  // The other workstation's editor.
  script.editorSteps.push_back([](TCustomerForm& editor) {
    editor.cName->setText(QStringLiteral("东方集团"));
    editor.saveButton->click();
  });
  // Shown again after the refusal: the row as stored now.
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    shownAfterRefusal = editor.cName->text();
    telephoneAfterRefusal = editor.cTelephone->text();
    editor.cancelButton->click();
  });
  window.grid->selectRows({0});
  window.updateAction->trigger();

  EXPECT_EQ(script.editorShows, 3);
  EXPECT_EQ(script.messages, std::vector<QString>{kChangedElsewhere});
  EXPECT_EQ(shownAfterRefusal, QStringLiteral("东方集团"));
  EXPECT_EQ(telephoneAfterRefusal, QStringLiteral("12345678"));
  const Customer row = stored();
  EXPECT_EQ(row.name, narrow("东方集团")) << "the first save stays";
  EXPECT_EQ(row.telephone, "12345678");
  // The list follows the stored row, not the refused one.
  for (int i = 0; i < 50 && window.grid->cell(0, TCustomerListForm::nameColumn) != narrow("东方集团"); ++i)
    QTest::qWait(100);
  EXPECT_EQ(window.grid->cell(0, TCustomerListForm::nameColumn), narrow("东方集团"));
}

TEST_F(SharedCustomers, ASaveAfterTheRefusalStoresWhatIsTypedOverTheStoredRow) {
  TCustomerListForm window;
  start(window);
  DialogScript script;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    updateCustomer(second, {customer_.getOid()}, nullptr);
    editor.cName->setText(QStringLiteral("东方贸易有限公司"));
    editor.saveButton->click();
  });
  script.editorSteps.push_back([](TCustomerForm& editor) {
    editor.cTelephone->setText(QStringLiteral("55555555"));
    editor.saveButton->click();
  });
  // After the refusal the user types again over the stored row and saves.
  script.editorSteps.push_back([](TCustomerForm& editor) {
    editor.cName->setText(QStringLiteral("东方贸易有限公司"));
    editor.saveButton->click();
  });
  window.grid->selectRows({0});
  window.updateAction->trigger();

  EXPECT_EQ(script.messages, std::vector<QString>{kChangedElsewhere});
  const Customer row = stored();
  EXPECT_EQ(row.name, narrow("东方贸易有限公司"));
  EXPECT_EQ(row.telephone, "55555555") << "the other workstation's change is kept";
  EXPECT_EQ(window.grid->cell(0, TCustomerListForm::nameColumn), narrow("东方贸易有限公司"));
}

TEST_F(SharedCustomers, ACustomerAddedOnOneWorkstationShowsInTheOthersListByItself) {
  TCustomerListForm window;
  start(window);
  ASSERT_NE(window.followTimer, nullptr);
  EXPECT_TRUE(window.followTimer->isActive());
  EXPECT_EQ(window.followTimer->interval(), 1000);
  window.grid->selectRows({0});

  DialogScript script;
  script.editorSteps.push_back([](TCustomerForm& editor) {
    EXPECT_EQ(editor.cID->text(), QStringLiteral("8")) << "the next number after the other's";
    editor.cName->setText(QStringLiteral("南山公司"));
    editor.saveButton->click();
  });
  insertCustomer(second, 0, nullptr);
  EXPECT_EQ(script.messages, std::vector<QString>{});

  // Only the main window's own timer runs here.
  for (int i = 0; i < 50 && window.grid->rowCount() < 2; ++i) QTest::qWait(100);
  ASSERT_EQ(window.grid->rowCount(), 2);
  std::vector<std::string> names;
  for (int row = 0; row < 2; ++row) names.push_back(window.grid->cell(row, TCustomerListForm::nameColumn));
  EXPECT_NE(std::find(names.begin(), names.end(), narrow("南山公司")), names.end());
  const std::vector<int> selected = window.grid->selectedRows();
  ASSERT_EQ(selected.size(), 1u) << "the selection is kept";
  EXPECT_EQ(window.grid->cell(selected[0], TCustomerListForm::nameColumn), narrow("东方贸易"));
}

TEST_F(SharedCustomers, TwoWorkstationsAddingAtOnceNeverStoreOneNumberTwice) {
  TCustomerListForm window;
  start(window);
  DialogScript script;
  QString numberShownAgain, nameShownAgain;
  // Both editors propose 8; the other workstation saves first.
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    EXPECT_EQ(editor.cID->text(), QStringLiteral("8"));
    insertCustomer(second, 0, nullptr);
    editor.cName->setText(QStringLiteral("西山公司"));
    editor.saveButton->click();
  });
  script.editorSteps.push_back([](TCustomerForm& editor) {
    EXPECT_EQ(editor.cID->text(), QStringLiteral("8"));
    editor.cName->setText(QStringLiteral("南山公司"));
    editor.saveButton->click();
  });
  // Refused, the editor comes back with what was typed; the user takes 9.
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    numberShownAgain = editor.cID->text();
    nameShownAgain = editor.cName->text();
    editor.cID->setText(QStringLiteral("9"));
    editor.saveButton->click();
  });
  window.insertAction->trigger();

  EXPECT_EQ(script.messages, std::vector<QString>{QStringLiteral("编号已存在")});
  EXPECT_EQ(numberShownAgain, QStringLiteral("8"));
  EXPECT_EQ(nameShownAgain, QStringLiteral("西山公司"));
  std::vector<std::pair<int, std::string>> stored;
  dbCursor<Customer> cursor(dbCursorViewOnly, &other);
  if (cursor.select("order by id") > 0) {
    do stored.emplace_back(cursor->id, cursor->name);
    while (cursor.next());
  }
  other.commit();
  const std::vector<std::pair<int, std::string>> expected = {
      {7, narrow("东方贸易")}, {8, narrow("南山公司")}, {9, narrow("西山公司")}};
  EXPECT_EQ(stored, expected);
}

}  // namespace
