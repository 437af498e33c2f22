// Printing a layout page to the "PDF 文件" entry, read back from outside
// with pdftotext: positions, the printer's calibration and the alignment
// page.
#include <QLineEdit>
#include <QPushButton>

#include <limits>

#include "layouts/layout_fixture.h"
#include "layouts/printer_calibration.h"
#include "layouts/sample_layout_form.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"
#include "support/cups_scheduler.h"

namespace {

// Index of the last entry in platform::printers(), which these tests use as the PDF file entry; an
// empty list gives -1.
int pdfEntry() { return static_cast<int>(platform::printers().size()) - 1; }

}  // namespace

class LayoutPrintingTest : public LayoutDatabase {
 protected:
  // Prints the sample window's page into a new PDF and reads it back.
  printtest::Page printSample(TSampleLayoutForm& form, const char* name) {
    // Queuing the path in script.files answers the file question that printing to the PDF entry
    // asks; without a queued path the print is cancelled, as the cancelling test shows.
    QString pdf = QString::fromStdString(path(name));
    script.files.push_back(pdf);
    form.printer->setCurrentIndex(pdfEntry());
    EXPECT_TRUE(form.printActionExecute());
    auto pages = printtest::readPdf(pdf);
    EXPECT_EQ(pages.size(), 1u);
    // Callers always get a Page back, a default one when nothing was read.
    return pages.empty() ? printtest::Page() : pages[0];
  }

  // Answers the dialogs the window opens during a test: files gives the paths for file questions
  // in turn, messages collects what was shown, and calibrationSteps drives the calibration window.
  DialogScript script;
};

TEST_F(LayoutPrintingTest, ThePageLandsAtItsMillimetresMovedByThePrintersCalibration) {
  layouts::LayoutOptions options;
  options.firstLayoutName = QStringLiteral("收据");
  TSampleLayoutForm form(db(), options);
  printtest::Page plain = printSample(form, "plain.pdf");
  // Page size and positions come from the defaults the sample window shows: 170 x 90 mm, Payee at
  // 20, 30 mm and 500 at 140, 38 mm.
  EXPECT_NEAR(plain.width, 170, 0.2);
  EXPECT_NEAR(plain.height, 90, 0.2);
  const printtest::Word* payee = plain.find("Payee");
  const printtest::Word* amount = plain.find("500");
  ASSERT_TRUE(payee && amount);
  EXPECT_NEAR(payee->left, 20, 0.5);
  EXPECT_NEAR(payee->top, 30, 0.5);
  EXPECT_NEAR(amount->left, 140, 0.5);
  EXPECT_NEAR(amount->top, 38, 0.5);

  // Fields are across, down and scale in percent: shifts both ways at full scale, then a half
  // scale with no shift.
  const layouts::Calibration calibrations[] = {{3, -2, 100}, {-1.5, 4, 100}, {0, 0, 50}};
  int n = 0;
  for (const layouts::Calibration& calibration : calibrations) {
    // Each write replaces the PDF printer's calibration before the next print.
    ASSERT_TRUE(layouts::writeCalibration(db(), platform::pdfPrinterName(), calibration));
    // A new file per print, so each readback sees only that print.
    std::string name = "calibrated" + std::to_string(n++) + ".pdf";
    printtest::Page moved = printSample(form, name.c_str());
    for (const printtest::Word* before : {payee, amount}) {
      const printtest::Word* after = moved.find(before->text);
      ASSERT_TRUE(after) << before->text.toStdString();
      // The expectation is built from the plain print's measured positions through
      // Calibration::apply, so glyph offsets in the readback cancel out and the tight 0.05 mm
      // tolerance can hold.
      QPointF expected = calibration.apply(QPointF(before->left, before->top));
      EXPECT_NEAR(after->left, expected.x(), 0.05) << name;
      EXPECT_NEAR(after->top, expected.y(), 0.05) << name;
    }
  }
  // Back to none: the row goes and the page prints where it is drawn.
  ASSERT_TRUE(layouts::writeCalibration(db(), platform::pdfPrinterName(), layouts::Calibration()));
  // Writing the default calibration deletes the stored row instead of storing zeros.
  EXPECT_TRUE(rows<PrinterCalibration>().empty());
  printtest::Page again = printSample(form, "again.pdf");
  ASSERT_TRUE(again.find("Payee"));
  EXPECT_NEAR(again.find("Payee")->left, payee->left, 0.05);
  // Another printer's calibration does not touch this one.
  ASSERT_TRUE(layouts::writeCalibration(db(), QStringLiteral("Office Laser"), {5, 5, 100}));
  // Payee keeps its uncalibrated top of 30 mm, since only the PDF printer's own calibration
  // applies to this print.
  EXPECT_NEAR(printSample(form, "other.pdf").find("Payee")->top, payee->top, 0.05);
}

TEST_F(LayoutPrintingTest, CancellingThePdfFileQuestionPrintsNothing) {
  TSampleLayoutForm form(db(), layouts::LayoutOptions());
  form.printer->setCurrentIndex(pdfEntry());
  // No path was queued, so the file question is cancelled: the print reports false and shows no
  // message.
  EXPECT_FALSE(form.printActionExecute());
  EXPECT_TRUE(script.messages.empty());
  // An index beyond the printer list means the default printer.
  EXPECT_EQ(layouts::printerIndexOrDefault(99), platform::currentPrinterIndex());
  EXPECT_EQ(layouts::printerIndexOrDefault(-1), platform::currentPrinterIndex());
  // A valid index passes through unchanged.
  EXPECT_EQ(layouts::printerIndexOrDefault(pdfEntry()), pdfEntry());
}

TEST_F(LayoutPrintingTest, TheCalibrationWindowStoresWhatIsTypedAndPrintsTheAlignmentPage) {
  TSampleLayoutForm form(db(), layouts::LayoutOptions());
  form.printer->setCurrentIndex(pdfEntry());
  QString uncalibrated = QString::fromStdString(path("align.pdf"));
  QString calibrated = QString::fromStdString(path("align-moved.pdf"));
  // Consumed in order by the two print clicks: the first page with the stored values, the second
  // with the typed ones.
  script.files = {uncalibrated, calibrated};
  QString shownName;
  // Runs with the calibration window once it opens; its checks finish before
  // calibrateButton->click returns, which the checks after the click rely on.
  script.calibrationSteps.push_back([&](layouts::TCalibrationForm& window) {
    shownName = window.printerName->text();
    // With no calibration stored the window shows 0 across and 100 for scale.
    EXPECT_EQ(window.across->text(), QStringLiteral("0"));
    EXPECT_EQ(window.scale->text(), QStringLiteral("100"));
    window.printButton->click();
    window.across->setText(QStringLiteral("3"));
    window.down->setText(QStringLiteral("2"));
    window.printButton->click();  // with the values as typed, not yet stored
    window.scale->setText(QStringLiteral("很多"));
    window.saveButton->click();  // refused: stays open
    // A result of 0 means the window has not been accepted.
    EXPECT_EQ(window.result(), 0);
    window.scale->setText(QStringLiteral("100"));
    window.saveButton->click();
  });
  form.calibrateButton->click();
  EXPECT_EQ(shownName, platform::pdfPrinterName());
  // The one message is the refusal of the non-numeric scale; the two prints and the accepted save
  // add none.
  ASSERT_EQ(script.messages.size(), 1u);
  layouts::Calibration stored = layouts::readCalibration(db(), platform::pdfPrinterName());
  EXPECT_EQ(stored.across, 3);
  EXPECT_EQ(stored.down, 2);
  EXPECT_EQ(stored.scale, 100);

  // The rules stand where their numbers say: each number's corner is 1 mm
  // right of and below its tick; the calibrated page is moved by exactly
  // the calibration.
  auto plain = printtest::readPdf(uncalibrated);
  auto moved = printtest::readPdf(calibrated);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(moved.size(), 1u);
  // The alignment page is A4, whatever the layout's own 170 x 90 mm page size.
  EXPECT_NEAR(plain[0].width, 210, 0.2);
  EXPECT_NEAR(plain[0].height, 297, 0.2);
  struct Expected {
    const printtest::Page& page;
    double across, down;
  };
  // Each rule number is printed twice, once along the top edge and once down the left edge; for 50
  // on the moved page the top label sits at 54, 3 mm and the left one at 4, 53 mm.
  for (const Expected& e : {Expected{plain[0], 0, 0}, Expected{moved[0], 3, 2}}) {
    for (int mm : {20, 50, 100, 150, 200}) {
      const printtest::Word* top = nullptr;
      const printtest::Word* left = nullptr;
      for (const printtest::Word& word : e.page.words) {
        if (word.text != QString::number(mm)) continue;
        // Top-edge labels have top under 10 mm and left-edge ones have left under 10 mm; even the
        // smallest number, 20, keeps them apart, since its other coordinate is 21.
        if (word.top < 10) top = &word;
        else if (word.left < 10) left = &word;
      }
      ASSERT_TRUE(top && left) << mm;
      EXPECT_NEAR(top->left, mm + 1 + e.across, 0.5) << mm;
      EXPECT_NEAR(top->top, 1 + e.down, 0.5) << mm;
      EXPECT_NEAR(left->left, 1 + e.across, 0.5) << mm;
      EXPECT_NEAR(left->top, mm + 1 + e.down, 0.5) << mm;
    }
  }
}

TEST_F(LayoutPrintingTest, APrintThatReachesNoPrinterIsTold) {
  CupsScheduler cups;
  // Skipped where no CUPS scheduler can run.
  if (!cups.running()) GTEST_SKIP() << cups.why();
  // The second argument makes Office accept jobs and Refusing reject them.
  ASSERT_TRUE(cups.addQueue("Office", true));
  ASSERT_TRUE(cups.addQueue("Refusing", false));
  TSampleLayoutForm form(db(), layouts::LayoutOptions());
  struct Case {
    const char* printer;
    QString pdf;
    const char* told;  // part of the message, or null for none
  };
  // The PDF case points into a folder that does not exist, so writing the file fails.
  const Case cases[] = {
      {"Office", {}, nullptr},
      {"Refusing", {}, "不接受"},
      {"PDF 文件", QString::fromStdString(path("no/such/folder/page.pdf")), "无法写入档案"},
  };
  for (const Case& c : cases) {
    // A fresh script per case, so only this case's messages are counted.
    DialogScript local;
    if (!c.pdf.isEmpty()) local.files.push_back(c.pdf);
    // Printers are found by the name the combo box shows.
    int index = form.printer->findText(QString::fromUtf8(c.printer));
    ASSERT_GE(index, 0) << c.printer;
    form.printer->setCurrentIndex(index);
    // The print reports success only in the case that expects no message.
    EXPECT_EQ(form.printActionExecute(), c.told == nullptr) << c.printer;
    if (c.told) {
      ASSERT_EQ(local.messages.size(), 1u) << c.printer;
      EXPECT_TRUE(local.messages[0].contains(QString::fromUtf8(c.told))) << local.messages[0].toStdString();
    } else {
      EXPECT_TRUE(local.messages.empty()) << c.printer;
    }
  }
}

// A stored calibration value that is not a finite number reads as none.
TEST_F(LayoutPrintingTest, AStoredCalibrationThatIsNotFiniteReadsAsNone) {
  const double infinity = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(layouts::writeCalibration(db(), QStringLiteral("P"), layouts::Calibration{infinity, 2, -infinity}));
  // Each field is checked on its own: the infinite across and scale fall back to 0 and 100, while
  // the finite down of 2 is kept.
  const layouts::Calibration read = layouts::readCalibration(db(), QStringLiteral("P"));
  EXPECT_EQ(read.across, 0);
  EXPECT_EQ(read.down, 2);
  EXPECT_EQ(read.scale, 100);
}
