// The event windows on a database that several workstations share: a save
// or removal over another workstation's change is refused and the stored
// event kept, and the list follows the others' changes.
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "event_fixture.h"
#include "events/event_form.h"
#include "events/event_list_form.h"
#include "platform/string_grid.h"
#include "support/shared_database.h"

namespace {

// The message the windows give when a save or removal meets another workstation's change. The
// tests compare the collected script messages against it.
const QString kChangedElsewhere = QStringLiteral("资料已被其他用户更改, 请重新读取.");

class SharedEvents : public SharedDatabase {
 protected:
  void SetUp() override {
    SharedDatabase::SetUp();
    // A fatal failure in the base set-up leaves no usable database, so no customer is inserted.
    if (HasFatalFailure()) return;
    Customer customer;
    customer.id = 7;
    customer.name = gb("东方贸易");
    customer_ = briskoDatabase().insert(customer);
    // The customer is committed here so that the other workstation, which the tests use to change
    // and read data, can see it.
    ASSERT_TRUE(briskoDatabase().commit());
  }

  dbReference<Event> addEvent(dbDatabase& db, const char* title) {
    Event event;
    event.customer = customer_;
    event.transDate = vortlTDateTime::fromParts(2024, 5, 5, 0);
    event.title = gb(title);
    // Either workstation can be passed in. Committing at once makes the event visible to the other
    // one, which the list-following test needs for event D.
    const dbReference<Event> ref = db.insert(event);
    EXPECT_TRUE(db.commit()) << db.lastError();
    return ref;
  }

  // The other workstation changes the title, or removes the event.
  void changeElsewhere(const dbReference<Event>& ref, const char* title) {
    // The change is made and committed on the other connection, so the windows on this workstation
    // hold an out-of-date copy. A null title removes the event instead.
    dbCursor<Event> cursor(dbCursorForUpdate, &other);
    ASSERT_NE(cursor.at(ref), nullptr);
    if (title) {
      cursor->title = gb(title);
      ASSERT_TRUE(cursor.update());
    } else {
      ASSERT_TRUE(cursor.remove());
    }
    ASSERT_TRUE(other.commit()) << other.lastError();
  }

  // The titles stored now, read by the other workstation.
  std::vector<std::string> storedTitles() {
    std::vector<std::string> titles;
    // Reading through the other workstation shows what was committed rather than what this
    // workstation's windows hold, so refused saves can be told apart from stored ones.
    dbCursor<Event> cursor(&other);
    if (cursor.select() > 0) {
      do titles.push_back(cursor->title);
      while (cursor.next());
    }
    other.commit();
    return titles;
  }

  void showList() {
    const std::vector<db_oid> selected{customer_.getOid()};
    showCustomerEvents(briskoDatabase(), selected, nullptr);
  }

  dbReference<Customer> customer_;
};

TEST_F(SharedEvents, ASaveOverAnotherWorkstationsChangeIsRefusedAndShowsTheStoredEvent) {
  const dbReference<Event> ref = addEvent(briskoDatabase(), "报价");
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    list.grid->selectRows({0});
    list.updateAction->trigger();
    // This check runs once update has returned after the editor steps: the row has been read again
    // and shows the other workstation's title.
    EXPECT_EQ(list.grid->cell(0, 2), gb("订单")) << "the list shows the event as stored";
  });
  script.editorSteps.push_back([&](TEventForm& editor) {
    EXPECT_EQ(editor.title->text(), QStringLiteral("报价"));
    changeElsewhere(ref, "订单");
    editor.title->setText(QStringLiteral("我的更改"));
    // The save is refused and the editor is shown again, which runs the next editor step with the
    // stored title.
    editor.savelAction->trigger();
  });
  script.editorSteps.push_back([&](TEventForm& editor) {
    EXPECT_EQ(editor.title->text(), QStringLiteral("订单")) << "the editor shows the event as stored now";
    editor.exitAction->trigger();
  });
  showList();
  EXPECT_EQ(script.messages, std::vector<QString>{kChangedElsewhere});
  EXPECT_EQ(storedTitles(), std::vector<std::string>{gb("订单")});
}

TEST_F(SharedEvents, ASaveAfterTheStoredEventWasReadAgainIsKept) {
  const dbReference<Event> ref = addEvent(briskoDatabase(), "报价");
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    list.grid->selectRows({0});
    list.updateAction->trigger();
  });
  script.editorSteps.push_back([&](TEventForm& editor) {
    changeElsewhere(ref, "订单");
    editor.savelAction->trigger();
  });
  script.editorSteps.push_back([&](TEventForm& editor) {
    editor.title->setText(QStringLiteral("订单已收"));
    // This second save starts from the title read again after the refusal, so it is kept.
    editor.savelAction->trigger();
  });
  showList();
  EXPECT_EQ(script.messages, std::vector<QString>{kChangedElsewhere});
  EXPECT_EQ(storedTitles(), std::vector<std::string>{gb("订单已收")});
}

TEST_F(SharedEvents, ASaveOfAnEventRemovedElsewhereStoresNothing) {
  const dbReference<Event> ref = addEvent(briskoDatabase(), "报价");
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    list.grid->selectRows({0});
    list.updateAction->trigger();
    EXPECT_EQ(list.grid->rowCount(), 0);
  });
  script.editorSteps.push_back([&](TEventForm& editor) {
    changeElsewhere(ref, nullptr);
    editor.title->setText(QStringLiteral("我的更改"));
    editor.savelAction->trigger();
  });
  showList();
  EXPECT_EQ(script.messages, std::vector<QString>{QStringLiteral("此事项已被删除.")});
  EXPECT_TRUE(storedTitles().empty());
}

// The list's row as it was shown is what the user agreed to remove.
TEST_F(SharedEvents, RemovingAnEventChangedElsewhereSinceTheListShowedItKeepsIt) {
  struct Case {
    const char* changedTo;  // by the other workstation; null: unchanged
    std::vector<QString> messages;
    std::vector<std::string> stored;
  };
  // When the event is unchanged, the removal goes through and nothing stays stored. When it was
  // changed elsewhere, the removal is refused, the row shows the new title and the stored event is
  // kept.
  const Case cases[] = {
      {nullptr, {}, {}},
      {"订单", {kChangedElsewhere}, {gb("订单")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changedTo ? c.changedTo : "unchanged");
    const dbReference<Event> ref = addEvent(briskoDatabase(), "报价");
    WindowScript script;
    // The single true answer agrees to the question the list asks before removing.
    script.answers = {true};
    script.listSteps.push_back([&](TEventListForm& list) {
      list.grid->selectRows({0});
      if (c.changedTo) changeElsewhere(ref, c.changedTo);
      list.deleteAction->trigger();
      EXPECT_EQ(list.grid->rowCount(), static_cast<int>(c.stored.size()));
      if (!c.stored.empty()) EXPECT_EQ(list.grid->cell(0, 2), c.stored.front());
    });
    showList();
    EXPECT_EQ(script.messages, c.messages);
    EXPECT_EQ(storedTitles(), c.stored);
    dbCursor<Event> cursor(dbCursorForUpdate, &briskoDatabase());
    // Every event is removed and committed, so the next case starts from only the event it adds.
    if (cursor.select() > 0) cursor.removeAllSelected();
    ASSERT_TRUE(briskoDatabase().commit());
  }
}

TEST_F(SharedEvents, AnEventForACustomerRemovedElsewhereIsNotStored) {
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    {
      // The cursor lives in its own block, so it is gone before the list starts inserting.
      dbCursor<Customer> cursor(dbCursorForUpdate, &other);
      ASSERT_NE(cursor.at(customer_), nullptr);
      ASSERT_TRUE(cursor.remove());
      ASSERT_TRUE(other.commit());
    }
    // The new event's customer no longer exists, so the editor step's save stores nothing and
    // gives the removal message.
    list.insertAction->trigger();
  });
  script.editorSteps.push_back([](TEventForm& editor) {
    editor.title->setText(QStringLiteral("报价"));
    editor.savelAction->trigger();
  });
  showList();
  EXPECT_EQ(script.messages, std::vector<QString>{QStringLiteral("此资料已被删除.")});
  EXPECT_TRUE(storedTitles().empty());
}

// Events B and C stay, A goes and D comes elsewhere: the selected C keeps
// its selection at its new row once the list's timer has run.
TEST_F(SharedEvents, TheListFollowsOtherWorkstationsKeepingTheSelectedEvent) {
  const dbReference<Event> first = addEvent(briskoDatabase(), "A");
  addEvent(briskoDatabase(), "B");
  addEvent(briskoDatabase(), "C");
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    ASSERT_NE(list.followTimer, nullptr);
    EXPECT_TRUE(list.followTimer->isActive());
    EXPECT_EQ(list.followTimer->interval(), 1000);
    list.grid->selectRows({2});
    changeElsewhere(first, nullptr);
    addEvent(other, "D");
    // Waits up to 50 times 100 ms, five seconds, for the timer to refill the list. The loop stops
    // as soon as the rows are no longer three with A first.
    for (int i = 0; i < 50 && list.grid->rowCount() == 3 && list.grid->cell(0, 2) == "A"; ++i) QTest::qWait(100);
    ASSERT_EQ(list.grid->rowCount(), 3);
    EXPECT_EQ(list.grid->cell(0, 2), "B");
    EXPECT_EQ(list.grid->cell(2, 2), "D");
    // C was row 2 of A, B, C. With A gone and D added the rows are B, C, D, so the selection must
    // have moved to row 1.
    EXPECT_EQ(list.grid->selectedRows(), std::vector<int>{1});
    EXPECT_EQ(list.eventIds().size(), 3u);
  });
  showList();
}

TEST_F(SharedEvents, TheListNeverRefillsUnderAnotherWindow) {
  addEvent(briskoDatabase(), "A");
  WindowScript script;
  script.listSteps.push_back([&](TEventListForm& list) {
    list.followTimer->stop();  // the test runs the timer's handler itself
    QDialog editor;
    editor.setModal(true);
    editor.show();
    // The list must not refill while a modal window like this one is open.
    ASSERT_EQ(QApplication::activeModalWidget(), &editor);
    addEvent(other, "B");
    // The handler is called only after waitForNotice reports the other workstation's change, so
    // the first call below has a change to hold back.
    ASSERT_TRUE(waitForNotice());
    list.followOtherWorkstations();
    EXPECT_EQ(list.grid->rowCount(), 1) << "not under the open window";
    editor.hide();
    // With the modal window hidden, the same call applies the held change and the list grows to
    // two rows.
    list.followOtherWorkstations();
    EXPECT_EQ(list.grid->rowCount(), 2) << "the change waited until it closed";
  });
  showList();
}

}  // namespace
