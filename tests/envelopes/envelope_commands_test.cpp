// "信封 F7": one customer through the envelope window and its remembered
// layout; several customers with "一个" (one envelope each, the first
// layout, one PDF) or "多个".
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "envelopes/envelope_commands.h"
#include "envelopes/envelope_form.h"
#include "layouts/layout_fixture.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"

// Fixture for the envelope commands. Tests queue answers in `script` before a command runs and
// read its `messages` and `questions` afterwards.
class EnvelopeCommandTest : public LayoutDatabase {
 protected:
  // Stores a customer and commits at once, so it is already in the database when a command runs.
  // Leaving `remembered` at its default empty reference means the customer has no remembered
  // layout.
  dbReference<Customer> addCustomer(const char* name, const char* person,
                                    dbReference<EnvelopeSetup> remembered = {}) {
    Customer customer;
    // Ids follow the order of the calls, starting at 1.
    customer.id = ++lastId_;
    customer.name = narrow(name);
    customer.address1 = narrow("地址");
    customer.person = narrow(person);
    customer.envelopeSetup = remembered;
    dbReference<Customer> ref = db().insert(customer);
    db().commit();
    return ref;
  }

  // Three layouts: "信封" (attention left 60), "乙" (70), "丙" (80).
  std::vector<dbReference<EnvelopeSetup>> threeLayouts() {
    // Opening the window on an empty table creates the first layout, "信封".
    TEnvelopeForm form(db());
    // Each pass moves the attention field and inserts the window's current values under the queued
    // name. So "乙" gets attention left 70 and "丙" gets 80, while "信封" keeps 60.
    for (auto [name, left] : {std::pair{"乙", 70}, std::pair{"丙", 80}}) {
      layouts::showPosition(*form.attentionLeft, left);
      script.inputs.push_back(QString::fromUtf8(name));
      form.insertButton->click();
    }
    std::vector<dbReference<EnvelopeSetup>> refs;
    // The references come back in list order (信封, 乙, 丙). The tests use a layout's index here as
    // its position in the window's list.
    for (int i = 0; i < 3; ++i) refs.push_back(form.layoutAt(i));
    return refs;
  }

  // Reads the customer's stored layout reference straight from the database, so the test sees what
  // the command actually wrote.
  dbReference<EnvelopeSetup> remembered(dbReference<Customer> customer) {
    vortlCursor<Customer> cursor(&db());
    dbReference<EnvelopeSetup> ref = cursor.at(customer)->envelopeSetup;
    db().commit();
    return ref;
  }

  DialogScript script;

 private:
  int lastId_ = 0;
};

// With an empty selection the command shows exactly one message.
TEST_F(EnvelopeCommandTest, NothingSelectedIsTold) {
  printEnvelopes(db(), {}, nullptr);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], QStringLiteral("请先选择资料."));
}

TEST_F(EnvelopeCommandTest, OneCustomerOpensOnItsRememberedLayoutAndRemembersTheLastChosen) {
  auto layouts = threeLayouts();
  dbReference<Customer> wang = addCustomer("宏图公司", "王", layouts[1]);
  // 9999 is meant to name no stored layout.
  dbReference<Customer> gone = addCustomer("旧公司", "李", dbReference<EnvelopeSetup>(9999));
  dbReference<Customer> fresh = addCustomer("新公司", "张");

  struct Case {
    dbReference<Customer> customer;
    int shown;   // the list position the window opens on
    int chosen;  // picked in the window before it closes
  };
  const Case cases[] = {
      {wang, 1, 2},   // its own layout; another one chosen
      {gone, 2, 0},   // a remembered layout that no longer exists: the last
      {fresh, 0, 0},  // none remembered: the first
  };
  for (const Case& c : cases) {
    QString company, attention;
    int shown = -1;
    // The step runs when the command opens the window. It captures by reference, so `shown`,
    // `company` and `attention` can be checked after `printEnvelopes` returns.
    script.windowSteps.push_back([&](QDialog& dialog) {
      auto& form = dynamic_cast<TEnvelopeForm&>(dialog);
      shown = form.shownIndex();
      company = form.companyName->text();
      attention = form.attention->text();
      // The pick is made in two steps: change the list position, then call `categoryChange`.
      form.category->setCurrentIndex(c.chosen);
      form.categoryChange();
      form.exitButton->click();
    });
    printEnvelopes(db(), {c.customer.getOid()}, nullptr);
    EXPECT_EQ(shown, c.shown);
    EXPECT_FALSE(company.isEmpty());
    EXPECT_FALSE(attention.isEmpty());
    // Whatever layout the customer started with, it now remembers the one chosen. For example,
    // `gone` ends up on "信封" (index 0). `c.shown` is printed to tell the cases apart.
    EXPECT_EQ(remembered(c.customer), layouts[c.chosen]) << c.shown;
  }
  EXPECT_TRUE(script.messages.empty());
}

TEST_F(EnvelopeCommandTest, SeveralWithOnePrintOneEnvelopeEachWithTheFirstLayout) {
  auto layouts = threeLayouts();
  std::vector<dbReference<Customer>> customers = {
      addCustomer("甲公司", "王", layouts[2]),
      addCustomer("乙公司", "李"),
      addCustomer("丙公司", "张", layouts[1]),
  };
  // In list order, which need not be the order they were added.
  std::vector<db_oid> selected = {customers[2].getOid(), customers[0].getOid(), customers[1].getOid()};
  QString pdf = QString::fromStdString(path("envelopes.pdf"));
  script.files.push_back(pdf);
  // Yes answers "一个", so one PDF is made for all the selected customers.
  script.threeWay = TYesNoCancelForm::Yes;
  {
    // The printer the first layout names: the PDF entry.
    TEnvelopeForm form(db());
    // The last printer entry is the PDF printer. Saving stores it on "信封", so the print goes to
    // the queued file.
    form.printer->setCurrentIndex(static_cast<int>(platform::printers().size()) - 1);
    form.savelAction->trigger();
  }
  printEnvelopes(db(), selected, nullptr);
  ASSERT_FALSE(script.questions.empty());
  EXPECT_EQ(script.questions.back(), QStringLiteral("请选择一张列印一个或多个:"));

  auto pages = printtest::readPdf(pdf);
  // One page per selected customer.
  ASSERT_EQ(pages.size(), 3u);
  const char* expected[] = {"丙公司", "甲公司", "乙公司"};
  const char* attention[] = {"张先生收", "王先生收", "李先生收"};
  for (int i = 0; i < 3; ++i) {
    const printtest::Word* name = pages[i].find(QString::fromUtf8(expected[i]));
    const printtest::Word* person = pages[i].find(QString::fromUtf8(attention[i]));
    ASSERT_TRUE(name && person) << i;
    // 60 is the attention position of "信封". Customers 0 and 2 remember layouts with 80 and 70, so
    // this shows their remembered layouts were not used.
    EXPECT_NEAR(person->left, 60, 0.5) << "the first layout's attention position";
  }
  // The remembered layouts are neither used nor changed.
  EXPECT_EQ(remembered(customers[0]), layouts[2]);
  EXPECT_TRUE(remembered(customers[1]).isNull());
  EXPECT_EQ(remembered(customers[2]), layouts[1]);
}

TEST_F(EnvelopeCommandTest, SeveralWithManyOrCancelPrintNoEnvelope) {
  dbReference<Customer> a = addCustomer("甲公司", "王");
  dbReference<Customer> b = addCustomer("乙公司", "李");
  // No ("多个") and Cancel both end without asking for a file.
  for (int answer : {TYesNoCancelForm::No, TYesNoCancelForm::Cancel}) {
    script.threeWay = answer;
    printEnvelopes(db(), {a.getOid(), b.getOid()}, nullptr);
    EXPECT_TRUE(script.fileRequests.empty()) << answer;
    // Opening the envelope window on an empty table would create "信封", so an empty table proves
    // the window never opened.
    EXPECT_TRUE(rows<EnvelopeSetup>().empty()) << "no envelope window was made";
  }
}
