// The envelope window: its first layout, the printed envelope read back
// from the PDF, the changed-mark rules and the layout list's departures.
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

#include "envelopes/envelope_form.h"
#include "layouts/layout_fixture.h"
#include "layouts/printer_calibration.h"
#include "platform/jpeg.h"
#include "platform/logfont.h"
#include "platform/preview_widget.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"

namespace {

// Index of the last printer entry, which the tests use to print into a PDF file.
int pdfEntry() { return static_cast<int>(platform::printers().size()) - 1; }

// Every address line and the contact are filled, so every text element of the layout prints.
Customer sampleCustomer() {
  Customer customer;
  customer.id = 1;
  customer.name = narrow("宏图科技有限公司");
  customer.address1 = narrow("湾仔道一号");
  customer.address2 = narrow("三楼甲室");
  customer.address3 = narrow("香港");
  customer.person = narrow("王");
  return customer;
}

// The box, in millimetres, of the pixels of the test picture's blue.
QRectF blueBox(const QImage& page) {
  // The bounds start inverted, so the first matching pixel sets all four. If `right` is still -1
  // afterwards, no pixel matched.
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      QColor pixel(page.pixel(x, y));
      // A match is any pixel within 24 of (30, 90, 200) on each channel. The picture is stored as
      // JPEG, which slightly shifts its colours.
      if (std::abs(pixel.red() - 30) < 25 && std::abs(pixel.green() - 90) < 25 && std::abs(pixel.blue() - 200) < 25) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0) return {};
  // Treats the rendered page as 10 pixels per millimetre. For example, columns 1500 to 1753 give
  // left 150 mm and width 25.4 mm.
  return QRectF(left / 10.0, top / 10.0, (right + 1 - left) / 10.0, (bottom + 1 - top) / 10.0);
}

}  // namespace

class EnvelopeFormTest : public LayoutDatabase {
 protected:
  // Every stored envelope layout, in the order the tests treat as the list order.
  std::vector<EnvelopeSetup> layouts() { return rows<EnvelopeSetup>(); }

  // Prints the window into a new PDF through "列印信封".
  QString print(TEnvelopeForm& form, const char* name) {
    QString pdf = QString::fromStdString(path(name));
    // The file name must be queued before the click, because printing asks for it.
    script.files.push_back(pdf);
    form.printer->setCurrentIndex(pdfEntry());
    form.printButton->click();
    return pdf;
  }

  DialogScript script;
};

// Constructing the window on an empty table stores exactly one layout. Its defaults are checked
// field by field.
TEST_F(EnvelopeFormTest, AnEmptyTableGetsTheLayoutEnvelopeWithTheDefaults) {
  TEnvelopeForm form(db());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("列印信封"));
  ASSERT_EQ(layouts().size(), 1u);
  const EnvelopeSetup setup = layouts()[0];
  EXPECT_EQ(setup.name, narrow("信封"));
  EXPECT_EQ(form.category->count(), 1);
  EXPECT_EQ(form.category->currentText(), QStringLiteral("信封"));
  EXPECT_EQ(setup.pageWidth, 210);
  EXPECT_EQ(setup.pageHeight, 100);
  EXPECT_TRUE(setup.vertical);
  struct Position {
    const char* element;
    int left, top, expectedLeft, expectedTop;
  };
  const Position positions[] = {
      {"title", setup.titleLeft, setup.titleTop, 8, 8},
      {"companyName", setup.companyNameLeft, setup.companyNameTop, 60, 30},
      {"address1", setup.address1Left, setup.address1Top, 60, 40},
      {"address2", setup.address2Left, setup.address2Top, 60, 45},
      {"address3", setup.address3Left, setup.address3Top, 60, 50},
      {"attention", setup.attentionLeft, setup.attentionTop, 60, 60},
      {"image", setup.imageLeft, setup.imageTop, 150, 80},
      {"image2", setup.image2Left, setup.image2Top, 150, 80},
  };
  for (const Position& p : positions) {
    EXPECT_EQ(p.left, p.expectedLeft) << p.element;
    EXPECT_EQ(p.top, p.expectedTop) << p.element;
  }
  // Every one of the six text fonts is stored as a blob of `logFontSize` bytes.
  for (const dbBytes* font : {&setup.titleFont, &setup.companyNameFont, &setup.address1Font, &setup.address2Font,
                              &setup.address3Font, &setup.attentionFont}) {
    EXPECT_EQ(font->size(), platform::logFontSize);
  }
  EXPECT_EQ(setup.head, "");
  EXPECT_EQ(setup.tail, narrow("先生收"));
  EXPECT_EQ(setup.image, "");
  EXPECT_TRUE(setup.image1.empty());
  EXPECT_NE(setup.title.find("\r\n"), std::string::npos);  // a two-line sample sender
  EXPECT_EQ(form.preview->zoom(), 40);
  // A newly made layout starts unchanged.
  EXPECT_FALSE(form.changed());
}

// Pixel sizes are fonts at 96 to the inch: 16 px is 12 points, and its step of 4 matches the 4 mm
// line gap measured when printed. Both 6 and 9 points give a step of 3.
TEST_F(EnvelopeFormTest, TheTitleLineStepFollowsTheFontSize) {
  TEnvelopeForm form(db());
  struct Case {
    int pixels;
    int step;
  };
  // 9, 12, 20 and 6 points.
  for (const Case& c : {Case{12, 3}, Case{16, 4}, Case{27, 8}, Case{8, 3}}) {
    QFont font = form.title->font();
    font.setPixelSize(c.pixels);
    form.title->setFont(font);
    EXPECT_EQ(form.titleLineStep(), c.step) << c.pixels;
  }
}

TEST_F(EnvelopeFormTest, ThePrintedEnvelopeStandsAtItsMillimetresOnA4) {
  QString picture = QString::fromStdString(path("stamp.jpg"));
  // 96 pixels is one inch here. The picture should print 25.4 mm square.
  QImage inch(96, 96, QImage::Format_RGB32);  // one inch at the canvas's 96 to the inch
  inch.fill(QColor(30, 90, 200));
  std::string jpeg;
  ASSERT_TRUE(platform::encodeJpeg(inch, jpeg));
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpeg.data(), static_cast<qint64>(jpeg.size()));
  file.close();

  TEnvelopeForm form(db());
  form.showCustomer(sampleCustomer());
  form.title->setPlainText(QStringLiteral("寄件人甲\n寄件人乙\n寄件人丙"));
  QFont twelvePoints = form.title->font();
  // 16 pixels gives the 12 points the line-gap check below relies on.
  twelvePoints.setPixelSize(16);
  form.title->setFont(twelvePoints);
  // The picture's file name is queued for the dialog the button opens.
  script.files.push_back(picture);
  form.addImage1Button->click();
  layouts::showPosition(*form.imageLeft, 150);
  layouts::showPosition(*form.imageTop, 60);

  QString plainPdf = print(form, "envelope.pdf");
  // The calibration stored for the PDF printer moves the second print by +3 mm left and -2 mm top.
  // Each word and the picture are checked for exactly that shift.
  ASSERT_TRUE(layouts::writeCalibration(db(), platform::pdfPrinterName(), {3, -2, 100}));
  QString movedPdf = print(form, "envelope-moved.pdf");
  EXPECT_TRUE(script.messages.empty());

  auto plain = printtest::readPdf(plainPdf);
  auto moved = printtest::readPdf(movedPdf);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(moved.size(), 1u);
  // The 210 × 100 envelope is printed on an A4 page, at the same millimetre positions.
  EXPECT_NEAR(plain[0].width, 210, 0.2);  // fed on A4
  EXPECT_NEAR(plain[0].height, 297, 0.2);
  struct Expected {
    const char* text;
    double left, top;
  };
  // The default positions from the first test, plus 4 mm per extra title line.
  const Expected expected[] = {
      {"寄件人甲", 8, 8},          {"寄件人乙", 8, 12},     {"寄件人丙", 8, 16},
      {"宏图科技有限公司", 60, 30}, {"湾仔道一号", 60, 40}, {"三楼甲室", 60, 45},
      {"香港", 60, 50},             {"王先生收", 60, 60},
  };
  for (const Expected& e : expected) {
    const printtest::Word* word = plain[0].find(QString::fromUtf8(e.text));
    const printtest::Word* shifted = moved[0].find(QString::fromUtf8(e.text));
    ASSERT_TRUE(word && shifted) << e.text;
    EXPECT_NEAR(word->left, e.left, 0.5) << e.text;
    EXPECT_NEAR(word->top, e.top, 0.5) << e.text;
    EXPECT_NEAR(shifted->left - word->left, 3, 0.05) << e.text;
    EXPECT_NEAR(shifted->top - word->top, -2, 0.05) << e.text;
  }
  // The title's lines are 4 mm apart at 12 points.
  const printtest::Word* first = plain[0].find(QStringLiteral("寄件人甲"));
  const printtest::Word* second = plain[0].find(QStringLiteral("寄件人乙"));
  const printtest::Word* third = plain[0].find(QStringLiteral("寄件人丙"));
  EXPECT_NEAR(second->top - first->top, 4, 0.05);
  EXPECT_NEAR(third->top - second->top, 4, 0.05);

  // The picture at its natural size: one inch square at (150, 60) mm.
  QRectF stamp = blueBox(printtest::renderPage(plainPdf, 1, QString::fromStdString(path("envelope"))));
  EXPECT_NEAR(stamp.left(), 150, 0.2);
  EXPECT_NEAR(stamp.top(), 60, 0.2);
  EXPECT_NEAR(stamp.width(), 25.4, 0.3);
  EXPECT_NEAR(stamp.height(), 25.4, 0.3);
  // The picture moves by the calibration's shift: 150 + 3 = 153 and 60 − 2 = 58.
  QRectF movedStamp = blueBox(printtest::renderPage(movedPdf, 1, QString::fromStdString(path("moved"))));
  EXPECT_NEAR(movedStamp.left(), 153, 0.2);
  EXPECT_NEAR(movedStamp.top(), 58, 0.2);

  // After printing the screen shows the envelope's own page again.
  EXPECT_NEAR(form.document().pageWidth(platform::Unit::Millimeters), 210, 0.01);
  EXPECT_NEAR(form.document().pageHeight(platform::Unit::Millimeters), 100, 0.01);
}

// The title, orientation and printer never set the changed mark. Line edits and picture removal
// do.
TEST_F(EnvelopeFormTest, OnlyOneLineEditsFontsAndPicturesMarkTheLayoutChanged) {
  struct Case {
    const char* what;
    std::function<void(TEnvelopeForm&)> act;
    bool marks;
  };
  const Case cases[] = {
      {"the title box", [](TEnvelopeForm& form) { QTest::keyClicks(form.title, "abc"); }, false},
      {"the orientation", [](TEnvelopeForm& form) { form.horizontalOrient->click(); }, false},
      {"the printer",
       [](TEnvelopeForm& form) {
         form.printer->setCurrentIndex(pdfEntry());
         form.printerChange();
       },
       false},
      {"the company name", [](TEnvelopeForm& form) { QTest::keyClicks(form.companyName, "x"); }, true},
      {"the text after the contact", [](TEnvelopeForm& form) { QTest::keyClicks(form.tail, "x"); }, true},
      {"the text before the contact", [](TEnvelopeForm& form) { QTest::keyClicks(form.head, "x"); }, true},
      {"a page size", [](TEnvelopeForm& form) { QTest::keyClicks(form.pageWidth, "1"); }, true},
      {"a picture position", [](TEnvelopeForm& form) { QTest::keyClicks(form.image2Top, "1"); }, true},
      {"picture two removed", [](TEnvelopeForm& form) { form.removeImage2Button->click(); }, true},
  };
  for (const Case& c : cases) {
    // A new script for each case, so `questions` counts only this case's exit.
    DialogScript local;
    TEnvelopeForm form(db());
    c.act(form);
    EXPECT_EQ(form.changed(), c.marks) << c.what;
    // Closing asks one question only when the layout is marked changed. In every case here the
    // window still ends Accepted.
    form.exitButton->click();
    EXPECT_EQ(local.questions.size(), c.marks ? 1u : 0u) << c.what;
    EXPECT_EQ(form.result(), QDialog::Accepted) << c.what;
  }
}

TEST_F(EnvelopeFormTest, PickingAnotherLayoutDropsChangesAndSavingConfirmsByName) {
  TEnvelopeForm form(db());
  // The inserted layout "大信封" takes the window's current values, so its attention left is 70.
  layouts::showPosition(*form.attentionLeft, 70);
  script.inputs.push_back(QStringLiteral("大信封"));
  form.insertButton->click();
  ASSERT_EQ(layouts().size(), 2u);
  EXPECT_EQ(layouts()[1].attentionLeft, 70);

  QTest::keyClicks(form.tail, "!");
  // Switching layouts throws the typed "!" away without asking and reloads the stored "信封" values.
  form.category->setCurrentIndex(0);
  form.categoryChange();
  EXPECT_TRUE(script.questions.empty());
  EXPECT_EQ(form.tail->text(), QStringLiteral("先生收"));
  EXPECT_EQ(form.attentionLeft->text(), QStringLiteral("60"));
  EXPECT_FALSE(form.changed());

  // The title, the orientation and the printer are stored though they do
  // not mark the layout changed.
  form.title->setPlainText(QStringLiteral("第一行\n第二行"));
  form.horizontalOrient->setChecked(true);
  form.savelAction->trigger();
  EXPECT_EQ(script.messages.back(), QStringLiteral("设定'信封'已成功储存."));
  EXPECT_EQ(layouts()[0].title, narrow("第一行\r\n第二行"));
  EXPECT_FALSE(layouts()[0].vertical);

  // A new window shows the saved title and orientation again.
  TEnvelopeForm again(db());
  EXPECT_EQ(again.title->toPlainText(), QStringLiteral("第一行\n第二行"));
  EXPECT_TRUE(again.horizontalOrient->isChecked());
  EXPECT_FALSE(again.verticalOrient->isChecked());
}

TEST_F(EnvelopeFormTest, AnInsertedLayoutStartsWithoutPictures) {
  QString bitmap = QString::fromStdString(path("mark.bmp"));
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(bitmap, "BMP"));
  TEnvelopeForm form(db());
  script.files.push_back(bitmap);
  // Picture two is added to "信封" and saved before the insert. The new layout "无图" then starts
  // without it, while "信封" keeps it.
  form.addImage2Button->click();
  ASSERT_FALSE(form.image2->isEmpty());
  form.savelAction->trigger();
  script.inputs.push_back(QStringLiteral("无图"));
  form.insertButton->click();
  EXPECT_TRUE(form.image2->isEmpty());
  EXPECT_FALSE(layouts()[0].image2.empty());
  EXPECT_TRUE(layouts()[1].image2.empty());
}

// Looking at the window: run with BRISKO_SCREENSHOT=<file.png> to write
// the window, with a customer and a picture, as it appears on screen.
TEST_F(EnvelopeFormTest, Screenshot) {
  // The test is skipped unless the environment names the output PNG.
  const char* target = std::getenv("BRISKO_SCREENSHOT");
  if (!target) GTEST_SKIP() << "BRISKO_SCREENSHOT names the picture to write";
  QString bitmap = QString::fromStdString(path("logo.bmp"));
  QImage logo(90, 60, QImage::Format_RGB32);
  logo.fill(QColor(30, 90, 200));
  ASSERT_TRUE(logo.save(bitmap, "BMP"));
  TEnvelopeForm form(db());
  form.showCustomer(sampleCustomer());
  script.files.push_back(bitmap);
  form.addImage1Button->click();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The layout page is drawn before the grab, so the picture shows the filled envelope.
  form.drawLayoutPage();
  QApplication::processEvents();
  ASSERT_TRUE(form.grab().save(QString::fromUtf8(target)));
  // If a second variable is set, the same window is also printed to that PDF.
  if (const char* pdf = std::getenv("BRISKO_SCREENSHOT_PDF")) {
    script.files.push_back(QString::fromUtf8(pdf));
    form.printer->setCurrentIndex(pdfEntry());
    form.printButton->click();
  }
}
