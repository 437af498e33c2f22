// The card window: opened by the main window's command and by a
// double-click on the customer editor's picture, printed to PDF at its
// natural size, saved as .jpg and .bmp and read back by ImageMagick.
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "customers/customer_form.h"
#include "customers/customer_picture.h"
#include "envelopes/card_command.h"
#include "envelopes/card_form.h"
#include "platform/file_dialogs.h"
#include "platform/fonts.h"
#include "platform/jpeg.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"
#include "print_fixture.h"

namespace {

// Four coloured quarters, so a stretched, cut or swapped picture shows.
QImage quarters(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, x < width / 2 ? (y < height / 2 ? qRgb(220, 30, 30) : qRgb(30, 160, 30))
                                         : (y < height / 2 ? qRgb(30, 30, 220) : qRgb(20, 20, 20)));
  return image;
}

std::string jpegOf(const QImage& image) {
  std::string bytes;
  EXPECT_TRUE(platform::encodeJpeg(image, bytes));
  return bytes;
}

// Largest difference of any channel of any pixel; with `margin`, pixels
// that close to the border between two quarters are left out (JPEG smears
// colour over sharp edges).
int largestDifference(const QImage& a, const QImage& b, int margin = 0) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (std::abs(x - a.width() / 2) < margin || std::abs(y - a.height() / 2) < margin) continue;
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

const PrintDatabase::Address someone{"宏图贸易有限公司", "", "", "", "陈大文"};

using Card = PrintDatabase;

TEST_F(Card, TheCommandShowsTheFirstSelectedCustomersCardOrSaysWhyNot) {
  const db_oid without = addCustomer(1, someone);
  const db_oid first = addCustomer(2, someone, jpegOf(quarters(200, 120)));
  const db_oid second = addCustomer(3, someone, jpegOf(quarters(60, 40)));
  const db_oid broken = addCustomer(4, someone, "not a jpeg at all");
  struct Case {
    std::vector<db_oid> selected;
    const char* message;  // nullptr: the window opens
    QSize shown;
  };
  const Case cases[] = {
      {{}, "请先选择资料.", {}},
      {{without, first}, "选择客户没有咭片.", {}},
      {{broken}, "咭片图案无法读取.", {}},
      {{first, second}, nullptr, {200, 120}},
      {{second, first}, nullptr, {60, 40}},
  };
  for (const Case& c : cases) {
    MessageRecorder dialogs;
    QSize shown;
    QString caption;
    dialogs.onWindow = [&](QDialog& dialog) {
      auto* card = dynamic_cast<TCardForm*>(&dialog);
      ASSERT_TRUE(card);
      caption = card->windowTitle();
      shown = card->picture().size();
      card->exitButton->click();
    };
    showCustomerCard(db(), c.selected, nullptr);
    if (c.message) {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0], QString::fromUtf8(c.message));
      EXPECT_FALSE(shown.isValid());
    } else {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_EQ(caption, QString::fromUtf8("咭片图案"));
      EXPECT_EQ(shown, c.shown);
    }
  }
}

TEST_F(Card, TheEditorsPictureOpensInTheCardWindowOnADoubleClick) {
  TCustomerForm editor(db());
  int opened = 0;
  MessageRecorder dialogs;
  dialogs.onWindow = [&](QDialog& dialog) {
    if (auto* card = dynamic_cast<TCardForm*>(&dialog)) {
      ++opened;
      EXPECT_EQ(card->picture().size(), QSize(90, 50));
    }
  };
  editor.ImageDblClick();
  EXPECT_EQ(opened, 0) << "no picture, no window";
  editor.Image->setPicture(quarters(90, 50));
  emit editor.Image->doubleClicked();
  EXPECT_EQ(opened, 1);
}

TEST_F(Card, PrintsAtNaturalSizeFifteenMillimetresInAndAgainOnACleanPage) {
  TCardForm card(folder.path());
  card.setPicture(quarters(200, 120));
  card.printerIndex = static_cast<int>(platform::printers().size()) - 1;  // "PDF 文件"
  for (const char* name : {"card1.pdf", "card2.pdf"}) {
    const QString pdf = path(name);
    platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return pdf; });
    card.cPrint->click();
    ASSERT_TRUE(QFile::exists(pdf)) << name;
    const QImage page = printtest::renderPage(pdf, 1, path(name).chopped(4));
    const QRectF ink = printtest::inkBox(page);
    EXPECT_NEAR(ink.left(), 15, 0.3);
    EXPECT_NEAR(ink.top(), 15, 0.3);
    EXPECT_NEAR(ink.width(), 200 * 25.4 / 96, 0.3) << "one picture pixel to 1/96 inch";
    EXPECT_NEAR(ink.height(), 120 * 25.4 / 96, 0.3);
    // The page holds the picture once: a second print does not draw it again
    // over the first.
    const QString images = printtest::run("pdfimages", {"-list", pdf});
    EXPECT_EQ(images.count(QStringLiteral("image ")), 1) << name << images.toStdString();
  }
  EXPECT_EQ(card.document().pageCount(), 1);
}

TEST_F(Card, SavesJpegAndBitmapThatAnotherReaderReadsAndRefusesOtherNames) {
  const QImage picture = quarters(64, 48);
  TCardForm card(folder.path());
  card.setPicture(picture);
  struct Case {
    const char* name;
    const char* message;  // the text after the file name is not part of it
    enum { None, Jpeg, Bitmap } written;
  };
  const Case cases[] = {
      {"card.jpg", "咭片已储存在", Case::Jpeg},
      {"CARD2.JPG", "咭片已储存在", Case::Jpeg},
      {"card.bmp", "咭片已储存在", Case::Bitmap},
      {"card.jpeg", "咭片只可以储存为 .jpg 或 .bmp 档案.", Case::None},
      {"no such folder/card.jpg", "咭片无法储存在", Case::None},
  };
  for (const Case& c : cases) {
    const QString file = path(c.name);
    platform::FileDialogHookScope files([&](const platform::FileDialogRequest& request) {
      EXPECT_EQ(request.filters, "JPeg Image (*.jpg);;Bitmap (*.bmp)");
      EXPECT_EQ(request.defaultSuffix, "jpg");
      return file;
    });
    MessageRecorder dialogs;
    card.saveButton->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_TRUE(dialogs.messages[0].startsWith(QString::fromUtf8(c.message))) << c.name;
    if (c.written == Case::None) {
      EXPECT_FALSE(QFile::exists(file)) << c.name;
      continue;
    }
    EXPECT_EQ(dialogs.messages[0], QString::fromUtf8(c.message) + file);
    const QImage read = readWithImageMagick(file);
    ASSERT_EQ(read.size(), picture.size()) << c.name;
    if (c.written == Case::Bitmap) {
      EXPECT_EQ(largestDifference(read, picture), 0) << c.name;
    } else {
      QFile saved(file);
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      QImage ours;
      ASSERT_TRUE(platform::decodeJpeg(saved.readAll().toStdString(), ours));
      EXPECT_LE(largestDifference(read, ours), 3) << c.name << ": both readers see the same pixels";
      EXPECT_LE(largestDifference(read, picture, 8), 24) << c.name << ": within the loss of JPEG";
    }
  }
  // A saved bitmap goes back into the editor and is stored as JPEG.
  QImage loaded;
  ASSERT_EQ(loadPictureFile(path("card.bmp"), loaded), PictureFileResult::Loaded);
  EXPECT_LE(largestDifference(decodePicture(encodePicture(loaded)), picture, 8), 24);
  // Nothing half-written is left beside the files.
  EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot)
                .filter(QStringLiteral("partial")).size(), 0);
}

// A picture of the card window for a person to look at; runs only when
// BRISKO_CARD_SCREENSHOT names the PNG file to write, for example:
//   BRISKO_CARD_SCREENSHOT=/tmp/card.png xvfb-run -a env QT_QPA_PLATFORM=xcb \
//     test_envelopes --gtest_filter=Card.Screenshot
TEST_F(Card, Screenshot) {
  const QString target = qEnvironmentVariable("BRISKO_CARD_SCREENSHOT");
  if (target.isEmpty()) GTEST_SKIP() << "set BRISKO_CARD_SCREENSHOT to the PNG file to write";
  QImage businessCard(600, 360, QImage::Format_RGB32);
  businessCard.fill(qRgb(250, 248, 240));
  QPainter painter(&businessCard);
  painter.fillRect(0, 0, 600, 70, qRgb(30, 80, 150));
  painter.setPen(Qt::white);
  painter.setFont(platform::pixelFont(QStringLiteral("SimSun"), 40));
  painter.drawText(QRect(0, 10, 600, 60), Qt::AlignCenter, QString::fromUtf8("东方贸易有限公司"));
  painter.setPen(Qt::black);
  painter.setFont(platform::pixelFont(QStringLiteral("SimSun"), 30));
  painter.drawText(40, 150, QString::fromUtf8("陈大文  经理"));
  painter.drawText(40, 210, QString::fromUtf8("电话: 2345 6789"));
  painter.end();
  const db_oid customer = addCustomer(1, someone, jpegOf(businessCard));
  MessageRecorder dialogs;
  bool saved = false;
  dialogs.onWindow = [&](QDialog& dialog) {
    dialog.show();
    QCoreApplication::processEvents();
    saved = dialog.grab().save(target);
  };
  showCustomerCard(db(), {customer}, nullptr);
  EXPECT_TRUE(saved);
}

}  // namespace
