// The duplicate-customer and deleted-customer windows through their real
// handlers: a merge moves events and cheques and restoring the merged
// customers undoes it; the bin restores, renumbers and erases; start-up
// empties the bin of old entries; the main window opens both windows.
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "app/customer_list_form.h"
#include "customer_fixture.h"
#include "customers/deleted_customer_form.h"
#include "customers/duplicate_form.h"
#include "customers/recycle_bin.h"
#include "platform/string_grid.h"
#include "record_fields.h"
#include "store/bin_records.h"
#include "ui/help.h"

namespace {

using BinWindows = CustomerDatabase;

// The customer's oid, a copy of its row and each of its events with the event's own oid; comparing
// oids later shows whether a restore brought back the same event rows.
struct Snapshot {
  db_oid oid = 0;
  Customer customer;
  std::vector<std::pair<db_oid, Event>> events;
};

// A missing customer leaves a default Customer with only the oid set; the helper commits after
// reading, as each helper here does, before the test writes again.
Snapshot snapshot(vortlDatabase& db, const dbReference<Customer>& ref) {
  Snapshot s;
  s.oid = ref.getOid();
  dbCursor<Customer> customers(dbCursorViewOnly, &db);
  if (const Customer* row = customers.at(ref)) {
    (void)row->card.size();
    s.customer = *row;
  }
  dbCursor<Event> events(dbCursorViewOnly, &db);
  dbQuery query;
  query = "customer=", ref;
  // Events are kept in the order the cursor returns them and are later compared index by index.
  if (events.select(query) > 0)
    for (Event* e = events.get(); e; e = events.next()) s.events.emplace_back(events.currentOid(), *e);
  db.commit();
  return s;
}

// The customer now numbered `id`.
dbReference<Customer> numbered(vortlDatabase& db, int4 id) {
  dbCursor<Customer> customers(dbCursorViewOnly, &db);
  dbQuery query;
  query = "id=", static_cast<int>(id);
  // Returns a null reference when no customer has that number, which the renumbering test checks
  // with isNull.
  dbReference<Customer> ref = customers.select(query) > 0 ? customers.currentId() : dbReference<Customer>();
  db.commit();
  return ref;
}

// Payee names of every cheque in cursor order; tests compare whole vectors, so both order and
// count matter.
std::vector<std::string> chequePayees(vortlDatabase& db) {
  std::vector<std::string> payees;
  dbCursor<Cheque> cheques(dbCursorViewOnly, &db);
  if (cheques.select() > 0)
    for (Cheque* c = cheques.get(); c; c = cheques.next()) payees.push_back(c->customerName);
  db.commit();
  return payees;
}

// Customer 1 is kept; customer 2 supplies telephone, addresses, card and birthday, and customer 3
// the mobile and person, while its address1 must lose to the one customer 2 already gave. Customer
// 4 has a different name and stays out of the group.
TEST_F(BinWindows, MergeMovesEventsAndChequesAndRestoringTheMergedCustomersUndoesIt) {
  const dbReference<Customer> kept = addCustomer(1, "上海华联有限公司", "hualian@example.com");
  const dbReference<Customer> first = addCustomer(2, "上海华联集团");
  const dbReference<Customer> second = addCustomer(3, "上海 华联");
  addCustomer(4, "别的公司");
  {
    dbCursor<Customer> c(dbCursorForUpdate, &db());
    c.at(first);
    c->telephone = "021-5555 6666";
    c->address1 = narrow("南京路 1 号");
    c->address2 = "Room 2";
    dbAssignBytes(c->card, std::string("\xFF\xD8picture\xFF\xD9", 11));
    c->birthMonth = 5;
    c->birthDay = 6;
    c.update();
    c.at(second);
    c->mobile = "139 1234 5678";
    c->person = narrow("李明");
    c->address1 = "not taken: the first merged customer gave the address";
    c.update();
  }
  // Fixed dates, so a restored event can be compared field by field with its snapshot.
  auto event = [&](const dbReference<Customer>& owner, const char* title) {
    Event e;
    e.customer = owner;
    e.title = title;
    e.transDate = vortlTDateTime(46000.5);
    e.alertDate = dbDateTime(1800000000);
    db().insert(e);
  };
  event(kept, "kept");
  event(first, "first 1");
  event(first, "first 2");
  event(second, "second");
  // Cheques refer to customers only by payee name: two name customer 2, one names customer 3 and
  // one the unrelated customer, so the merge should rename three.
  auto cheque = [&](const char* payee) {
    Cheque c;
    c.customerName = narrow(payee);
    c.amount = 100;
    db().insert(c);
  };
  cheque("上海华联集团");
  cheque("上海华联集团");
  cheque("上海 华联");
  cheque("别的公司");
  ASSERT_TRUE(db().commit());
  // Taken after the commit and before the merge, so the restore below can be compared with the
  // original rows.
  const Snapshot keptBefore = snapshot(db(), kept);
  const Snapshot firstBefore = snapshot(db(), first);
  const Snapshot secondBefore = snapshot(db(), second);
  const std::vector<std::string> payeesBefore = chequePayees(db());

  DialogScript script;
  script.answers = {true};
  {
    // One group holding numbers 1, 2 and 3, all members preselected and number 1 offered as the
    // one kept; the single question is answered yes by script.answers, and 3 events (two of
    // customer 2, one of customer 3) and 3 cheques are reported moved.
    TDuplicateForm form(db());
    ASSERT_EQ(form.groups().size(), 1u);
    EXPECT_EQ(form.countLabel->text(), "重复组数: 1");
    EXPECT_EQ(platform::toUi(form.groupGrid->cell(0, 2)),
              "公司名称相近: 上海华联有限公司 (编号 1, 2, 3)");
    ASSERT_EQ(form.memberGrid->rowCount(), 3);
    EXPECT_EQ(form.memberGrid->selectedCount(), 3);
    EXPECT_EQ(form.memberGrid->cell(1, 7), "2") << "the events of customer 2";
    EXPECT_EQ(form.keep->currentText(), "编号 1  上海华联有限公司");
    form.mergeAction->trigger();
    EXPECT_EQ(script.questions, std::vector<QString>{"把2个客户合并到编号 1  上海华联有限公司吗?"});
    EXPECT_EQ(script.messages, std::vector<QString>{"已合并2个客户, 转移3个事项和3个支票记录."});
    EXPECT_TRUE(form.merged());
    EXPECT_TRUE(form.groups().empty()) << "searched again after the merge";
  }
  // One customer is left of the three, with every event and cheque.
  EXPECT_EQ(count<Customer>(), 2);
  const Snapshot merged = snapshot(db(), kept);
  // One event of its own, two from customer 2 and one from customer 3.
  EXPECT_EQ(merged.events.size(), 4u);
  EXPECT_EQ(merged.customer.email, "hualian@example.com") << "a filled field stays";
  EXPECT_EQ(merged.customer.telephone, "021-5555 6666");
  EXPECT_EQ(merged.customer.mobile, "139 1234 5678");
  EXPECT_EQ(merged.customer.person, narrow("李明"));
  EXPECT_EQ(merged.customer.address1, narrow("南京路 1 号"));
  EXPECT_EQ(merged.customer.address2, "Room 2");
  EXPECT_EQ(merged.customer.card, firstBefore.customer.card);
  EXPECT_EQ(merged.customer.birthMonth, 5);
  const std::vector<std::string> expectedPayees = {narrow("上海华联有限公司"), narrow("上海华联有限公司"),
                                                   narrow("上海华联有限公司"), narrow("别的公司")};
  EXPECT_EQ(chequePayees(db()), expectedPayees);

  // Undo: both merged customers restored from the bin.
  script.messages.clear();
  {
    // One bin row for each merged customer, with a reason naming the customer they went into.
    TDeletedCustomerForm bin(db());
    ASSERT_EQ(bin.grid->rowCount(), 2);
    EXPECT_EQ(platform::toUi(bin.grid->cell(0, TDeletedCustomerForm::reasonColumn)), "合并到编号 1");
    bin.grid->selectAllRows();
    bin.restoreAction->trigger();
    EXPECT_EQ(script.messages, std::vector<QString>{"已还原2个客户."});
    EXPECT_TRUE(bin.restored());
    EXPECT_EQ(bin.grid->rowCount(), 0);
  }
  // Restored customers are found by their old numbers because their oid may differ; each event
  // must come back as the same row, now pointing at the restored customer's oid.
  for (const Snapshot* before : {&firstBefore, &secondBefore}) {
    SCOPED_TRACE(before->customer.id);
    const Snapshot after = snapshot(db(), numbered(db(), before->customer.id));
    EXPECT_EQ(differingFields(before->customer, after.customer), std::vector<std::string>{});
    ASSERT_EQ(after.events.size(), before->events.size());
    for (std::size_t i = 0; i < after.events.size(); ++i) {
      EXPECT_EQ(after.events[i].first, before->events[i].first) << "the same event row came back";
      Event expected = before->events[i].second;
      expected.customer = dbReference<Customer>(after.oid);
      EXPECT_EQ(differingFields(expected, after.events[i].second), std::vector<std::string>{});
    }
  }
  // Every cheque gets its payee back, including those of the untouched customer.
  EXPECT_EQ(chequePayees(db()), payeesBefore);
  const Snapshot keptAfter = snapshot(db(), kept);
  ASSERT_EQ(keptAfter.events.size(), 1u);
  EXPECT_EQ(keptAfter.events[0].second.title, "kept");
  // What the merge filled in stays with the kept customer.
  EXPECT_EQ(keptAfter.customer.telephone, "021-5555 6666");
  // Restoring both merged customers leaves no BinMove rows behind.
  EXPECT_EQ(count<BinMove>(), 0);
}

// Five is binned 100 s before Six, then a new customer takes number 5, so restoring Five must
// renumber it.
TEST_F(BinWindows, TheBinRestoresWithANewNumberWhenTheOldIsTakenAndErasesAfterAQuestion) {
  const dbReference<Customer> a = addCustomer(5, "Five");
  const dbReference<Customer> b = addCustomer(6, "Six");
  Event e;
  e.customer = b;
  e.title = "call";
  db().insert(e);
  ASSERT_TRUE(moveCustomersToBin(db(), {a.getOid()}, dbDateTime(1700000000)));
  ASSERT_TRUE(moveCustomersToBin(db(), {b.getOid()}, dbDateTime(1700000100)));
  ASSERT_TRUE(db().commit());
  addCustomer(5, "New five");

  {
    // The user's captions title the customer columns, as in the main list.
    CustomerLabel labels;
    labels.name = narrow("客户");
    labels.email = "E-mail";
    db().insert(labels);
  }
  DialogScript script;
  TDeletedCustomerForm bin(db());
  // The column titles come from the CustomerLabel row inserted above.
  EXPECT_EQ(bin.grid->title(TDeletedCustomerForm::nameColumn), "客户");
  EXPECT_EQ(bin.grid->title(TDeletedCustomerForm::emailColumn), "E-mail");
  // 90 days unless changed.
  EXPECT_EQ(bin.keepDays->value(), 90);
  ASSERT_EQ(bin.grid->rowCount(), 2);
  EXPECT_EQ(bin.countLabel->text(), "资料数目: 2");
  // Newest first.
  EXPECT_EQ(bin.grid->cell(0, TDeletedCustomerForm::nameColumn), "Six");
  EXPECT_EQ(bin.grid->cell(0, TDeletedCustomerForm::eventsColumn), "1");
  EXPECT_EQ(platform::toUi(bin.grid->cell(1, TDeletedCustomerForm::reasonColumn)), "删除");
  // The date column is the move time in local time, formatted yyyy/MM/dd HH:mm.
  EXPECT_EQ(bin.grid->cell(1, TDeletedCustomerForm::dateColumn),
            platform::fromUi(QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy/MM/dd HH:mm")));

  // With nothing selected, restore only shows a message.
  bin.restoreAction->trigger();
  EXPECT_EQ(script.messages, std::vector<QString>{"请先选择资料."});
  // Row 1 is Five; number 5 is taken, and the message reports it restored as 6, which is free
  // because Six is still in the bin.
  bin.grid->selectRows({1});
  bin.restoreAction->trigger();
  EXPECT_EQ(script.messages.back(), "已还原1个客户.\n编号 5 已被使用, Five 还原为编号 6.");
  EXPECT_FALSE(numbered(db(), 6).isNull());

  ASSERT_EQ(bin.grid->rowCount(), 1);
  bin.grid->selectRows({0});
  // A "no" to the question leaves the row; the "yes" below erases Six, which removes its binned
  // event as well.
  script.answers = {false};
  bin.eraseAction->trigger();
  EXPECT_EQ(script.questions.back(), "永久删除1个资料吗? 删除後不能还原.");
  EXPECT_EQ(bin.grid->rowCount(), 1);
  script.answers = {true};
  bin.eraseAction->trigger();
  EXPECT_EQ(bin.grid->rowCount(), 0);
  EXPECT_EQ(count<DeletedCustomer>(), 0);
  EXPECT_EQ(count<DeletedEvent>(), 0);

  // keepDaysChange stores the value at once; the later stepBy is stored when the window closes,
  // giving 30 + 5 = 35.
  bin.keepDays->setValue(30);
  bin.keepDaysChange();
  EXPECT_EQ(binKeepDays(db()), 30);
  db().commit();
  // Changed by the arrows and closed with F12: still stored.
  bin.keepDays->stepBy(5);
  bin.exitAction->trigger();
  EXPECT_EQ(binKeepDays(db()), 35);
  db().commit();
}

// Two groups: names alike for 1 and 2, and for 3 and 4 e-mails equal apart from case. The first
// group is shown on opening.
TEST_F(BinWindows, SelectingAGroupShowsItsCustomersAndItsReasons) {
  addCustomer(1, "Acme Co., Ltd.");
  addCustomer(2, "ACME Limited");
  addCustomer(3, "Other", "same@example.com");
  addCustomer(4, "Another", "SAME@example.com");
  DialogScript script;
  TDuplicateForm form(db());
  ASSERT_EQ(form.groupGrid->rowCount(), 2);
  EXPECT_EQ(form.memberGrid->cell(0, 1), "1");
  EXPECT_EQ(form.reasons->text(), "第 1 组: 公司名称相近: Acme Co., Ltd. (编号 1, 2)");
  form.groupGrid->selectRows({1});
  ASSERT_EQ(form.memberGrid->rowCount(), 2);
  EXPECT_EQ(form.memberGrid->cell(0, 1), "3");
  EXPECT_EQ(form.keep->currentText(), "编号 3  Other");
  EXPECT_EQ(form.reasons->text(), "第 2 组: 电邮相同: same@example.com (编号 3, 4)");
  // Sorted by their reasons, the rows still name their groups.
  form.groupGrid->sortByColumn(2, false);
  form.groupGrid->selectRows({0});
  EXPECT_EQ(form.reasons->text().left(5), form.groupGrid->cell(0, 0) == "1" ? "第 1 组" : "第 2 组");
  // Nothing to merge into the kept one: a message, nothing changed.
  form.memberGrid->selectRows({0});
  form.keep->setCurrentIndex(0);
  form.mergeAction->trigger();
  EXPECT_EQ(script.messages, std::vector<QString>{"请在列表选择要合并到保留客户的客户."});
  EXPECT_EQ(count<Customer>(), 4);
}

TEST_F(BinWindows, F1ShowsEachWindowsOwnHelpPageAndF12Closes) {
  QStringList pages;
  platform::ModalHookScope hook([&](QDialog& dialog) {
    // Records the first line of each help page opened, in order.
    if (auto* help = dynamic_cast<THelpForm*>(&dialog)) pages << help->browser->toPlainText().section('\n', 0, 0);
  });
  TDuplicateForm duplicatesForm(db());
  TDeletedCustomerForm deletedForm(db());
  for (QDialog* form : std::initializer_list<QDialog*>{&duplicatesForm, &deletedForm}) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QWidget* focused = form->focusWidget() ? form->focusWidget() : form;
    // F1 opens the form's help and F12 closes the form itself.
    QTest::keyClick(focused, Qt::Key_F1);
    QTest::keyClick(focused, Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
  }
  EXPECT_EQ(pages, (QStringList{"重复客户", "已删除客户"}));
}

// Each test runs in a temporary working folder, and the shared database is closed afterwards if it
// was left open.
class BinMainWindow : public ::testing::Test {
 protected:
  ~BinMainWindow() override {
    if (briskoDatabase().isOpen()) briskoDatabase().close();
  }
  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};

TEST_F(BinMainWindow, StartUpErasesOnlyOldEntriesAndTheButtonsOpenBothWindows) {
  prepareDatabaseToStart("", "First");
  ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  vortlDatabase& db = briskoDatabase();
  const std::int64_t now = dbDateTime::current().stamp;
  // Ages of 91 days, 89 days and one hour: with the default 90 days kept, start-up should erase
  // only number 11.
  const std::pair<int4, std::int64_t> ages[] = {{11, 91 * 86400}, {12, 89 * 86400}, {13, 3600}};
  for (const auto& [id, age] : ages) {
    Customer c;
    c.id = id;
    c.name = "Binned " + std::to_string(id);
    ASSERT_TRUE(moveCustomersToBin(db, {db.insert(c).getOid()}, dbDateTime(now - age)));
  }
  ASSERT_TRUE(db.commit());
  // Closed before the window starts; the checks from 785 read the database as the window's
  // start-up left it.
  db.close();

  TCustomerListForm window;
  window.show();
  window.FormShow();
  ASSERT_EQ(window.state(), TCustomerListForm::State::Running);
  EXPECT_LE(window.minimumSizeHint().width(), 800) << "the two buttons keep the window within 800 pixels";
  dbCursor<DeletedCustomer> left(dbCursorViewOnly, &db);
  // Numbers 12 and 13 remain, ordered by id.
  ASSERT_EQ(left.select("order by id"), 2);
  EXPECT_EQ(left->id, 12);
  db.commit();

  // The buttons open the windows; a restore refills the list.
  std::vector<QString> shown;
  // Records every modal window's title; in the bin window it selects and restores all rows, which
  // adds the message window as the third title.
  platform::ModalHookScope hook([&](QDialog& dialog) {
    shown.push_back(dialog.windowTitle());
    if (auto* bin = dynamic_cast<TDeletedCustomerForm*>(&dialog)) {
      bin->grid->selectAllRows();
      bin->restoreAction->trigger();
    }
  });
  window.duplicatesButton->click();
  // The customer list is unchanged after the duplicate window.
  EXPECT_EQ(window.grid->rowCount(), 1);
  window.deletedButton->click();
  EXPECT_EQ(shown, (std::vector<QString>{"重复客户", "已删除客户", "信息"}));
  EXPECT_EQ(window.grid->rowCount(), 3) << "the restored customers are listed";
}

}  // namespace
