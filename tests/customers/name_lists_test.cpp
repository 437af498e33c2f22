// Categories and types through the editor's buttons; the main window's
// filters after the editor closes.
#include <QComboBox>

#include "customer_fixture.h"
#include "customers/customer_commands.h"
#include "customers/name_lists.h"

namespace {

using Names = CustomerDatabase;

// One side of the editor: its list, buttons, mark and texts.
struct Side {
  const char* label;
  NameTable table;
  // Pointers to members let one test body drive either the category side or the type side of the
  // same editor.
  QComboBox* TCustomerForm::*list;
  QPushButton* TCustomerForm::*add;
  QPushButton* TCustomerForm::*remove;
  QPushButton* TCustomerForm::*rename;
  // The editor's flag that its list was changed; the caller reads it to decide whether to refresh
  // filters.
  bool TCustomerForm::*changed;
  // prompt is what the input dialog must show; questionHead and inUse are the opening of the
  // delete question and the refusal message.
  const char* prompt;
  const char* questionHead;
  const char* inUse;
};

// One entry per side, each with the texts that side must show.
const Side sides[] = {
    {"category", NameTable::Category, &TCustomerForm::category,
     &TCustomerForm::addCategoryButton, &TCustomerForm::deleteCategoryButton,
     &TCustomerForm::changeCategoryButton, &TCustomerForm::categoryChanged, "请输入类别: ",
     "删除类别'", "还有客户使用这类别."},
    {"type", NameTable::Type, &TCustomerForm::type, &TCustomerForm::addTypeButton,
     &TCustomerForm::deleteTypeButton, &TCustomerForm::changeTypeButton,
     &TCustomerForm::typeChanged, "请输入种类: ", "删除种类'", "还有客户使用这种类."},
};

QStringList items(const QComboBox& list) {
  QStringList names;
  for (int i = 0; i < list.count(); ++i) names << list.itemText(i);
  return names;
}

TEST_F(Names, AddKeepsNameOrderAndSelectsTheNewName) {
  for (const Side& side : sides) {
    SCOPED_TRACE(side.label);
    DialogScript script;
    TCustomerForm editor(db());
    QComboBox& list = *(editor.*side.list);
    // GBK order: 阿 (a) before 新 (xin) before 做 (zuo); Latin before all.
    for (const char* name : {"做", "阿", "Zed", "新", "阿"}) {
      // The input is queued before each click, since the button opens the input dialog at once.
      script.inputs = {QString::fromUtf8(name)};
      (editor.*side.add)->click();
      EXPECT_EQ(list.currentText(), QString::fromUtf8(name));
      EXPECT_TRUE(editor.*side.changed);
    }
    EXPECT_EQ(script.prompts.front(), QString::fromUtf8(side.prompt));
    // Six entries: the five added plus the default name already in the table, sorted in GBK order
    // with Latin first.
    QStringList expected{"Zed", "阿", "阿", "新",
                         side.table == NameTable::Category ? "新类别" : "新种类", "做"};
    EXPECT_EQ(items(list), expected);
    // Every position maps to its row.
    for (int i = 0; i < list.count(); ++i) {
      // nameAt and positionOfName must invert each other even for the two "阿" entries at positions
      // 1 and 2, so each entry is found by its row, not by its text.
      EXPECT_EQ(positionOfName(side.table, db(), nameAt(side.table, db(), i)), i);
    }
    // Adding commits at once, so the rollback undoes nothing and the refill from the database
    // still counts six.
    db().rollback();  // committed already
    EXPECT_EQ(fillNameList(list, side.table, db()), 6);
  }
}

// With no inputs queued, the dialogs return nothing, so neither button may change a list or set a
// flag.
TEST_F(Names, CancelledInputChangesNothing) {
  DialogScript script;
  TCustomerForm editor(db());
  editor.addCategoryButton->click();
  editor.changeTypeButton->click();
  EXPECT_FALSE(editor.categoryChanged || editor.typeChanged);
  // Only the default category remains.
  EXPECT_EQ(count<Category>(), 1);
  EXPECT_EQ(items(*editor.type), QStringList{QString::fromUtf8("新种类")});
}

TEST_F(Names, DeleteRefusesANameInUse) {
  for (const Side& side : sides) {
    SCOPED_TRACE(side.label);
    DialogScript script;
    auto c = addCustomer(1, "User");  // gets the first category and type below
    TCustomerForm editor(db());
    QComboBox& list = *(editor.*side.list);
    // "Unused" sorts before the default name, so it lands at position 0 and the other name at
    // position 1.
    script.inputs = {"Unused"};
    (editor.*side.add)->click();
    {
      dbCursor<Customer> cursor(dbCursorForUpdate, &db());
      Customer* row = cursor.at(c);
      // Points the customer at the name at position 1 in both tables, so that name is in use.
      row->category = dbReference<Category>(nameAt(NameTable::Category, db(), 1));
      row->type = dbReference<CustomerType>(nameAt(NameTable::Type, db(), 1));
      cursor.update();
      db().commit();
    }
    // Cleared here so the checks below can show that a refused delete does not set it.
    editor.*side.changed = false;
    list.setCurrentIndex(1);
    QString used = list.currentText();
    // The first delete is answered no, and the second yes, which the code then refuses because the
    // name is in use.
    script.answers = {false, true};
    (editor.*side.remove)->click();  // answered no
    (editor.*side.remove)->click();  // answered yes, but in use
    EXPECT_EQ(script.questions.back(),
              QString::fromUtf8(side.questionHead) + used + QStringLiteral("'吗?"));
    EXPECT_EQ(script.messages, std::vector<QString>{QString::fromUtf8(side.inUse)});
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentIndex(), 1) << "selection kept";
    EXPECT_FALSE(editor.*side.changed);

    // Deleting the unused name at position 0 succeeds, leaving only the used name and no
    // selection.
    list.setCurrentIndex(0);
    script.answers = {true};
    (editor.*side.remove)->click();
    EXPECT_EQ(items(list), QStringList{used});
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_TRUE(editor.*side.changed);
    db().rollback();
    // After the rollback the table still holds one row, so the delete was committed when it
    // happened.
    EXPECT_EQ(side.table == NameTable::Category ? count<Category>() : count<CustomerType>(), 1);

    // Nothing selected: nothing asked.
    size_t asked = script.questions.size();
    (editor.*side.remove)->click();
    EXPECT_EQ(script.questions.size(), asked);
    // All customers are removed and committed, so the next side can add customer 1 to an empty
    // table.
    dbCursor<Customer> all(dbCursorForUpdate, &db());
    all.select();
    all.removeAllSelected();
    db().commit();
  }
}

TEST_F(Names, RenameMovesTheNameAndKeepsItSelected) {
  // B and C join the default name; Latin sorts first, so position 0 is B.
  insertNamed<Category>("B");
  insertNamed<Category>("C");
  DialogScript script;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    editor.category->setCurrentIndex(0);  // "B"
    script.inputs = {"Z"};
    editor.changeCategoryButton->click();
    EXPECT_EQ(script.prompts.back(), QString::fromUtf8("请输入类别: "));
    // Renamed to Z, the entry moves past C.
    EXPECT_EQ(items(*editor.category), (QStringList{"C", "Z", QString::fromUtf8("新类别")}));
    EXPECT_EQ(editor.category->currentText(), "Z");
    editor.saveAction->trigger();
  });
  CustomerCommandResult result = insertCustomer(db(), 0, nullptr);
  EXPECT_TRUE(result.categoryChanged);
  EXPECT_FALSE(result.typeChanged);
  // Z sits at position 1 in the editor's list.
  EXPECT_EQ(result.categoryPosition, 1);
  std::vector<Customer> rows = customers();
  ASSERT_EQ(rows.size(), 1u);
  dbCursor<Category> cursor(dbCursorViewOnly, &db());
  EXPECT_EQ(cursor.at(rows[0].category)->name, "Z");
  db().commit();

  // The main window's filter: "所有", then the names; the editor's entry
  // one further down.
  QComboBox categoryFilter, typeFilter;
  // typeChanged is false, so the type filter must keep this lone item.
  typeFilter.addItem("untouched");
  int changes = 0;
  QObject::connect(&categoryFilter, &QComboBox::currentIndexChanged, [&] { ++changes; });
  refreshNameFilters(result, categoryFilter, typeFilter, db());
  EXPECT_EQ(items(categoryFilter), (QStringList{"所有", "C", "Z", QString::fromUtf8("新类别")}));
  // The editor's position 1, plus one for the leading 所有, gives index 2.
  EXPECT_EQ(categoryFilter.currentIndex(), 2);
  EXPECT_EQ(changes, 0) << "refilling the filter does not fill the list by itself";
  EXPECT_EQ(items(typeFilter), QStringList{"untouched"});

  // A position of -1 falls back to 所有 at index 0.
  result.categoryPosition = -1;
  refreshNameFilters(result, categoryFilter, typeFilter, db());
  EXPECT_EQ(categoryFilter.currentText(), QString::fromUtf8("所有"));
}

}  // namespace
