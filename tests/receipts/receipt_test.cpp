// The receipt window and the main window's receipt command: the printed
// receipt read back from the PDF, the words of the amount, the layouts and
// what the customer's record remembers.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <limits>

#include "cheques/cheque_texts.h"
#include "layouts/layout_fixture.h"
#include "platform/logfont.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"
#include "receipts/receipt_command.h"
#include "receipts/receipt_form.h"

namespace {

// The PDF entry is always last in platform::printers(), so its index is the size minus one.
int pdfEntry() { return static_cast<int>(platform::printers().size()) - 1; }

// script records the messages and questions the receipt code shows. It also supplies the inputs,
// answers, window steps and file names queued before each action.
class ReceiptTest : public LayoutDatabase {
 protected:
  // Prints the window into a new PDF through "列印收据"; its pages.
  std::vector<printtest::Page> print(TReceiptForm& form, const char* name) {
    // The path is queued in script.files and the PDF entry is chosen in the window's printer list
    // before the click, so the print button writes that file, which is then read back.
    QString pdf = QString::fromStdString(path(name));
    script.files.push_back(pdf);
    form.printer->setCurrentIndex(pdfEntry());
    form.printButton->click();
    return printtest::readPdf(pdf);
  }

  // Stores a customer with id 1 and the name in narrow bytes. The commit comes before the object
  // id is returned for later lookups.
  db_oid addCustomer(const char* name) {
    Customer customer;
    customer.id = 1;
    customer.name = narrow(name);
    db_oid oid = db().insert(customer).getOid();
    db().commit();
    return oid;
  }

  // The row is copied out of the view-only cursor before the commit, so the returned value does
  // not depend on the cursor.
  Customer customer(db_oid oid) {
    dbCursor<Customer> cursor(dbCursorViewOnly, &db());
    Customer row = *cursor.at(dbReference<Customer>(oid));
    db().commit();
    return row;
  }

  DialogScript script;
};

// Checks the first layout, which the window creates as the only category. Its three fonts are
// checked first. The filled-in fields must then print on one 170 × 90 mm page, each word's
// top-left within 0.5 mm of its position. The amount "1,000" appears as "1,000.00" in figures, and
// no message is shown.
TEST_F(ReceiptTest, EachElementPrintsAtItsPositionOnTheLayoutsPage) {
  TReceiptForm form(db());
  ASSERT_EQ(form.category->count(), 1);
  EXPECT_EQ(form.category->currentText(), QString::fromUtf8("收据"));
  // The first layout's fonts: SimSun with the GB2312 character set.
  const ReceiptSetup first = rows<ReceiptSetup>()[0];
  struct Font {
    const dbBytes& bytes;
    int pixels;
  };
  for (const Font& f : {Font{first.nameFont, 21}, Font{first.amountFont, 19}, Font{first.yearFont, 19}}) {
    platform::LogFont font;
    ASSERT_TRUE(platform::decodeLogFont(f.bytes.data(), f.bytes.size(), font));
    EXPECT_EQ(font.faceName, "SimSun");
    // The stored LOGFONT height is negative, so a 21-pixel name font is stored as -21.
    EXPECT_EQ(font.height, -f.pixels);
    EXPECT_EQ(font.charSet, platform::gb2312CharSet);
  }
  form.name->setText(QString::fromUtf8("宏图贸易"));
  form.amount->setText("1,000");
  form.chineseButton->click();
  EXPECT_EQ(form.amountText->text(), QString::fromUtf8("壹仟圆正"));
  form.amount2->setText(QString::fromUtf8("货款"));
  form.day->setText("5");
  form.month->setText("11");
  form.year->setText("2026");
  auto pages = print(form, "receipt.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].width, 170, 0.2);
  EXPECT_NEAR(pages[0].height, 90, 0.2);
  struct Expected {
    const char* text;
    double left, top;
  };
  const Expected expected[] = {
      {"宏图贸易", 20, 30}, {"1,000.00", 140, 38}, {"壹仟圆正", 30, 38}, {"货款", 10, 45},
      {"5", 125, 13},       {"11", 140, 13},      {"2026", 155, 13},
  };
  for (const Expected& e : expected) {
    const printtest::Word* word = pages[0].find(QString::fromUtf8(e.text));
    ASSERT_TRUE(word) << e.text;
    EXPECT_NEAR(word->left, e.left, 0.5) << e.text;
    EXPECT_NEAR(word->top, e.top, 0.5) << e.text;
  }
  EXPECT_TRUE(script.messages.empty());
}

// A stored page size that is not a finite size within reach (a record
// written by other means) shows and prints as the default.
TEST_F(ReceiptTest, AStoredPageSizeThatIsNotFiniteReadsAsTheDefault) {
  { TReceiptForm first(db()); }
  {
    // Writes an infinite width and a height of 1e308 straight into the stored record, without the
    // window's checks.
    dbCursor<ReceiptSetup> cursor(dbCursorForUpdate, &db());
    ASSERT_EQ(cursor.select(), 1);
    cursor->pageWidth = std::numeric_limits<double>::infinity();
    cursor->pageHeight = 1e308;
    cursor.update();
    ASSERT_TRUE(db().commit());
  }
  TReceiptForm form(db());
  // The window shows the default 170 × 90 mm instead of the stored values.
  EXPECT_EQ(form.pageWidth->text(), QStringLiteral("170"));
  EXPECT_EQ(form.pageHeight->text(), QStringLiteral("90"));
  form.pageWidth->setText(QStringLiteral("inf"));
  // Typing "inf" makes drawLayoutPage return false and show the range message for page sizes.
  EXPECT_FALSE(form.drawLayoutPage());
  EXPECT_EQ(script.messages.back(), QStringLiteral("纸张尺寸要输入大于0及不超过1000的数值 (mm)."));
}

// A top of 0 hides the purpose, and a top of -3 hides the name, including the default name the
// window fills in. The amount defaults to 0, so its words and the figure "0" still print.
TEST_F(ReceiptTest, ATopOfZeroOrLessLeavesTheElementOff) {
  TReceiptForm form(db());
  form.amount2->setText(QString::fromUtf8("货款"));
  form.chineseButton->click();
  layouts::showPosition(*form.amount2Top, 0);
  layouts::showPosition(*form.nameTop, -3);
  auto pages = print(form, "hidden.pdf");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(pages[0].contains(QString::fromUtf8("货款")));
  EXPECT_FALSE(pages[0].contains(QString::fromUtf8("宏达贸易有限公司")));
  EXPECT_TRUE(pages[0].contains(QString::fromUtf8("零圆正"))) << "an amount of 0";
  EXPECT_TRUE(pages[0].contains("0")) << "0 in figures";
}

// Each case resets the words to "before", sets the digit string and presses Enter in the amount
// field. A valid amount replaces the words, shows no message and moves focus to amount2. A
// non-numeric amount shows one message and leaves "before". The last case's digit string has one
// character more than the default; it empties the words and shows the setup message.
TEST_F(ReceiptTest, WordsOnEnterAndTheirFailures) {
  TReceiptForm form(db());
  form.show();
  struct Case {
    const char* amount;
    const char* digits;  // nullptr: the default
    const char* words;   // expected words; nullptr: unchanged
    const char* message;
  };
  const Case cases[] = {
      {"0", nullptr, "零圆正", nullptr},
      {"1,000", nullptr, "壹仟圆正", nullptr},
      {"12.05", nullptr, "壹拾贰圆伍仙", nullptr},
      {"12x", nullptr, nullptr, "金额不是数值."},
      {"10", "壹贰参肆伍陆柒捌玖拾佰仟圆整", "", "请先设定'壹贰参肆伍陆柒捌玖拾佰仟圆'字样."},
  };
  for (const Case& c : cases) {
    form.amountText->setText("before");
    // A null digits entry selects the default 13-character string.
    form.stringText->setText(QString::fromUtf8(c.digits ? c.digits : "壹贰参肆伍陆柒捌玖拾佰仟圆"));
    form.amount->setText(c.amount);
    form.amount->setFocus();
    script.messages.clear();
    QTest::keyClick(form.amount, Qt::Key_Return);
    EXPECT_EQ(form.amountText->text(), c.words ? QString::fromUtf8(c.words) : QString("before")) << c.amount;
    if (c.message) {
      ASSERT_EQ(script.messages.size(), 1u) << c.amount;
      EXPECT_EQ(script.messages[0], QString::fromUtf8(c.message));
    } else {
      EXPECT_TRUE(script.messages.empty()) << c.amount;
      EXPECT_EQ(form.focusWidget(), form.amount2) << "Enter moves on to the purpose";
    }
  }
}

// A new layout is named through the queued input and becomes the second row. A save then stores
// nameTop 50 along with the default digit string and shows the confirmation.
TEST_F(ReceiptTest, LayoutsSaveOnlyAfterARealUpdateAndSwitchWithTheQuestion) {
  TReceiptForm form(db());
  script.inputs.push_back(QString::fromUtf8("大收据"));
  form.insertButton->click();
  ASSERT_EQ(form.category->count(), 2);
  layouts::showPosition(*form.nameTop, 50);
  form.saveButton->click();
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], QString::fromUtf8("设定'大收据'已成功储存."));
  EXPECT_EQ(rows<ReceiptSetup>()[1].nameTop, 50);
  EXPECT_EQ(rows<ReceiptSetup>()[1].string, narrow("壹贰参肆伍陆柒捌玖拾佰仟圆"));

  // A position that does not convert: no confirmation, nothing stored.
  script.messages.clear();
  // A top of "x" does not convert. The save shows one message that is not the confirmation and
  // leaves the stored 50.
  form.nameTop->setText("x");
  form.saveButton->click();
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_NE(script.messages[0], QString::fromUtf8("设定'大收据'已成功储存."));
  EXPECT_EQ(rows<ReceiptSetup>()[1].nameTop, 50);

  // Switching with changes asks about the layout shown; yes saves it there.
  layouts::showPosition(*form.nameTop, 60);
  // The change flag is set explicitly, and the queued true answers the save question.
  form.markChanged();
  script.answers.push_back(true);
  form.category->setCurrentIndex(0);
  // categoryChange runs after the index has moved to 0. It asks about "大收据", the layout that was
  // shown, saves 60 into that row and then shows the first layout's stored top of 30.
  form.categoryChange();
  ASSERT_FALSE(script.questions.empty());
  EXPECT_EQ(script.questions.back(), QString::fromUtf8("设定'大收据'已更改, 储存吗?"));
  EXPECT_EQ(rows<ReceiptSetup>()[1].nameTop, 60);
  EXPECT_EQ(form.nameTop->text(), "30") << "the first layout is shown";
}

// The customer's record points to the second layout. The command must open the window on that
// layout, with the customer's name, today's day and month, and the words for an amount of 0. The
// amount typed and the layout shown when the window closes are stored back on the customer. A
// dangling layout shows the last layout. An empty selection gives only a message.
TEST_F(ReceiptTest, TheCommandFillsTheReceiptAndRemembersAmountAndLayout) {
  const db_oid payer = addCustomer("东方贸易有限公司");
  {
    // Opening the window once creates the default layout "收据" as the first row.
    TReceiptForm first(db());  // creates "收据"
  }
  ReceiptSetup second;
  second.name = narrow("第二");
  second.nameTop = 33;
  dbReference<ReceiptSetup> secondRef = db().insert(second);
  db().commit();
  {
    dbCursor<Customer> cursor(dbCursorForUpdate, &db());
    cursor.at(dbReference<Customer>(payer))->receiptSetup = secondRef;
    cursor.update();
    db().commit();
  }

  QString shownName, shownLayout, shownDay, shownMonth, shownWords;
  // Runs while the command's window is open. It records what was shown, then types 88.50, switches
  // to layout 0 and leaves through the exit button.
  script.windowSteps.push_back([&](QDialog& dialog) {
    auto& form = dynamic_cast<TReceiptForm&>(dialog);
    shownName = form.name->text();
    shownLayout = form.category->currentText();
    shownDay = form.day->text();
    shownMonth = form.month->text();
    shownWords = form.amountText->text();
    form.amount->setText("88.50");
    form.category->setCurrentIndex(0);
    form.categoryChange();
    form.exitButton->click();
  });
  printReceipt(db(), {payer}, nullptr);
  EXPECT_EQ(shownName, QString::fromUtf8("东方贸易有限公司"));
  EXPECT_EQ(shownLayout, QString::fromUtf8("第二")) << "the remembered layout";
  EXPECT_EQ(shownDay, QString::number(QDate::currentDate().day()));
  EXPECT_EQ(shownMonth, QString::number(QDate::currentDate().month()));
  EXPECT_EQ(shownWords, QString::fromUtf8("零圆正"));
  Customer after = customer(payer);
  // The typed "88.50" is stored as the number 88.5.
  EXPECT_DOUBLE_EQ(after.amount, 88.5);
  {
    dbCursor<ReceiptSetup> cursor(dbCursorViewOnly, &db());
    ASSERT_TRUE(cursor.at(after.receiptSetup));
    EXPECT_EQ(cursor->name, narrow("收据")) << "the layout shown at the close";
    db().commit();
  }

  // A remembered layout that no longer exists: the last layout is shown.
  {
    // Removes the layout the customer now remembers, "收据", and adds "第三". The remaining layouts
    // are "第二" and "第三", and the customer's reference no longer resolves.
    dbCursor<ReceiptSetup> cursor(dbCursorForUpdate, &db());
    cursor.at(after.receiptSetup);
    cursor.remove();
    ReceiptSetup third;
    third.name = narrow("第三");
    db().insert(third);
    db().commit();
  }
  script.windowSteps.push_back([&](QDialog& dialog) {
    shownLayout = dynamic_cast<TReceiptForm&>(dialog).category->currentText();
    dialog.reject();
  });
  printReceipt(db(), {payer}, nullptr);
  EXPECT_EQ(shownLayout, QString::fromUtf8("第三"));

  script.messages.clear();
  // With no customers selected, the command shows exactly one message.
  printReceipt(db(), {}, nullptr);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], QString::fromUtf8("请先选择资料."));
}

// A picture of the receipt window and a rendered receipt for a person to
// look at; runs only when BRISKO_RECEIPT_SCREENSHOT names the PNG to write
// (the PDF is written beside it), for example:
//   BRISKO_RECEIPT_SCREENSHOT=/tmp/receipt.png xvfb-run -a env QT_QPA_PLATFORM=xcb \
//     test_receipts --gtest_filter=ReceiptTest.Screenshot
TEST_F(ReceiptTest, Screenshot) {
  // Without the variable the test is skipped. Otherwise it saves a picture of the filled window
  // and prints the same receipt to a PDF.
  const QString target = qEnvironmentVariable("BRISKO_RECEIPT_SCREENSHOT");
  if (target.isEmpty()) GTEST_SKIP() << "set BRISKO_RECEIPT_SCREENSHOT to the PNG file to write";
  TReceiptForm form(db());
  form.amount->setText("12,345.60");
  form.amount2->setText(QString::fromUtf8("十一月份货款"));
  form.chineseButton->click();
  form.show();
  // Processing pending events lets the shown window lay itself out and paint before grab takes the
  // picture.
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.grab().save(target));
  QString pdf = target;
  // The PDF gets the same path with ".pdf" in place of ".png". It is queued in script.files so
  // that the print button writes there.
  pdf.replace(".png", ".pdf");
  script.files.push_back(pdf);
  form.printer->setCurrentIndex(pdfEntry());
  form.printButton->click();
}

}  // namespace
