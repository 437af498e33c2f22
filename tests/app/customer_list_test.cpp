// The customer list of the main window against a real database: what a fill
// shows, the filters as a person uses them, the selection rules, "清除".
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "main_window_fixture.h"
#include "platform/string_grid.h"
#include "platform/text.h"

using Form = TCustomerListForm;

namespace {
QPoint cellCentre(TCustomerListForm& window, int row, int c) {
  return window.grid->visualRect(window.grid->model()->index(row, c)).center();
}

void typeAndEnter(QLineEdit* box, const char* utf8) {
  box->setFocus();
  box->clear();
  QTest::keyClicks(box, QString::fromUtf8(utf8));
  QTest::keyClick(box, Qt::Key_Return);
}

std::vector<bool> sentMarks() {
  std::vector<bool> marks;
  dbCursor<Customer> customers(dbCursorViewOnly);
  if (customers.select("order by id") > 0)
    for (Customer* c = customers.first(); c; c = customers.next()) marks.push_back(c->emailSent);
  briskoDatabase().commit();
  return marks;
}
}  // namespace

class CustomerListTest : public MainWindowTest {};

TEST_F(CustomerListTest, FillWritesEveryColumnOfEveryCustomer) {
  Form window;
  start(window);
  Customer full;
  full.id = 7;
  full.name = gb("东方贸易");
  full.person = gb("王先生");
  full.telephone = "555-1234";
  full.address1 = "A1";
  full.address2 = "B2";
  full.address3 = "C3";
  full.fax = "555-9";
  full.email = "w@example.com";
  full.website = "example.com";
  full.remark = gb("老客户");
  full.category = categoryNamed("批发");
  CustomerType kind;
  kind.name = gb("零售");
  full.type = briskoDatabase().insert(kind);
  full.emailSent = true;
  const db_oid fullOid = briskoDatabase().insert(full).getOid();
  briskoDatabase().commit();
  addCustomer(3, "Bare");

  window.fillList();
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 2"));
  ASSERT_EQ(window.grid->rowCount(), 2);
  EXPECT_EQ(window.queryText, " order by id");
  const std::vector<std::string> bare = {"", "3", "Bare", "", "", " ", "", "", "", "", "", "", gb("否")};
  for (int c = 1; c < Form::columnCount; ++c) EXPECT_EQ(window.grid->cell(0, c), bare[c]) << c;
  const std::vector<std::string> expected = {
      std::to_string(fullOid), "7", gb("东方贸易"), gb("王先生"), "555-1234", "A1 B2C3", "555-9",
      "w@example.com", "example.com", gb("老客户"), gb("批发"), gb("零售"), gb("是")};
  for (int c = 0; c < Form::columnCount; ++c) EXPECT_EQ(window.grid->cell(1, c), expected[c]) << c;
  EXPECT_EQ(window.grid->columnWidth(Form::idColumn), 1);
}

TEST_F(CustomerListTest, FiltersTypedByAPersonFindTheirCustomers) {
  Form window;
  start(window);
  addCustomer(1, "O'Brien Ltd", "VIP");
  addCustomer(2, "Smith & Co");
  addCustomer(3, "Brien Hall", "VIP");
  addCustomer(12, "Twelve", "VIP");
  window.fillCategoryChoice();

  typeAndEnter(window.name, "O'Brien");
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 1"));
  EXPECT_EQ(column(window, Form::nameColumn), (std::vector<std::string>{"O'Brien Ltd"}));

  typeAndEnter(window.name, "Brien");
  EXPECT_EQ(column(window, Form::numberColumn), (std::vector<std::string>{"1", "3"}));

  // Letters in the number box: an empty list, no crash.
  window.name->clear();
  typeAndEnter(window.number, "abc");
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 0"));
  EXPECT_EQ(window.grid->rowCount(), 0);

  // A number and a category together.
  typeAndEnter(window.number, "12");
  window.category->setCurrentIndex(window.category->findText(QStringLiteral("VIP")));
  emit window.category->activated(window.category->currentIndex());
  EXPECT_EQ(column(window, Form::nameColumn), (std::vector<std::string>{"Twelve"}));

  // The sort choice and the reverse box refill at once.
  window.number->clear();
  window.category->setCurrentIndex(0);
  window.sortBy->setCurrentIndex(1);
  emit window.sortBy->activated(1);
  EXPECT_EQ(column(window, Form::numberColumn), (std::vector<std::string>{"3", "1", "2", "12"}));
  QTest::mouseClick(window.reverseSort, Qt::LeftButton, {}, QPoint(5, window.reverseSort->height() / 2));
  EXPECT_TRUE(window.reverseSort->isChecked());
  EXPECT_EQ(column(window, Form::numberColumn), (std::vector<std::string>{"12", "2", "1", "3"}));

  // A click on the number title sorts as numbers, with the sort mark.
  QHeaderView* header = window.grid->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(Form::numberColumn) + 10, header->height() / 2));
  EXPECT_EQ(column(window, Form::numberColumn), (std::vector<std::string>{"1", "2", "3", "12"}));
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The name box finds characters, never the bytes where two characters meet:
// 北京 is B1 B1 BE A9 and holds the bytes of 本 (B1 BE); 有限公司 holds those
// of 邢 (D0 CF).
TEST_F(CustomerListTest, ChineseSearchesMatchWholeCharacters) {
  Form window;
  start(window);
  addCustomer(1, "北京贸易公司");
  addCustomer(2, "日本商社");
  addCustomer(3, "邢台有限公司");
  addCustomer(4, "王氏有限公司");
  const struct {
    const char* typed;
    std::vector<std::string> numbers;
  } cases[] = {
      {"本", {"2"}},
      {"邢", {"3"}},
      {"有限公司", {"3", "4"}},
      {"京贸", {"1"}},
      {"公司", {"1", "3", "4"}},
  };
  for (const auto& c : cases) {
    // Chinese text arrives through the input method, not as key presses.
    window.name->setText(QString::fromUtf8(c.typed));
    QTest::keyClick(window.name, Qt::Key_Return);
    EXPECT_EQ(column(window, Form::numberColumn), c.numbers) << c.typed;
  }
}

TEST_F(CustomerListTest, AFillClearsSeveralSelectedRowsAndKeepsASingleOne) {
  Form window;
  start(window);
  for (int id = 1; id <= 5; ++id) addCustomer(id, "C");
  window.fillList();

  window.grid->selectRows({0, 2, 4});
  window.fillList();
  EXPECT_EQ(window.grid->selectedCount(), 0);

  window.grid->selectRows({3});
  window.fillList();
  EXPECT_EQ(window.grid->selectedRows(), (std::vector<int>{3}));

  // Ctrl+A selects every row wherever the focus is, a filter box included
  // (a text box would otherwise keep the key for its own text).
  window.activateWindow();
  QTest::qWaitForWindowActive(&window);
  for (QWidget* focus : std::initializer_list<QWidget*>{window.grid, window.name, window.number,
                                                         window.category}) {
    window.grid->clearRowSelection();
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window.grid->selectedCount(), 5) << focus->objectName().toStdString();
  }

  // Nothing found after five: the count says 0.
  typeAndEnter(window.name, "nobody");
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 0"));
}

// A single selection marks the same customer after a refill, wherever the
// new order puts it, so F3 deletes the customer the user picked; when the
// refill no longer lists it, nothing stays selected.
TEST_F(CustomerListTest, ASingleSelectionFollowsItsCustomerThroughRefills) {
  Form window;
  start(window);
  const char* names[] = {"Echo", "Delta", "Charlie", "Bravo", "Alpha"};
  for (int id = 1; id <= 5; ++id) addCustomer(id, names[id - 1]);
  window.fillList();
  auto selectedNumbers = [&] {
    std::vector<std::string> numbers;
    for (int row : window.grid->selectedRows()) numbers.push_back(window.grid->cell(row, Form::numberColumn));
    return numbers;
  };

  window.grid->selectRows({1});  // customer 2, Delta
  window.sortBy->setCurrentIndex(1);
  emit window.sortBy->activated(1);  // by name: Alpha Bravo Charlie Delta Echo
  EXPECT_EQ(selectedNumbers(), std::vector<std::string>{"2"});
  EXPECT_EQ(window.grid->selectedRows(), std::vector<int>{3});

  dialogs.answerYes = true;
  window.deleteAction->trigger();
  EXPECT_EQ(column(window, Form::numberColumn), (std::vector<std::string>{"5", "4", "3", "1"}));
  EXPECT_EQ(window.grid->selectedCount(), 0);  // the deleted customer took its mark along

  window.grid->selectRows({0});  // customer 5, Alpha
  typeAndEnter(window.name, "Bravo");
  EXPECT_EQ(window.grid->selectedCount(), 0);
  typeAndEnter(window.name, "");
  EXPECT_EQ(window.grid->selectedCount(), 0);  // not brought back by a later refill
}

// Typing while the list has the focus is not a search: the selection and
// the current row stay where they are, for letters and for Chinese text.
TEST_F(CustomerListTest, TypingInTheListMovesNothing) {
  Form window;
  start(window);
  addCustomer(1, "Alpha");
  addCustomer(2, "Bravo");
  addCustomer(3, "王美玲");
  window.fillList();
  window.activateWindow();
  QTest::qWaitForWindowActive(&window);
  window.grid->setFocus();
  // Type-ahead would search the clicked column: the names.
  QTest::mouseClick(window.grid->viewport(), Qt::LeftButton, {}, cellCentre(window, 0, Form::nameColumn));
  ASSERT_EQ(window.grid->selectedRows(), std::vector<int>{0});
  const int current = window.grid->currentIndex().row();
  QTest::keyClicks(window.grid, QStringLiteral("b"));
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("王"));
  QApplication::sendEvent(window.grid, &press);
  EXPECT_EQ(window.grid->selectedRows(), std::vector<int>{0});
  EXPECT_EQ(window.grid->currentIndex().row(), current);
}

TEST_F(CustomerListTest, RightButtonMovesASingleSelectionAndKeepsSeveral) {
  Form window;
  start(window);
  for (int id = 1; id <= 4; ++id) addCustomer(id, "C");
  window.fillList();
  auto rightClick = [&](int row) {
    QTest::mousePress(window.grid->viewport(), Qt::RightButton, {}, cellCentre(window, row, 2));
    window.popupMenu->hide();
    QTest::mouseRelease(window.grid->viewport(), Qt::RightButton, {}, cellCentre(window, row, 2));
  };

  rightClick(2);  // nothing selected: the clicked row
  EXPECT_EQ(window.grid->selectedRows(), (std::vector<int>{2}));
  rightClick(0);  // one selected: it moves to the clicked row
  EXPECT_EQ(window.grid->selectedRows(), (std::vector<int>{0}));
  window.grid->selectRows({1, 3});
  rightClick(0);  // several selected: kept
  EXPECT_EQ(window.grid->selectedRows(), (std::vector<int>{1, 3}));

  // The context menu's entries, in order.
  QStringList entries;
  for (QAction* action : window.popupMenu->actions()) entries << action->text();
  EXPECT_EQ(entries.join(' '), QStringLiteral("删除 更改 咭片 信封 支票 收据 电邮 更改密碼 事项 重复客户 已删除客户"));
}

TEST_F(CustomerListTest, HintsFollowTheColumnUnderThePointerAndTheNameBox) {
  Form window;
  start(window);
  addCustomer(1, "C");
  window.fillList();
  EXPECT_EQ(window.hintPanel->text(), QStringLiteral("按住 Ctrl 键可选择多个资料."));
  const std::pair<int, const char*> hints[] = {
      {Form::numberColumn, "用滑鼠连续按 [编号] 两下可以更改资料"},
      {Form::nameColumn, "用滑鼠连续按 [公司名称] 两下可以列印支票"},
      {Form::personColumn, "用滑鼠连续按 [联络人] 两下可以列印信封"},
      {Form::emailColumn, "用滑鼠连续按 [电邮] 两下可以传送电邮"},
      {Form::faxColumn, "用滑鼠连续按 [电邮] 两下可以传送电邮"},  // other columns keep the text
  };
  for (const auto& [c, hint] : hints) {
    QTest::mouseClick(window.grid->viewport(), Qt::LeftButton, {}, cellCentre(window, 0, c));
    EXPECT_EQ(window.hintPanel->text(), QString::fromUtf8(hint)) << c;
  }
  // The title row is part of the list: a press on a title shows its hint too.
  QHeaderView* header = window.grid->horizontalHeader();
  QTest::mousePress(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(Form::personColumn) + 10, header->height() / 2));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(Form::personColumn) + 10, header->height() / 2));
  EXPECT_EQ(window.hintPanel->text(), QStringLiteral("用滑鼠连续按 [联络人] 两下可以列印信封"));
  window.name->setFocus();
  QTest::keyClicks(window.name, QStringLiteral("x"));
  EXPECT_EQ(window.hintPanel->text(), QStringLiteral("输入寻找条件, 然後按[Enter]键寻找"));
  EXPECT_EQ(window.countPanel->text(), QStringLiteral("资料数目: 1"));  // typing alone does not fill
}

TEST_F(CustomerListTest, ClearEmptiesTheFiltersAndAsksAboutTheSentMarks) {
  Form window;
  start(window);
  addCustomer(1, "A", nullptr, true);
  addCustomer(2, "B", nullptr, true);
  window.fillList();
  window.type->setCurrentIndex(1);
  window.sortBy->setCurrentIndex(1);

  for (bool yes : {false, true}) {
    window.name->setText(QStringLiteral("zzz"));
    window.number->setText(QStringLiteral("9"));
    window.category->setCurrentIndex(1);
    dialogs.shown.clear();
    dialogs.answerYes = yes;
    // The hourglass is up while the marks are cleared and the list filled.
    std::vector<Qt::CursorShape> cursorsAtFill;
    const auto watch = QObject::connect(window.grid->model(), &QAbstractItemModel::modelReset, [&] {
      const QCursor* cursor = QApplication::overrideCursor();
      cursorsAtFill.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    });
    QTest::mouseClick(window.clearButton, Qt::LeftButton);
    QObject::disconnect(watch);
    EXPECT_EQ(cursorsAtFill, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("信息: 是否设定所有客户未寄出电邮?")});
    EXPECT_TRUE(window.name->text().isEmpty());
    EXPECT_TRUE(window.number->text().isEmpty());
    EXPECT_EQ(window.category->currentIndex(), 0);
    EXPECT_EQ(window.type->currentIndex(), 1);  // kept
    EXPECT_EQ(window.sortBy->currentIndex(), 1);
    EXPECT_EQ(sentMarks(), (std::vector<bool>{!yes, !yes})) << yes;
  }
}
