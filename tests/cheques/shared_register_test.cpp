// The cheque register and the cheque layout window while another
// workstation works on the same PostgreSQL database: a change or a delete
// over the other desk's change is refused, nothing is written and the row
// shows as stored; a layout or label sheet saved elsewhere is not
// overwritten; the list
// shows what the other desk recorded within its timer.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "cheques/cheque_record_form.h"
#include "cheques/cheque_report_form.h"
#include "cheques/cheque_setup_form.h"
#include "cheques/register_rows.h"
#include "envelopes/label_setup_form.h"
#include "layouts/layout_controls.h"
#include "platform/string_grid.h"
#include "ui/input_form.h"
#include "workstation_fixture.h"

namespace {

class SharedRegister : public TwoWorkstations {
 protected:
  void SetUp() override {
    TwoWorkstations::SetUp();
    // The layout window makes the first layout from its defaults.
    { TChequeSetupForm first(briskoDatabase()); }
    dbCursor<ChequeSetup> setups(&briskoDatabase());
    ASSERT_EQ(setups.select(), 1);
    layout = setups.currentId();
    for (int i = 0; i < 3; ++i) cheques.push_back(addCheque(briskoDatabase(), std::to_string(100 + i), "mine"));
    ASSERT_TRUE(briskoDatabase().commit());
  }

  dbReference<Cheque> addCheque(dbDatabase& database, const std::string& number, const char* description) {
    Cheque cheque;
    cheque.setup = layout;
    cheque.chequeNo = number;
    cheque.customerName = "Payee";
    cheque.description = description;
    cheque.amount = 10;
    cheque.transDate = dbDateTime(QDateTime(day, QTime(9, 0)).toSecsSinceEpoch());
    return database.insert(cheque);
  }

  // The other desk changes the description of `cheque`.
  void changeElsewhere(const dbReference<Cheque>& cheque, const char* description) {
    dbCursor<Cheque> theirs(&other, dbCursorForUpdate);
    ASSERT_NE(theirs.at(cheque), nullptr);
    theirs->description = description;
    ASSERT_TRUE(theirs.update()) << other.lastError();
    ASSERT_TRUE(other.commit());
  }

  std::string storedDescription(const dbReference<Cheque>& cheque) {
    dbCursor<Cheque> read(&other);
    const Cheque* found = read.at(cheque);
    const std::string description = found ? found->description : "(gone)";
    other.commit();
    return description;
  }

  void query(TChequeReportForm& form) {
    form.fromDate->setDate(day.addDays(-1));
    form.toDate->setDate(day.addDays(1));
    form.queryActionExecute();
  }

  static int rowOf(TChequeReportForm& form, const std::string& number) {
    return form.grid->findRow(registerNumberColumn, number);
  }

  const QDate day{2026, 5, 4};
  dbReference<ChequeSetup> layout;
  std::vector<dbReference<Cheque>> cheques;
};

// The change dialog was open while the other desk saved the record: the
// save is refused, the record keeps their text, the row shows it; saved
// again from there, the change goes through.
TEST_F(SharedRegister, AChangeOverAnotherDesksChangeIsRefused) {
  TChequeReportForm form;
  query(form);
  ASSERT_EQ(form.grid->rowCount(), 3);
  const int row = rowOf(form, "101");
  form.grid->selectRows({row});

  onWindow = [&](QDialog& dialog) {
    auto& record = dynamic_cast<TChequeRecordForm&>(dialog);
    changeElsewhere(cheques[1], "theirs");
    record.description->setText(QStringLiteral("typed here"));
    record.saveButton->click();
  };
  form.updateActionExecute();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), QStringLiteral("资料已被其他用户更改, 请重新读取."));
  EXPECT_EQ(storedDescription(cheques[1]), "theirs");
  EXPECT_EQ(form.grid->cell(row, registerDescriptionColumn), "theirs");

  onWindow = [&](QDialog& dialog) {
    auto& record = dynamic_cast<TChequeRecordForm&>(dialog);
    EXPECT_EQ(record.description->text(), QStringLiteral("theirs"));
    record.description->setText(QStringLiteral("typed here"));
    record.saveButton->click();
  };
  messages.clear();
  form.updateActionExecute();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(storedDescription(cheques[1]), "typed here");
  EXPECT_EQ(form.grid->cell(row, registerDescriptionColumn), "typed here");

  // The row changed again elsewhere after the list showed it: deleting it
  // (and the row beside it) deletes nothing.
  changeElsewhere(cheques[1], "theirs again");
  form.grid->selectRows({rowOf(form, "100"), rowOf(form, "101")});
  form.deleteActionExecute();
  EXPECT_EQ(messages.back(), QStringLiteral("资料已被其他用户更改, 请重新读取."));
  EXPECT_EQ(storedDescription(cheques[0]), "mine");
  EXPECT_EQ(storedDescription(cheques[1]), "theirs again");
  ASSERT_EQ(form.grid->rowCount(), 3);
  EXPECT_EQ(form.grid->cell(rowOf(form, "101"), registerDescriptionColumn), "theirs again");
  EXPECT_EQ(form.grid->selectedCount(), 2) << "the rows chosen stay chosen";

  // As shown now, they go.
  form.deleteActionExecute();
  EXPECT_EQ(storedDescription(cheques[0]), "(gone)");
  EXPECT_EQ(storedDescription(cheques[1]), "(gone)");
  EXPECT_EQ(form.grid->rowCount(), 1);
}

// A cheque the other desk records shows in the list by the register's own
// timer, the chosen row still chosen; a file has no timer.
TEST_F(SharedRegister, TheListShowsWhatAnotherDeskRecorded) {
  TChequeReportForm form;
  ASSERT_NE(form.followTimer, nullptr);
  EXPECT_EQ(form.followTimer->interval(), 1000);
  query(form);
  form.grid->selectRows({rowOf(form, "102")});

  addCheque(other, "050", "theirs");
  ASSERT_TRUE(other.commit());
  ASSERT_TRUE(waitForNotice());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.grid->rowCount() == 4; }, 5000));
  const std::vector<int> chosen = form.grid->selectedRows();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(form.grid->cell(chosen[0], registerNumberColumn), "102");
  EXPECT_NE(rowOf(form, "050"), -1);
}

// The cheque layout window showed the layout; the other desk saved it
// meanwhile. The save is refused and writes nothing, the window shows the
// layout as stored; saved again from there, it goes through.
TEST_F(SharedRegister, ALayoutSavedElsewhereIsNotOverwritten) {
  TChequeSetupForm form(briskoDatabase());
  ASSERT_EQ(form.category->currentText(), QString::fromUtf8("怠行"));
  {
    dbCursor<ChequeSetup> theirs(&other, dbCursorForUpdate);
    ASSERT_NE(theirs.at(layout), nullptr);
    theirs->nameTop = 77;
    ASSERT_TRUE(theirs.update());
    ASSERT_TRUE(other.commit());
  }
  auto storedTop = [&] {
    dbCursor<ChequeSetup> read(&other);
    const int top = read.at(layout) ? read->nameTop : -1;
    other.commit();
    return top;
  };

  layouts::showPosition(*form.nameLeft, 12);
  form.markChanged();
  EXPECT_FALSE(form.saveActionExecute());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), QStringLiteral("资料已被其他用户更改, 请重新读取."));
  EXPECT_EQ(storedTop(), 77);
  EXPECT_FALSE(form.changed());
  EXPECT_EQ(form.nameTop->text(), QStringLiteral("77")) << "the layout as stored now";

  layouts::showPosition(*form.nameLeft, 12);
  EXPECT_TRUE(form.saveActionExecute());
  EXPECT_EQ(storedTop(), 77);
  dbCursor<ChequeSetup> read(&other);
  ASSERT_NE(read.at(layout), nullptr);
  EXPECT_EQ(read->nameLeft, 12);
  other.commit();
}

// The label sheet window showed the sheet; the other desk stored another
// sheet meanwhile. "列印" stores nothing, shows the stored sheet and stays
// open; from there it goes through.
TEST_F(SharedRegister, ALabelSheetStoredElsewhereIsNotOverwritten) {
  TLabelSetupForm form(briskoDatabase());
  {
    dbCursor<LabelSetup> theirs(&other, dbCursorForUpdate);
    ASSERT_GT(theirs.select(), 0);
    theirs->row = 9;
    ASSERT_TRUE(theirs.update());
    ASSERT_TRUE(other.commit());
  }
  auto storedSheet = [&] {
    dbCursor<LabelSetup> read(&other);
    LabelSetup sheet;
    if (read.select() > 0) sheet = *read.get();
    other.commit();
    return sheet;
  };

  form.top->setText(QStringLiteral("15"));
  form.printButtonClick();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), QStringLiteral("资料已被其他用户更改, 请重新读取."));
  EXPECT_EQ(form.result(), 0) << "the window stays open";
  EXPECT_EQ(storedSheet().row, 9);
  EXPECT_DOUBLE_EQ(storedSheet().top, 20);
  EXPECT_EQ(form.row->text(), QStringLiteral("9"));

  form.top->setText(QStringLiteral("15"));
  form.printButtonClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(storedSheet().row, 9);
  EXPECT_DOUBLE_EQ(storedSheet().top, 15);
}

// Another desk removed the layout before the one shown, then changed the
// one shown: a rename still renames the layout shown (not the one now at
// its list position), and its removal is refused and removes nothing.
TEST_F(SharedRegister, LayoutCommandsActOnTheLayoutShown) {
  ChequeSetup second;
  second.name = narrow("汇丰");
  const dbReference<ChequeSetup> shownRef = other.insert(second);
  ChequeSetup third;
  third.name = narrow("中银");
  other.insert(third);
  ASSERT_TRUE(other.commit());
  TChequeSetupForm form(briskoDatabase());
  ASSERT_EQ(form.category->count(), 3);
  form.category->setCurrentIndex(1);
  form.categoryChange();
  ASSERT_EQ(form.shownIndex(), 1);

  auto names = [&] {
    std::vector<std::string> found;
    dbCursor<ChequeSetup> read(&other);
    for (ChequeSetup* s = read.select() ? read.get() : nullptr; s; s = read.next()) found.push_back(s->name);
    other.commit();
    return found;
  };
  {
    dbCursor<ChequeSetup> theirs(&other, dbCursorForUpdate);
    ASSERT_NE(theirs.at(layout), nullptr);
    ASSERT_TRUE(theirs.remove());
    ASSERT_TRUE(other.commit());
  }
  onWindow = [](QDialog& dialog) {
    auto& input = dynamic_cast<TInputForm&>(dialog);
    input.edit->setText(QStringLiteral("HSBC"));
    input.okButton->click();
  };
  form.renameButtonClick();
  EXPECT_EQ(names(), (std::vector<std::string>{"HSBC", narrow("中银")}));

  {
    dbCursor<ChequeSetup> theirs(&other, dbCursorForUpdate);
    ASSERT_NE(theirs.at(shownRef), nullptr);
    theirs->nameTop = 66;
    ASSERT_TRUE(theirs.update());
    ASSERT_TRUE(other.commit());
  }
  messages.clear();
  form.deleteButtonClick();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), QStringLiteral("资料已被其他用户更改, 请重新读取."));
  EXPECT_EQ(names(), (std::vector<std::string>{"HSBC", narrow("中银")}));
  EXPECT_EQ(form.category->count(), 2) << "the list as stored now";
  EXPECT_EQ(form.nameTop->text(), QStringLiteral("66"));
}

}  // namespace
