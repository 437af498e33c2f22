// The cheque layout window and the cheque window through their real
// handlers: the first layout, the printed page read back from the PDF,
// recording and numbering, the batch of several customers, the customer's
// remembered amount, layout and back text.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "cheques/cheque_commands.h"
#include "cheques/cheque_form.h"
#include "cheques/cheque_report_form.h"
#include "cheques/cheque_setup_form.h"
#include "cheques/cheque_texts.h"
#include "layouts/calibration_form.h"
#include "platform/file_dialogs.h"
#include "platform/jpeg.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"
#include "platform/text.h"
#include "register_fixture.h"
#include "store/amount_format.h"

namespace {

using ChequeTest = RegisterTest;

// Index of the last printer entry. The tests pick it together with a file dialog hook, so each
// print writes the PDF path the hook returns and the test can read the page back.
int pdfEntry() { return static_cast<int>(platform::printers().size()) - 1; }

// Scans every layout and keeps a copy of the last one whose name matches. If none matches, the
// result is a default-constructed ChequeSetup. Because it returns a copy, later changes in the
// database do not alter the value the test holds.
ChequeSetup layoutNamed(const char* name) {
  dbCursor<ChequeSetup> setups;
  ChequeSetup found;
  for (ChequeSetup* s = setups.select() ? setups.get() : nullptr; s; s = setups.next())
    if (s->name == gb(name)) found = *s;
  // Commits after reading, as every helper here does, so the test's next step starts after the
  // cursor's work has ended.
  briskoDatabase().commit();
  return found;
}

std::vector<Cheque> recorded() {
  std::vector<Cheque> cheques;
  dbCursor<Cheque> cursor;
  // If select() finds no rows, the loop starts from nullptr and the result is an empty vector. The
  // cheques come back in the cursor's order and are not sorted.
  for (Cheque* c = cursor.select() ? cursor.get() : nullptr; c; c = cursor.next()) cheques.push_back(*c);
  briskoDatabase().commit();
  return cheques;
}

// Changes the stored layout `name` (on every PDF: the "PDF 文件" entry).
void changeLayout(const char* name, const std::function<void(ChequeSetup&)>& change) {
  // Opens the cursor for update and walks every layout, so all layouts with that name are changed,
  // not just the first. If no name matches, nothing changes, but the commit is still asserted.
  dbCursor<ChequeSetup> setups(dbCursorForUpdate);
  for (ChequeSetup* s = setups.select() ? setups.get() : nullptr; s; s = setups.next()) {
    if (s->name != gb(name)) continue;
    change(*s);
    setups.update();
  }
  ASSERT_TRUE(briskoDatabase().commit());
}

// A second layout made by the layout window from its defaults.
void addLayout(const char* name, int4 chequeNo) {
  {
    // Opening the layout window and closing it at once leaves the default layout in place for the
    // copy below.
    TChequeSetupForm form(briskoDatabase());
  }
  ChequeSetup copy = layoutNamed("怠行");
  (void)copy.nameFont.size();
  copy.name = gb(name);
  copy.chequeNo = chequeNo;
  // The copy keeps every other field of the default layout, such as fonts and page size. Only the
  // name and the starting number differ.
  briskoDatabase().insert(copy);
  ASSERT_TRUE(briskoDatabase().commit());
}

// Encodes the image as JPEG and copies the bytes into a dbBytes, the form in which the layout
// stores its picture.
dbBytes jpegOf(const QImage& image) {
  std::string bytes;
  platform::encodeJpeg(image, bytes);
  dbBytes stored;
  stored.assign(reinterpret_cast<const signed char*>(bytes.data()), bytes.size());
  return stored;
}

// On an empty database, the first cheque window creates exactly one layout with these defaults:
// number 1, automatic records on, 0 decimal places, vertical, a 170 by 90 page. No cheque is
// recorded.
TEST_F(ChequeTest, FirstUseMakesTheDefaultLayout) {
  TChequeForm form(briskoDatabase());
  const ChequeSetup setup = layoutNamed("怠行");
  EXPECT_EQ(form.category->count(), 1);
  EXPECT_EQ(setup.chequeNo, 1);
  EXPECT_TRUE(setup.autoSaveCheque);
  EXPECT_EQ(setup.decimal, 0);
  EXPECT_TRUE(setup.vertical);
  EXPECT_FLOAT_EQ(setup.pageWidth, 170);
  EXPECT_FLOAT_EQ(setup.pageHeight, 90);
  EXPECT_EQ(setup.string, gb(chequeDigitsUtf8));
  EXPECT_EQ(setup.nameFont.size(), 60u);
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("1"));
  EXPECT_EQ(recorded().size(), 0u);
}

TEST_F(ChequeTest, FrontAndBackLandAtTheirMillimetres) {
  { TChequeForm first(briskoDatabase()); }
  QImage picture(100, 50, QImage::Format_RGB32);  // 26.46 by 13.23 mm at 96 dpi
  picture.fill(Qt::black);
  changeLayout("怠行", [&](ChequeSetup& s) {
    // With separateLen 16, the amount words are expected to break after 壹佰贰拾参万肆仟. The rest,
    // 伍佰陆拾捌圆整, goes on a second line that starts further left, at 10 mm.
    s.separateLen = 16;
    s.image = jpegOf(picture);
    s.imageLeft = 100;
    s.imageTop = 60;
  });
  TChequeForm form(briskoDatabase());
  form.printer->setCurrentIndex(pdfEntry());
  form.name->setText(QString::fromUtf8("东方贸易有限公司"));
  // With the layout's 0 decimal places, 1234567.89 rounds to 1,234,568. That is the figure
  // expected below, and the number the Chinese words spell out.
  form.amount->setText(QStringLiteral("1234567.89"));
  form.transDate->setDate(QDate(2026, 7, 5));
  const QString front = QString::fromStdString(folder.file("front.pdf"));
  // The hook answers the PDF file question with front.pdf. A second hook, opened later for the
  // back, is expected to be the one that answers while both are alive.
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return front; });
  ASSERT_TRUE(form.printButtonClick());  // words made from the amount typed, not stale ones

  const std::vector<printtest::Page> pages = printtest::readPdf(front);
  ASSERT_EQ(pages.size(), 1u);
  // A4 is 210 mm wide. Every position check allows 0.5 mm either way, and all positions are in
  // millimetres from the page's top-left corner.
  EXPECT_NEAR(pages[0].width, 210, 0.5);  // A4
  const struct {
    QString text;
    double left, top;
  } expected[] = {
      {QString::fromUtf8("东方贸易有限公司"), 20, 30},
      {QStringLiteral("1,234,568"), 140, 38},  // 0 decimal places
      {QString::fromUtf8("壹佰贰拾参万肆仟"), 30, 38},
      {QString::fromUtf8("伍佰陆拾捌圆整"), 10, 45},
      {QStringLiteral("5"), 125, 13},
      {QStringLiteral("7"), 140, 13},
      {QStringLiteral("2026"), 155, 13},
  };
  // SCOPED_TRACE names the word in any failure. The ASSERT stops the test if a word is missing,
  // before its position is read.
  for (const auto& e : expected) {
    SCOPED_TRACE(e.text.toStdString());
    const printtest::Word* word = pages[0].find(e.text);
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->left, e.left, 0.5);
    EXPECT_NEAR(word->top, e.top, 0.5);
  }
  // The picture at its natural size.
  const QImage rendered = printtest::renderPage(front, 1, QString::fromStdString(folder.file("front")));
  // The crop starts 900 and 550 pixels in, and the checks add these back as 90 and 55 mm. So the
  // page is rendered at ten pixels per millimetre. The 500 by 250 crop covers 50 by 25 mm, enough
  // for the picture placed at 100, 60.
  const QRectF ink = printtest::inkBox(rendered.copy(900, 550, 500, 250));
  EXPECT_NEAR(90 + ink.left(), 100, 0.5);
  EXPECT_NEAR(55 + ink.top(), 60, 0.5);
  // The size check follows from the pixel count: 100 px / 96 dpi × 25.4 = 26.46 mm, and 50 px
  // gives 13.23 mm, so the picture is not scaled.
  EXPECT_NEAR(ink.width(), 26.46, 0.5);
  EXPECT_NEAR(ink.height(), 13.23, 0.5);

  // Three lines of back text are expected at left 20 mm and tops of 30, 34 and 38 mm, one line
  // every 4 mm.
  form.back->setPlainText(QStringLiteral("Line0\nLine1\nLine2"));
  const QString back = QString::fromStdString(folder.file("back.pdf"));
  platform::FileDialogHookScope backFile([&](const platform::FileDialogRequest&) { return back; });
  ASSERT_TRUE(form.printBackButtonClick());
  const std::vector<printtest::Page> backPages = printtest::readPdf(back);
  ASSERT_EQ(backPages.size(), 1u);
  for (int line = 0; line < 3; ++line) {
    const printtest::Word* word = backPages[0].find(QStringLiteral("Line") + QString::number(line));
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->left, 20, 0.5);
    EXPECT_NEAR(word->top, 30 + 4 * line, 0.5);
  }
  // The back page carries only the back text; the payee from the front must not appear on it.
  EXPECT_FALSE(backPages[0].contains(QString::fromUtf8("东方贸易有限公司")));
}

TEST_F(ChequeTest, PrintingRecordsAndNumbersOnlyWhatWasPrinted) {
  { TChequeForm first(briskoDatabase()); }
  changeLayout("怠行", [](ChequeSetup& s) { s.chequeNo = 100; });
  TChequeForm form(briskoDatabase());
  form.printer->setCurrentIndex(pdfEntry());
  form.name->setText(QStringLiteral("Payee"));
  form.description->setText(QString::fromUtf8("租金"));
  QString pdf;
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return pdf; });
  // Sets the amount, then chooses the answer to the file question. An empty file name makes the
  // hook return an empty path, which the test treats as a cancelled PDF question. The result is
  // whether printButtonClick reports a print.
  auto print = [&](const char* amount, const char* file) {
    form.amount->setText(QString::fromUtf8(amount));
    pdf = file[0] ? QString::fromStdString(folder.file(file)) : QString();
    return form.printButtonClick();
  };

  // Recorded with the number printed; the edit and the layout go on to 101.
  ASSERT_TRUE(print("250", "a.pdf"));
  std::vector<Cheque> cheques = recorded();
  ASSERT_EQ(cheques.size(), 1u);
  EXPECT_EQ(cheques[0].chequeNo, "100");
  EXPECT_DOUBLE_EQ(cheques[0].amount, 250);
  EXPECT_EQ(cheques[0].customerName, "Payee");
  EXPECT_EQ(cheques[0].description, gb("租金"));
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("101"));
  // The next number is stored in the layout itself, so a newly opened window also starts at 101.
  EXPECT_EQ(layoutNamed("怠行").chequeNo, 101);
  { TChequeForm next(briskoDatabase()); EXPECT_EQ(next.chequeNo->text(), QStringLiteral("101")); }

  // Not printed: nothing recorded, the number stays.
  EXPECT_FALSE(print("0", "b.pdf"));
  EXPECT_EQ(messages.back(), QStringLiteral("金额错误."));
  const std::size_t told = messages.size();
  EXPECT_FALSE(print("250", "missing-folder/c.pdf"));  // the print job fails, and says so
  // Exactly one new message is expected for the failed print job.
  EXPECT_EQ(messages.size(), told + 1);
  EXPECT_FALSE(print("250", ""));  // the PDF question cancelled
  EXPECT_EQ(recorded().size(), 1u);
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("101"));

  // A number already in the register asks first; no prints nothing.
  form.chequeNo->setText(QStringLiteral("100"));
  // The fixture's answer list makes the next question get no. The question text and the absence of
  // d.pdf prove that nothing was printed.
  answers = {false};
  EXPECT_FALSE(print("250", "d.pdf"));
  EXPECT_EQ(questions.back(), QStringLiteral("支票号码 100 已有记录, 仍然列印吗?"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.file("d.pdf"))));

  // A number that is not an integer is printed and recorded, not advanced.
  form.chequeNo->setText(QStringLiteral("A7"));
  // The grouping comma in "1,000" is accepted; the cheque is recorded with amount 1000.
  ASSERT_TRUE(print("1,000", "e.pdf"));
  EXPECT_EQ(recorded().back().chequeNo, "A7");
  EXPECT_DOUBLE_EQ(recorded().back().amount, 1000);
  // Because A7 has no next number, the field keeps A7 and the layout's stored number stays at 101.
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("A7"));
  EXPECT_EQ(layoutNamed("怠行").chequeNo, 101);

  // Automatic records off: printed, not recorded; the layout keeps the
  // number and the check box.
  form.chequeNo->setText(QStringLiteral("300"));
  // Unchecking automatic records is also stored in the layout. The typed 300 becomes the layout's
  // number as it is, without advancing, because nothing was recorded.
  form.autoSaveCheque->setChecked(false);
  ASSERT_TRUE(print("5", "f.pdf"));
  EXPECT_EQ(recorded().size(), 2u);
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("300"));
  EXPECT_EQ(layoutNamed("怠行").chequeNo, 300);
  EXPECT_FALSE(layoutNamed("怠行").autoSaveCheque);

  // Recorded by hand: no print, the number stays.
  form.amount->setText(QStringLiteral("42"));
  // A record made by hand keeps the number in the field. Only a recorded print moves it on.
  form.saveChequeButtonClick();
  EXPECT_EQ(messages.back(), QStringLiteral("支票己成功储存."));
  ASSERT_EQ(recorded().size(), 3u);
  EXPECT_EQ(recorded().back().chequeNo, "300");
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("300"));
}

// An amount the words cannot be written for is refused as 0 is, whether or
// not Enter made its (empty) words first: nothing printed, nothing
// recorded, the number not advanced.
TEST_F(ChequeTest, AmountsWithoutWordsAreRefusedLikeZero) {
  { TChequeForm first(briskoDatabase()); }
  changeLayout("怠行", [](ChequeSetup& s) { s.chequeNo = 100; });
  TChequeForm form(briskoDatabase());
  form.printer->setCurrentIndex(pdfEntry());
  form.name->setText(QStringLiteral("Payee"));
  QString pdf;
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return pdf; });
  const struct {
    const char* amount;
    bool english, enterFirst, printed;
  } cases[] = {
      {"1e15", false, true, false},
      {"1e15", false, false, false},
      {"1000000000000", false, true, false},   // 13 whole digits: no Chinese unit holds them
      {"999999999999.6", false, false, false},  // rounds to 13 digits with 0 places
      {"999999999999", false, true, true},
      {"1e15", true, true, true},               // English words reach 10^18
      {"1e18", true, true, false},
      {"1e18", true, false, false},
  };
  // Gives each case its own PDF file, so QFile::exists shows whether this case printed.
  int file = 0;
  std::size_t records = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + (c.english ? " english" : " chinese") + (c.enterFirst ? " enter" : ""));
    (c.english ? form.englishAmount : form.chineseAmount)->setChecked(true);
    // The number before the print. A printed case expects it plus one. For example, the first
    // printed case, 999999999999 in Chinese, moves it from 100 to 101.
    const QString number = form.chequeNo->text();
    form.amount->setText(QString::fromUtf8(c.amount));
    // Calling amountWordsUpdate copies what Enter does, so refusal is tested both with words
    // already made and without them.
    if (c.enterFirst) form.amountWordsUpdate();
    pdf = QString::fromStdString(folder.file("cheque" + std::to_string(++file) + ".pdf"));
    // Clearing the messages makes messages.back() belong to this case only.
    messages.clear();
    EXPECT_EQ(form.printButtonClick(), c.printed);
    EXPECT_EQ(QFile::exists(pdf), c.printed);
    if (c.printed) {
      ++records;
      EXPECT_FALSE(form.amountText->text().isEmpty());
      EXPECT_EQ(form.chequeNo->text().toInt(), number.toInt() + 1);
    } else {
      ASSERT_FALSE(messages.empty());
      EXPECT_EQ(messages.back(), QStringLiteral("金额错误."));
      EXPECT_EQ(form.chequeNo->text(), number);
    }
    EXPECT_EQ(recorded().size(), records);
    // After every case, printed or refused, the stored layout number must equal the field.
    EXPECT_EQ(layoutNamed("怠行").chequeNo, form.chequeNo->text().toInt());
  }

  // The layout window's test cheque refuses them too.
  TChequeSetupForm setup(briskoDatabase());
  setup.printer->setCurrentIndex(pdfEntry());
  // The layout window's test cheque uses the same limits. It refuses 0 and the two amounts too
  // large for Chinese words, and prints 999999999999.
  for (const char* amount : {"0", "1e15", "1000000000000"}) {
    SCOPED_TRACE(amount);
    setup.amount->setText(QString::fromUtf8(amount));
    pdf = QString::fromStdString(folder.file("test" + std::to_string(++file) + ".pdf"));
    messages.clear();
    EXPECT_FALSE(setup.printChequeActionExecute());
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), QStringLiteral("金额错误."));
  }
  setup.amount->setText(QStringLiteral("999999999999"));
  pdf = QString::fromStdString(folder.file("test.pdf"));
  EXPECT_TRUE(setup.printChequeActionExecute());
  EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(ChequeTest, BatchPrintsEachCustomerWithItsAmountAndLayoutInOneJob) {
  { TChequeForm first(briskoDatabase()); }
  changeLayout("怠行", [](ChequeSetup& s) { s.chequeNo = 100; });
  addLayout("汇丰", 500);
  dbCursor<ChequeSetup> setups;
  setups.select();
  // Takes the first and second layouts in the cursor's order as daxing and huifeng, the commit
  // closing the read.
  const dbReference<ChequeSetup> daxing = setups.currentId();
  setups.next();
  const dbReference<ChequeSetup> huifeng = setups.currentId();
  briskoDatabase().commit();

  // The second customer remembers no layout: the first layout, not the
  // layout of the customer before.
  const struct {
    const char* name;
    double amount;
    dbReference<ChequeSetup> setup;
  } customers[] = {{"甲公司", 100, huifeng}, {"乙公司", 200, {}}, {"丙公司", 300, daxing}, {"丁公司", 400, daxing}};
  std::vector<db_oid> ids;
  for (const auto& c : customers) {
    Customer customer;
    customer.name = gb(c.name);
    customer.amount = c.amount;
    customer.chequeSetup = c.setup;
    ids.push_back(briskoDatabase().insert(customer).getOid());
  }
  ASSERT_TRUE(briskoDatabase().commit());

  const QString pdf = QString::fromStdString(folder.file("batch.pdf"));
  int asked = 0;
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) {
    ++asked;
    return pdf;
  });
  // The whole batch asks the file question once and writes one PDF with one page per customer.
  writeCheques(briskoDatabase(), ids, nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(printtest::readPdf(pdf).size(), 4u);
  const std::vector<Cheque> cheques = recorded();
  ASSERT_EQ(cheques.size(), 4u);
  const struct {
    const char* number;
    double amount;
    dbReference<ChequeSetup> setup;
  } expected[] = {{"500", 100, huifeng}, {"100", 200, daxing}, {"101", 300, daxing}, {"102", 400, daxing}};
  // Numbers advance per layout: huifeng gives 500 and moves to 501, while the first layout gives
  // 100, 101 and 102 and moves to 103.
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cheques[i].chequeNo, expected[i].number);
    EXPECT_DOUBLE_EQ(cheques[i].amount, expected[i].amount);
    EXPECT_EQ(cheques[i].setup, expected[i].setup);
    EXPECT_EQ(cheques[i].customerName, gb(customers[i].name));
  }
  EXPECT_EQ(layoutNamed("怠行").chequeNo, 103);
  EXPECT_EQ(layoutNamed("汇丰").chequeNo, 501);
}

TEST_F(ChequeTest, OneCustomerShowsAndRemembersAmountLayoutAndBack) {
  { TChequeForm first(briskoDatabase()); }
  addLayout("汇丰", 1);
  // Two decimal places on huifeng make the customer's 1234.5 show as 1,234.50, with words down to
  // 伍角.
  changeLayout("汇丰", [](ChequeSetup& s) { s.decimal = 2; });
  dbCursor<ChequeSetup> setups;
  setups.select();
  setups.next();
  const dbReference<ChequeSetup> huifeng = setups.currentId();
  briskoDatabase().commit();
  Customer customer;
  customer.name = gb("东方贸易有限公司");
  customer.amount = 1234.5;
  customer.chequeSetup = huifeng;
  // The back is stored with \r\n line breaks. The window is expected to show them as \n and to
  // store edited text with \r\n again.
  customer.chequeBack = gb("第一行\r\n第二行");
  const db_oid id = briskoDatabase().insert(customer).getOid();
  ASSERT_TRUE(briskoDatabase().commit());

  // The fixture calls onOther with the window that writeCheques opens for a single customer. This
  // hook checks what it shows, edits it, switches to the first layout and exits.
  onOther = [](QDialog& dialog) {
    auto& form = dynamic_cast<TChequeForm&>(dialog);
    EXPECT_EQ(form.name->text(), QString::fromUtf8("东方贸易有限公司"));
    EXPECT_EQ(form.category->currentIndex(), 1);
    // Formatted with the decimal places of the customer's layout.
    EXPECT_EQ(form.amount->text(), QStringLiteral("1,234.50"));
    EXPECT_EQ(form.amountText->text(), QString::fromUtf8("壹仟贰佰参拾肆圆伍角整"));
    EXPECT_EQ(form.back->toPlainText(), QString::fromUtf8("第一行\n第二行"));
    form.amount->setText(QStringLiteral("99.9"));
    form.back->setPlainText(QString::fromUtf8("新的\n背面"));
    form.category->setCurrentIndex(0);
    form.categoryChange();
    form.exitActionExecute();
  };
  writeCheques(briskoDatabase(), {id}, nullptr);
  dbCursor<Customer> stored;
  ASSERT_TRUE(stored.at(dbReference<Customer>(id)));
  EXPECT_DOUBLE_EQ(stored->amount, 100);  // 99.9 with the first layout's 0 decimals
  EXPECT_EQ(stored->chequeSetup.getOid(), 1u);
  EXPECT_EQ(stored->chequeBack, gb("新的\r\n背面"));
  briskoDatabase().commit();

  // A remembered layout that was deleted: the last layout is shown.
  {
    dbCursor<Customer> change(dbCursorForUpdate);
    change.at(dbReference<Customer>(id));
    // Points the customer at a layout reference the test never created, so the remembered layout
    // no longer exists.
    change->chequeSetup = dbReference<ChequeSetup>(9999);
    change.update();
    briskoDatabase().commit();
  }
  int shown = -1;
  onOther = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TChequeForm&>(dialog);
    shown = form.category->currentIndex();
    form.exitActionExecute();
  };
  writeCheques(briskoDatabase(), {id}, nullptr);
  // With two layouts, index 1 is the last one, so that is the one shown.
  EXPECT_EQ(shown, 1);
  // An empty customer list opens no window and only shows a message.
  writeCheques(briskoDatabase(), {}, nullptr);
  EXPECT_EQ(messages.back(), QStringLiteral("请先选择资料."));
}

TEST_F(ChequeTest, LayoutWindowWordsDeleteGuardAndCalibration) {
  TChequeSetupForm form(briskoDatabase());
  EXPECT_EQ(form.category->currentText(), QStringLiteral("怠行"));
  // English words, 2 places, the default split.
  form.englishAmount->setChecked(true);
  // Index 2 of the decimal list is 2 places, giving the cents in the English words.
  form.decimal->setCurrentIndex(2);
  form.decimalChange();
  form.amount->setText(QStringLiteral("1,234,567.89"));
  form.amountWordsUpdate();
  // The English words are split across two fields, amountText and amount2. The amount keeps its
  // typed formatting.
  EXPECT_EQ(form.amountText->text(), QStringLiteral("ONE MILLION TWO HUNDRED THIRTY FOUR"));
  EXPECT_EQ(form.amount2->text(), QStringLiteral("THOUSAND FIVE HUNDRED SIXTY SEVEN AND EIGHTY NINE CENTS"));
  EXPECT_EQ(form.amount->text(), QStringLiteral("1,234,567.89"));
  // Digit characters of the wrong length are refused at the next words.
  form.chineseAmount->setChecked(true);
  // Thirteen characters are given; the message names the required fourteen, ending in 整. So the
  // words are refused and amountText stays empty.
  form.stringText->setText(QString::fromUtf8("壹贰参肆伍陆柒捌玖拾佰仟圆"));
  form.amountWordsUpdate();
  EXPECT_EQ(messages.back(), QString::fromUtf8("请先设定'壹贰参肆伍陆柒捌玖拾佰仟圆整'字样."));
  EXPECT_TRUE(form.amountText->text().isEmpty());

  // A layout with cheque records cannot be deleted.
  addCheque(form.layoutAt(0), QDateTime::currentDateTime(), "1", "x", "", 10);
  briskoDatabase().commit();
  answers = {true};
  form.deleteButtonClick();  // the only layout
  EXPECT_EQ(messages.back(), QStringLiteral("最少要有一个设定."));
  // After a second layout is added, a new window lists both. Deleting the first one is refused
  // because of its cheque record, and the count stays at 2.
  addLayout("汇丰", 1);
  TChequeSetupForm again(briskoDatabase());
  again.category->setCurrentIndex(0);
  answers = {true};
  again.deleteButtonClick();
  EXPECT_EQ(messages.back(), QStringLiteral("这个设定有支票记录, 不能删除."));
  EXPECT_EQ(again.category->count(), 2);

  // The printer calibration opens from both windows.
  int calibrations = 0;
  // Counts calibration windows and rejects every dialog so that each click returns. One count is
  // expected from each window.
  onOther = [&](QDialog& dialog) {
    if (dynamic_cast<layouts::TCalibrationForm*>(&dialog)) ++calibrations;
    dialog.reject();
  };
  again.calibrateButton->click();
  TChequeForm cheque(briskoDatabase());
  cheque.calibrateButton->click();
  EXPECT_EQ(calibrations, 2);
}

TEST_F(ChequeTest, LayoutWindowAndRegisterOpenFromTheChequeWindow) {
  { TChequeForm first(briskoDatabase()); }
  addLayout("汇丰", 7);
  TChequeForm form(briskoDatabase());
  form.name->setText(QStringLiteral("Sample payee"));
  form.amount->setText(QStringLiteral("88"));
  // Shows the second layout, huifeng, which starts at 7, so the layout window should open on index
  // 1.
  form.showLayoutAt(1);
  // The layout window starts on the cheque window's layout and sample
  // texts; the user renames it and picks the first layout; the cheque
  // window then shows the new list and the layout picked.
  int reports = 0;
  onOther = [&](QDialog& dialog) {
    if (auto* setup = dynamic_cast<TChequeSetupForm*>(&dialog)) {
      EXPECT_EQ(setup->category->currentIndex(), 1);
      EXPECT_EQ(setup->name->text(), QStringLiteral("Sample payee"));
      EXPECT_EQ(setup->amount->text(), QStringLiteral("88"));
      // A change saved there is stored in the layout shown.
      setup->pageWidth->setText(QStringLiteral("180"));
      // The form is marked changed before saving. The new width of 180 is then expected in
      // huifeng's stored row.
      setup->markChanged();
      setup->saveActionExecute();
      setup->category->setCurrentIndex(0);
      setup->categoryChange();
      setup->exitActionExecute();
    } else if (auto* report = dynamic_cast<TChequeReportForm*>(&dialog)) {
      EXPECT_EQ(report->category->count(), 3);
      ++reports;
      report->exitActionExecute();
    }
  };
  form.setupButtonClick();
  EXPECT_EQ(form.category->currentIndex(), 0);
  EXPECT_EQ(form.category->count(), 2);
  EXPECT_FLOAT_EQ(layoutNamed("汇丰").pageWidth, 180);
  // Number 1 is the first layout's, now shown again, not the 7 of huifeng.
  EXPECT_EQ(form.chequeNo->text(), QStringLiteral("1"));
  form.reportButton->click();
  EXPECT_EQ(reports, 1);
}

TEST_F(ChequeTest, EnterMovesThroughAmountNumberAndDescription) {
  TChequeForm form(briskoDatabase());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.amount->setFocus();
  // Enter turns 1010 into the words 壹仟零壹拾圆整, formats the amount as 1,010 and moves focus to the
  // number. Further Enters go to the description and then the print button.
  form.amount->setText(QStringLiteral("1010"));
  QTest::keyClick(form.amount, Qt::Key_Return);
  EXPECT_EQ(form.amountText->text(), QString::fromUtf8("壹仟零壹拾圆整"));
  EXPECT_EQ(form.amount->text(), QStringLiteral("1,010"));
  EXPECT_TRUE(form.chequeNo->hasFocus());
  QTest::keyClick(form.chequeNo, Qt::Key_Return);
  EXPECT_TRUE(form.description->hasFocus());
  QTest::keyClick(form.description, Qt::Key_Return);
  EXPECT_TRUE(form.printButton->hasFocus());
  // A new cheque date rewrites the date texts.
  form.transDate->setDate(QDate(2025, 2, 3));
  EXPECT_EQ(form.day->text(), QStringLiteral("3"));
  EXPECT_EQ(form.month->text(), QStringLiteral("2"));
  EXPECT_EQ(form.year->text(), QStringLiteral("2025"));
  form.hide();
}

TEST(ChequeTexts, DayMonthAndYear) {
  const QDate date(2002, 7, 5);
  EXPECT_EQ(dayText(date), QStringLiteral("5"));
  EXPECT_EQ(monthText(date, false), QStringLiteral("7"));
  // With true the month is a short English name, "Dec" for month 12. With false it is the month
  // number, "7".
  EXPECT_EQ(monthText(QDate(2002, 12, 1), true), QStringLiteral("Dec"));
  // The system's short format shows the four-digit year here.
  EXPECT_EQ(yearText(date), QStringLiteral("2002"));
}

}  // namespace
