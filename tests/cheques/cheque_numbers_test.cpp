// Cheque numbers shared by workstations on one PostgreSQL database: every
// reservation on a layout gets its own number, in order, whether the other
// workstation comes before, after or at the same moment; the "already
// recorded" guard sees the other workstation's cheques; a print that fails
// gives its number back; the cheque window tells the user when the number
// it showed went elsewhere.
#include <QFile>
#include <QLineEdit>
#include <QComboBox>

#include <algorithm>
#include <set>
#include <thread>

#include "cheques/cheque_form.h"
#include "cheques/cheque_numbers.h"
#include "platform/file_dialogs.h"
#include "platform/printers.h"
#include "workstation_fixture.h"

namespace {

class ChequeNumbers : public TwoWorkstations {
 protected:
  void SetUp() override {
    TwoWorkstations::SetUp();
    ChequeSetup setup;
    setup.name = narrow("怠行");
    setup.chequeNo = 100;
    setup.autoSaveCheque = true;
    layout = briskoDatabase().insert(setup);
    ASSERT_TRUE(briskoDatabase().commit());
  }

  static ChequeNumberRequest request(const dbReference<ChequeSetup>& setup, const std::string& typed, int4 seen,
                                     const char* payee = "Payee") {
    ChequeNumberRequest wanted;
    wanted.cheque.setup = setup;
    wanted.cheque.customerName = payee;
    wanted.cheque.amount = 10;
    wanted.typed = typed;
    wanted.seen = seen;
    return wanted;
  }

  int4 storedNumber(dbDatabase& database) {
    dbCursor<ChequeSetup> setups(&database);
    const ChequeSetup* setup = setups.at(layout);
    const int4 number = setup ? setup->chequeNo : -1;
    database.commit();
    return number;
  }

  // The recorded numbers of the layout, as the database holds them now.
  std::vector<std::string> recordedNumbers(dbDatabase& database) {
    std::vector<std::string> numbers;
    dbCursor<Cheque> cheques(&database);
    for (Cheque* c = cheques.select() ? cheques.get() : nullptr; c; c = cheques.next()) numbers.push_back(c->chequeNo);
    database.commit();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
  }

  dbReference<ChequeSetup> layout;
};

// Both windows showed 100. Whichever reserves second gets the next number
// and is told; an explicitly typed number that the other desk recorded
// after this desk's question moves on too; a number the user agreed to
// print over a record is printed as typed.
TEST_F(ChequeNumbers, TheSecondWorkstationGetsTheNextNumber) {
  ChequeNumberReservation mine, theirs;
  ASSERT_EQ(reserveChequeNumber(other, request(layout, "100", 100, "theirs"), theirs), ChequeNumberResult::Reserved);
  EXPECT_EQ(theirs.number, "100");
  EXPECT_FALSE(theirs.takenElsewhere);
  EXPECT_EQ(theirs.after, 101);

  ASSERT_EQ(reserveChequeNumber(briskoDatabase(), request(layout, "100", 100, "mine"), mine),
            ChequeNumberResult::Reserved);
  EXPECT_EQ(mine.number, "101");
  EXPECT_TRUE(mine.takenElsewhere);
  EXPECT_EQ(mine.after, 102);
  EXPECT_EQ(storedNumber(other), 102);
  EXPECT_EQ(recordedNumbers(other), (std::vector<std::string>{"100", "101"}));

  // Typed 150 on both desks while the register did not hold it yet.
  ASSERT_EQ(reserveChequeNumber(other, request(layout, "150", 102), theirs), ChequeNumberResult::Reserved);
  EXPECT_EQ(theirs.number, "150");
  EXPECT_EQ(theirs.after, 151);
  ASSERT_EQ(reserveChequeNumber(briskoDatabase(), request(layout, "150", 102), mine), ChequeNumberResult::Reserved);
  EXPECT_EQ(mine.number, "151");
  EXPECT_TRUE(mine.takenElsewhere);
  EXPECT_EQ(storedNumber(briskoDatabase()), 152);

  // Asked and answered yes: the number as typed, the layout past it.
  ChequeNumberRequest again = request(layout, "100", 152);
  again.recordedAgreed = true;
  ASSERT_EQ(reserveChequeNumber(briskoDatabase(), again, mine), ChequeNumberResult::Reserved);
  EXPECT_EQ(mine.number, "100");
  EXPECT_FALSE(mine.takenElsewhere);
  EXPECT_EQ(storedNumber(other), 101) << "as on a single desk, the layout goes on after the number printed";

  // A number that is not a whole number has no next one.
  ASSERT_EQ(reserveChequeNumber(other, request(layout, "A7", 101), theirs), ChequeNumberResult::Reserved);
  EXPECT_EQ(reserveChequeNumber(briskoDatabase(), request(layout, "A7", 101), mine), ChequeNumberResult::Taken);
  const std::vector<std::string> numbers = recordedNumbers(other);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "A7"), 1);
}

// A failed print gives its number back, unless the other desk has taken the
// next one meanwhile; its record never stays.
TEST_F(ChequeNumbers, AFailedPrintGivesTheNumberBackOnlyWhileItIsTheLast) {
  ChequeNumberReservation mine, theirs;
  ASSERT_EQ(reserveChequeNumber(briskoDatabase(), request(layout, "100", 100), mine), ChequeNumberResult::Reserved);
  int4 now = 0;
  ASSERT_TRUE(releaseChequeNumber(briskoDatabase(), mine, &now));
  EXPECT_EQ(now, 100);
  EXPECT_EQ(storedNumber(other), 100);
  EXPECT_TRUE(recordedNumbers(other).empty());

  ASSERT_EQ(reserveChequeNumber(briskoDatabase(), request(layout, "100", 100), mine), ChequeNumberResult::Reserved);
  ASSERT_EQ(reserveChequeNumber(other, request(layout, "101", 101), theirs), ChequeNumberResult::Reserved);
  ASSERT_TRUE(releaseChequeNumber(briskoDatabase(), mine, &now));
  EXPECT_EQ(now, 102) << "the other desk's number stays taken";
  EXPECT_EQ(recordedNumbers(other), (std::vector<std::string>{"101"}));
  // The gap is used by the next one who types it.
  ASSERT_EQ(reserveChequeNumber(briskoDatabase(), request(layout, "100", 102), mine), ChequeNumberResult::Reserved);
  EXPECT_EQ(mine.number, "100");
}

// Two desks printing as fast as they can on one layout, each from a window
// that shows the number it last saw: every number once, no gap.
TEST_F(ChequeNumbers, TwoDesksAtOnceNeverShareANumber) {
  constexpr int perDesk = 25;
  std::vector<std::string> taken[2];
  bool failed[2] = {false, false};
  dbDatabase* desks[2] = {&briskoDatabase(), &other};
  auto desk = [&](int which) {
    dbDatabase& database = *desks[which];
    int4 seen = 100;
    for (int i = 0; i < perDesk; ++i) {
      ChequeNumberReservation reserved;
      if (reserveChequeNumber(database, request(layout, std::to_string(seen), seen), reserved) !=
          ChequeNumberResult::Reserved) {
        failed[which] = true;
        return;
      }
      taken[which].push_back(reserved.number);
      seen = reserved.after;
    }
  };
  std::thread second(desk, 1);
  desk(0);
  second.join();
  ASSERT_FALSE(failed[0] || failed[1]);

  std::set<int> numbers;
  for (const auto& list : taken)
    for (const std::string& number : list) numbers.insert(std::stoi(number));
  ASSERT_EQ(numbers.size(), 2u * perDesk) << "a number was given twice";
  EXPECT_EQ(*numbers.begin(), 100);
  EXPECT_EQ(*numbers.rbegin(), 100 + 2 * perDesk - 1);
  EXPECT_EQ(storedNumber(other), 100 + 2 * perDesk);
  EXPECT_EQ(recordedNumbers(other).size(), 2u * perDesk);
}

// The cheque window showed 100; the desk next door printed 100 meanwhile.
// The window prints 101, says so, records it and shows 102; a print that
// fails afterwards takes nothing.
TEST_F(ChequeNumbers, TheChequeWindowTellsWhenItsNumberWentElsewhere) {
  TChequeForm form(briskoDatabase());
  ASSERT_EQ(form.chequeNo->text(), QStringLiteral("100"));
  form.printer->setCurrentIndex(static_cast<int>(platform::printers().size()) - 1);
  form.name->setText(QStringLiteral("Payee"));
  form.amount->setText(QStringLiteral("250"));
  QString pdf = QString::fromStdString(folder.file("cheque.pdf"));
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return pdf; });

  ChequeNumberReservation theirs;
  ASSERT_EQ(reserveChequeNumber(other, request(layout, "100", 100), theirs), ChequeNumberResult::Reserved);

  ASSERT_TRUE(form.printButtonClick());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), QStringLiteral("支票号码 100 已被其他用户使用, 这张支票用 101."));
  EXPECT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(recordedNumbers(other), (std::vector<std::string>{"100", "101"}));
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("102"));
  EXPECT_EQ(storedNumber(other), 102);

  // The PDF question cancelled: nothing recorded, the number stays.
  pdf.clear();
  EXPECT_FALSE(form.printButtonClick());
  EXPECT_EQ(recordedNumbers(other).size(), 2u);
  EXPECT_EQ(storedNumber(other), 102);
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("102"));

  // Leaving the window does not put back a number that another desk moved
  // past.
  ASSERT_EQ(reserveChequeNumber(other, request(layout, "102", 102), theirs), ChequeNumberResult::Reserved);
  form.exitActionExecute();
  EXPECT_EQ(storedNumber(other), 103);
}

}  // namespace
