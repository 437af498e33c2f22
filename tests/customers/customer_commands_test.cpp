// Insert, update and delete through the real editor, the standard dialogs
// and a real database file.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <climits>

#include "customer_fixture.h"
#include "customers/customer_commands.h"
#include "store/amount_format.h"

namespace {

using Commands = CustomerDatabase;

// Saving through saveAction runs the same path as the editor's save key; when the editor's own
// checks fail the dialog stays open, so a script step may still be in the same showing afterwards.
void save(TCustomerForm& editor) { editor.saveAction->trigger(); }

// Types a complete new customer and saves.
std::function<void(TCustomerForm&)> typeCustomer(const char* name, const char* email) {
  // The step copies the two pointers, so callers pass string literals; every other field keeps
  // what the editor showed, including the proposed number, which is how AnExistingNameIsAskedAbout
  // ends up with number 2.
  return [=](TCustomerForm& editor) {
    editor.cName->setText(QString::fromUtf8(name));
    editor.cEmail->setText(QString::fromUtf8(email));
    save(editor);
  };
}

// The proposed number is one more than the highest stored number, not the first gap: with 1, 2 and
// 7 stored the editor shows 8, and with only -5 it shows -4. When the highest is INT32_MAX there
// is no next int4, so the box is left empty and one message is shown instead.
TEST_F(Commands, InsertProposesTheNextNumber) {
  struct Case {
    std::vector<int4> existing;
    QString proposed;
    size_t messages;
  } cases[] = {{{}, "1", 0}, {{1, 2, 7}, "8", 0}, {{-5}, "-4", 0}, {{3, INT32_MAX}, "", 1}};
  for (const Case& c : cases) {
    // The trace label is the expected number, so the overflow case shows up with an empty label.
    SCOPED_TRACE(c.proposed.toStdString());
    {
      // Each case starts from an empty table: the update cursor selects every customer and removes
      // them all, and the commit ends that transaction before addCustomer inserts and commits the
      // case's rows.
      dbCursor<Customer> all(dbCursorForUpdate, &db());
      all.select();
      all.removeAllSelected();
      db().commit();
    }
    for (int4 id : c.existing) addCustomer(id, "x");
    DialogScript script;
    // This is a value the editor can never show, so the check fails if the editor did not open at
    // all, including in the overflow case whose expected text is empty.
    QString proposed = "(not shown)";
    script.editorSteps.push_back([&](TCustomerForm& editor) {
      proposed = editor.cID->text();
      // Cancelling stores nothing, which is why the row count afterwards equals the number of rows
      // the case added.
      editor.cancelAction->trigger();
    });
    CustomerCommandResult result = insertCustomer(db(), 0, nullptr);
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_EQ(script.messages.size(), c.messages);
    // Insert asks for a refill even when the user cancelled.
    EXPECT_TRUE(result.refill);
    EXPECT_EQ(count<Customer>(), static_cast<int>(c.existing.size()));
  }
}

TEST_F(Commands, InsertStoresWhatWasTyped) {
  // These add a second category and a second type next to the fixture's single ones, so the
  // preselection and the type choice below each have more than one entry to pick from.
  auto group = insertNamed<Category>("批发");
  auto kind = insertNamed<CustomerType>("甲");
  DialogScript script;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    EXPECT_EQ(editor.category->currentText(), QString::fromUtf8("批发")) << "preselected";
    // The type is chosen by text, so the test does not depend on where it sorts in the combo box.
    editor.type->setCurrentIndex(editor.type->findText(QString::fromUtf8("甲")));
    editor.cName->setText(QString::fromUtf8("东方贸易"));
    editor.cAddress1->setText("Line 1");
    editor.cAddress3->setText(QString::fromUtf8("九龙"));
    editor.cPerson->setText(QString::fromUtf8("陈先生"));
    editor.cTelephone->setText("2345 6789");
    editor.cMobile->setText("9876");
    editor.cFax->setText("1111");
    editor.cEmail->setText("chan@example.com");
    editor.website->setText("www.example.com");
    editor.cRemark->setPlainText("first\nsecond");
    editor.mark->setText("12.5");
    // Index 0 of the 13 month entries is the unknown entry the form test sees as the default, so
    // index 2 stores month 2; the day box works the same way with 32 entries, index 31 storing 31.
    editor.birthMonth->setCurrentIndex(2);
    editor.birthDay->setCurrentIndex(31);
    editor.emailSent->setChecked(true);
    save(editor);
  });
  // The filter shows "所有", "批发", "新类别": 批发 sorts first in GBK order.
  CustomerCommandResult result = insertCustomer(db(), 1, nullptr);
  EXPECT_EQ(script.editorShows, 1);
  EXPECT_TRUE(script.messages.empty());
  EXPECT_TRUE(result.refill);
  // No category, type or caption was edited, so none of the changed flags is set.
  EXPECT_FALSE(result.categoryChanged || result.typeChanged || result.labelChanged);

  std::vector<Customer> rows = customers();
  ASSERT_EQ(rows.size(), 1u);
  const Customer& c = rows[0];
  EXPECT_EQ(c.id, 1);
  // Stored text is in the encoding platform::fromUi produces, so UTF-8 literals go through narrow
  // before comparing.
  EXPECT_EQ(c.name, narrow("东方贸易"));
  EXPECT_EQ(c.address1, "Line 1");
  // The second address line was not typed and stays empty.
  EXPECT_EQ(c.address2, "");
  EXPECT_EQ(c.address3, narrow("九龙"));
  EXPECT_EQ(c.person, narrow("陈先生"));
  EXPECT_EQ(c.telephone, "2345 6789");
  EXPECT_EQ(c.mobile, "9876");
  EXPECT_EQ(c.fax, "1111");
  EXPECT_EQ(c.email, "chan@example.com");
  EXPECT_EQ(c.website, "www.example.com");
  EXPECT_EQ(c.remark, "first\nsecond");
  EXPECT_DOUBLE_EQ(c.mark, 12.5);
  EXPECT_EQ(c.birthMonth, 2);
  EXPECT_EQ(c.birthDay, 31);  // no check ties the day to the month
  EXPECT_TRUE(c.emailSent);
  EXPECT_EQ(c.category, group);
  EXPECT_EQ(c.type, kind);
  // Amount and picture have nothing typed into them and keep their defaults.
  EXPECT_EQ(c.amount, 0);
  EXPECT_TRUE(c.card.empty());
}

TEST_F(Commands, AFailedCheckShowsItsMessageAndTheEditorAgainWithTheTyping) {
  // Customer 5 with this e-mail makes both number 5 and that address taken; it is also the one row
  // that must remain after each case.
  addCustomer(5, "Existing", "taken@example.com");
  // 2147483648 is one past INT32_MAX, so it fails with the same whole-number message as 6x; 1,5
  // uses a comma, which the points check does not take as a decimal separator.
  struct Case {
    const char* label;
    QString number, email, points;
    const char* message;
  } cases[] = {
      {"existing number", "5", "", "0", "编号已存在"},
      {"e-mail without @", "6", "nobody.example.com", "0", "电邮错误."},
      {"existing e-mail", "6", "taken@example.com", "0", "电邮已存在"},
      {"number not whole", "6x", "", "0", "编号只可以输入整数."},
      {"number too large", "2147483648", "", "0", "编号只可以输入整数."},
      {"points not a number", "6", "", "1,5", "积分只可以输入数值."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DialogScript script;
    QStringList seenAgain;
    script.editorSteps.push_back([&](TCustomerForm& editor) {
      editor.cID->setText(c.number);
      editor.cName->setText("New one");
      editor.cEmail->setText(c.email);
      editor.mark->setText(c.points);
      editor.cRemark->setPlainText("kept");
      save(editor);
      // The editor's own checks keep it open: it is still the same showing.
      if (editor.result() != QDialog::Accepted) {
        seenAgain << editor.cID->text() << editor.cName->text() << editor.cEmail->text()
                  << editor.mark->text() << editor.cRemark->toPlainText();
        // Cancelling here ends the command and leaves the second step unused; the script is
        // rebuilt on the next pass.
        editor.cancelAction->trigger();
      }
    });
    script.editorSteps.push_back([&](TCustomerForm& editor) {
      seenAgain << editor.cID->text() << editor.cName->text() << editor.cEmail->text()
                << editor.mark->text() << editor.cRemark->toPlainText();
      editor.cancelAction->trigger();
    });
    insertCustomer(db(), 0, nullptr);
    // Exactly one message is expected, so no case trips two checks.
    EXPECT_EQ(script.messages, std::vector<QString>{QString::fromUtf8(c.message)});
    EXPECT_EQ(seenAgain, (QStringList{c.number, "New one", c.email, c.points, "kept"}));
    EXPECT_EQ(count<Customer>(), 1) << "nothing is stored";
  }
}

// An e-mail of only blanks has no @ yet raises no message, unlike nobody.example.com in the
// previous test, and it is stored exactly as typed, blanks kept.
TEST_F(Commands, AnEmailOfBlanksPassesTheChecks) {
  DialogScript script;
  script.editorSteps.push_back(typeCustomer("Blank mail", "   "));
  insertCustomer(db(), 0, nullptr);
  EXPECT_TRUE(script.messages.empty());
  ASSERT_EQ(count<Customer>(), 1);
  EXPECT_EQ(customers()[0].email, "   ");
}

TEST_F(Commands, AnExistingNameIsAskedAbout) {
  addCustomer(1, "O'Brien Ltd");
  DialogScript script;
  // The first no returns to the editor with the typed name still there, the second save asks the
  // same question again, and the yes stores the row under the proposed number 2.
  script.answers = {false, true};
  script.editorSteps.push_back(typeCustomer("O'Brien Ltd", ""));
  script.editorSteps.push_back([](TCustomerForm& editor) {
    EXPECT_EQ(editor.cName->text(), "O'Brien Ltd");
    editor.saveAction->trigger();
  });
  insertCustomer(db(), 0, nullptr);
  EXPECT_EQ(script.questions,
            std::vector<QString>(2, QString::fromUtf8("公司名称已存在, 插入吗?")));
  EXPECT_EQ(script.editorShows, 2);
  std::vector<Customer> rows = customers();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "O'Brien Ltd");
  EXPECT_EQ(rows[1].id, 2);
}

TEST_F(Commands, UpdateThatKeepsNumberEmailAndNamePassesWithoutChecks) {
  // Two customers already share a name and an e-mail: keeping them raises
  // no question and no message.
  addCustomer(1, "Twin", "same@example.com");
  auto second = addCustomer(2, "Twin", "same@example.com");
  DialogScript script;
  script.editorSteps.push_back([](TCustomerForm& editor) {
    EXPECT_EQ(editor.cID->text(), "2");
    editor.cTelephone->setText("555");
    editor.emailSent->setChecked(true);
    editor.saveAction->trigger();
  });
  // The selection is a list of object ids; with one id the editor opens loaded with that customer,
  // number 2.
  CustomerCommandResult result = updateCustomer(db(), {second.getOid()}, nullptr);
  EXPECT_TRUE(script.messages.empty());
  EXPECT_TRUE(script.questions.empty());
  // Update does not ask for a refill; instead result.row carries the thirteen display cells of the
  // edited customer: object id, number and name first, telephone at 4, category and type names at
  // 10 and 11, and the e-mail-sent flag as text at 12.
  EXPECT_FALSE(result.refill);
  ASSERT_EQ(result.row.size(), 13u);
  EXPECT_EQ(result.row[0], std::to_string(second.getOid()));
  EXPECT_EQ(result.row[1], "2");
  EXPECT_EQ(result.row[2], "Twin");
  EXPECT_EQ(result.row[4], "555");
  EXPECT_EQ(result.row[10], narrow("新类别"));
  EXPECT_EQ(result.row[11], narrow("新种类"));
  EXPECT_EQ(result.row[12], narrow("是"));
  EXPECT_EQ(customers()[1].telephone, "555");
}

// Imported text longer than a line edit's default limit (32,767
// characters) comes back whole when the user changes another field.
TEST_F(Commands, LongFieldsSurviveAnUpdateOfAnotherField) {
  auto ref = addCustomer(1, "Long");
  // A prefix plus 40,000 x's is well past the 32,767 limit, so any field loaded into a line edit
  // with that limit would come back cut.
  const std::string longText = narrow("地址") + std::string(40000, 'x');
  {
    dbCursor<Customer> cursor(dbCursorForUpdate, &db());
    Customer* row = cursor.at(ref);
    ASSERT_NE(row, nullptr);
    // The values are written straight into the stored row, so the editor first meets them on
    // loading.
    for (std::string* field : {&row->name, &row->person, &row->address1, &row->address2, &row->address3,
                               &row->mobile, &row->fax, &row->website})
      *field = longText;
    cursor.update();
    ASSERT_TRUE(db().commit());
  }
  DialogScript script;
  script.editorSteps.push_back([](TCustomerForm& editor) {
    // Only the telephone is changed; the eight long fields are left as they were loaded.
    editor.cTelephone->setText("020-38881234");
    editor.saveAction->trigger();
  });
  updateCustomer(db(), {ref.getOid()}, nullptr);
  EXPECT_TRUE(script.messages.empty());
  const Customer stored = customers()[0];
  EXPECT_EQ(stored.telephone, "020-38881234");
  const std::pair<const char*, std::string> fields[] = {
      {"name", stored.name},         {"person", stored.person},     {"address1", stored.address1},
      {"address2", stored.address2}, {"address3", stored.address3}, {"mobile", stored.mobile},
      {"fax", stored.fax},           {"website", stored.website},
  };
  // Comparing sizes shows any cut without printing 40,000 characters on failure.
  for (const auto& [field, value] : fields) EXPECT_EQ(value.size(), longText.size()) << field;
}

TEST_F(Commands, UpdateChecksWhatChanged) {
  addCustomer(1, "First", "first@example.com");
  auto second = addCustomer(2, "Second", "second@example.com");
  DialogScript script;
  script.answers = {false};
  auto change = [](QString number, QString name, QString email) {
    return [=](TCustomerForm& editor) {
      editor.cID->setText(number);
      editor.cName->setText(name);
      editor.cEmail->setText(email);
      editor.saveAction->trigger();
    };
  };
  script.editorSteps = {change("1", "Second", "second@example.com"),
                        change("2", "Second", "first@example.com"),
                        change("2", "Second", "second.example.com"),
                        change("2", "First", "second@example.com"),
                        change("3", "Second", "second@example.com")};
  CustomerCommandResult result = updateCustomer(db(), {second.getOid()}, nullptr);
  // The messages come in the order of the steps; only the name raises a question, worded for an
  // update rather than for an insert.
  EXPECT_EQ(script.messages, (std::vector<QString>{"编号已存在", "电邮已存在", "电邮错误."}));
  EXPECT_EQ(script.questions, std::vector<QString>{"公司名称已存在, 更改吗?"});
  EXPECT_EQ(script.editorShows, 5);
  // customers() sorts by number, so index 1 is the edited customer, now number 3.
  EXPECT_EQ(customers()[1].id, 3);
  EXPECT_EQ(result.row[1], "3");
}

TEST_F(Commands, UpdateWithoutSelectionAsksForOne) {
  DialogScript script;
  // With an empty selection only the please-select message is shown and the editor never opens.
  updateCustomer(db(), {}, nullptr);
  EXPECT_EQ(script.messages, std::vector<QString>{"请先选择资料."});
  EXPECT_EQ(script.editorShows, 0);
}

TEST_F(Commands, PointsKeepTheirValueWhateverTheRunsDecimals) {
  auto ref = addCustomer(1, "Points");
  {
    dbCursor<Customer> cursor(dbCursorForUpdate, &db());
    cursor.at(ref)->mark = 1234.56;
    cursor.update();
    db().commit();
  }
  int saved = currentDecimals;
  // Zero decimals for the run must not round the points, either when they are shown or when they
  // are saved.
  currentDecimals = 0;
  DialogScript script;
  QString shown;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    shown = editor.mark->text();
    editor.saveAction->trigger();
  });
  updateCustomer(db(), {ref.getOid()}, nullptr);
  // The setting is restored before any expectation runs, so later tests see the run's setting.
  currentDecimals = saved;
  EXPECT_EQ(shown, "1234.56");
  EXPECT_DOUBLE_EQ(customers()[0].mark, 1234.56);
}

TEST_F(Commands, DeleteRemovesTheSelectedCustomersWithTheirEvents) {
  auto first = addCustomer(1, "One");
  auto second = addCustomer(2, "Two");
  auto third = addCustomer(3, "Three");
  // Two events belong to the first customer, none to the second and one to the third.
  for (int i = 0; i < 2; ++i) {
    Event event;
    event.customer = first;
    event.title = "call";
    db().insert(event);
  }
  Event kept;
  kept.customer = third;
  db().insert(kept);
  db().commit();

  {
    // The block ends this script's hook scope before the next script is made.
    DialogScript script;
    script.answers = {false};
    CustomerCommandResult result = deleteCustomers(db(), {first.getOid(), second.getOid()}, nullptr);
    // Answering no removes nothing and asks for no refill; the question carries the count of
    // selected customers.
    EXPECT_EQ(script.questions, std::vector<QString>{"删除2个资料吗?"});
    EXPECT_FALSE(result.refill);
    EXPECT_EQ(count<Customer>(), 3);
  }
  DialogScript script;
  script.answers = {true};
  CustomerCommandResult result = deleteCustomers(db(), {first.getOid(), second.getOid()}, nullptr);
  EXPECT_TRUE(result.refill);
  std::vector<Customer> rows = customers();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Three");
  // Deleting a customer deletes its events too, so only the third customer's event is left.
  EXPECT_EQ(count<Event>(), 1);

  DialogScript none;
  // An empty selection deletes nothing and asks nothing.
  EXPECT_FALSE(deleteCustomers(db(), {}, nullptr).refill);
  EXPECT_TRUE(none.questions.empty());
}

}  // namespace
