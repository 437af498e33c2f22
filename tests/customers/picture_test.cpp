// The customer's picture: files through the file-dialog seam, scanning
// through the real SANE library with its test backend, storing as JPEG.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cstdlib>
#include <fstream>

#include "customer_fixture.h"
#include "customers/customer_commands.h"
#include "customers/customer_picture.h"
#include "platform/file_dialogs.h"
#include "platform/scanner.h"

namespace {

using Picture = CustomerDatabase;

// Four coloured quarters, so a stretched or swapped picture shows.
QImage quarters(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, x < width / 2 ? (y < height / 2 ? qRgb(220, 30, 30) : qRgb(30, 200, 30))
                                         : (y < height / 2 ? qRgb(30, 30, 220) : qRgb(240, 240, 240)));
  return image;
}

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
         std::abs(qBlue(a) - qBlue(b)) < 24;
}

// Answers the open dialog with `path`, recording the filter asked for.
struct ChooseFile {
  QString filters;
  platform::FileDialogHookScope scope;
  explicit ChooseFile(const QString& path)
      : scope([this, path](const platform::FileDialogRequest& request) {
          filters = request.filters;
          return path;
        }) {}
};

std::string cardOf(vortlDatabase& db, dbReference<Customer> ref) {
  dbCursor<Customer> cursor(dbCursorViewOnly, &db);
  std::string bytes = dbBytesToString(cursor.at(ref)->card);
  db.commit();
  return bytes;
}

TEST_F(Picture, ABitmapIsStoredAsJpegAndShownAgainAtTheSameSize) {
  QString bmp = QString::fromStdString(folder.file("card.bmp"));
  ASSERT_TRUE(quarters(120, 80).save(bmp, "BMP"));
  DialogScript script;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    ChooseFile choose(bmp);
    editor.openPictureButton->click();
    EXPECT_EQ(choose.filters, "JPeg Image (*.jpg);;Bitmap (*.bmp)");
    EXPECT_EQ(editor.Image->picture().size(), QSize(120, 80));
    editor.cName->setText("Pictured");
    editor.saveAction->trigger();
  });
  insertCustomer(db(), 0, nullptr);
  std::vector<Customer> rows = customers();
  ASSERT_EQ(rows.size(), 1u);
  std::string card = dbBytesToString(rows[0].card);
  ASSERT_GT(card.size(), 4u);
  EXPECT_EQ(card.substr(0, 2), "\xFF\xD8");

  // Shown again by the update command; saving without touching the
  // picture keeps the stored bytes as they are.
  dbCursor<Customer> cursor(dbCursorViewOnly, &db());
  cursor.select();
  dbReference<Customer> ref = cursor.currentId();
  db().commit();
  QImage shown;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    shown = editor.Image->picture();
    editor.cTelephone->setText("123");
    editor.saveAction->trigger();
  });
  updateCustomer(db(), {ref.getOid()}, nullptr);
  ASSERT_EQ(shown.size(), QSize(120, 80));
  EXPECT_TRUE(near(shown.pixel(10, 10), qRgb(220, 30, 30)));
  EXPECT_TRUE(near(shown.pixel(110, 70), qRgb(240, 240, 240)));
  EXPECT_EQ(cardOf(db(), ref), card) << "an unchanged picture is not encoded again";

  // Deleting the picture and saving leaves no bytes.
  script.editorSteps.push_back([](TCustomerForm& editor) {
    editor.deletePictureButton->click();
    EXPECT_TRUE(editor.Image->isEmpty());
    editor.saveAction->trigger();
  });
  updateCustomer(db(), {ref.getOid()}, nullptr);
  EXPECT_EQ(cardOf(db(), ref), "");
}

TEST_F(Picture, OnlyJpgAndBmpEndingsAreReadAndABadFileChangesNothing) {
  QByteArray jpeg = QByteArray::fromStdString(encodePicture(quarters(64, 48)));
  ASSERT_FALSE(jpeg.isEmpty());
  struct Case {
    const char* name;
    QByteArray bytes;
    QSize expected;  // the picture's size afterwards
    bool message;
  } cases[] = {
      {"ok.JPG", jpeg, QSize(64, 48), false},
      {"photo.jpeg", jpeg, QSize(10, 10), false},  // four-character rule: not ".JPG"
      {"corrupt.jpg", "not a picture at all", QSize(10, 10), true},
      {"truncated.jpg", jpeg.left(jpeg.size() / 3), QSize(10, 10), true},
      {"corrupt.bmp", "BM nonsense", QSize(10, 10), true},
  };
  DialogScript script;
  TCustomerForm editor(db());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString path = QString::fromStdString(folder.file(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    editor.Image->setPicture(quarters(10, 10));
    script.messages.clear();
    ChooseFile choose(path);
    editor.openPictureButton->click();
    EXPECT_EQ(editor.Image->picture().size(), c.expected);
    EXPECT_EQ(script.messages.size(), c.message ? 1u : 0u);
    if (c.message) EXPECT_EQ(script.messages[0], QString::fromUtf8("图案档案无法读取."));
  }
  // A cancelled dialog changes nothing either.
  ChooseFile cancel{QString()};
  editor.openPictureButton->click();
  EXPECT_EQ(editor.Image->picture().size(), QSize(10, 10));
}

TEST_F(Picture, APictureTooLargeForJpegIsRefusedAndTheStoredOneKept) {
  auto ref = addCustomer(1, "Card");
  std::string card = encodePicture(quarters(40, 30));
  {
    dbCursor<Customer> cursor(dbCursorForUpdate, &db());
    dbAssignBytes(cursor.at(ref)->card, card);
    cursor.update();
    db().commit();
  }
  // Wider than the 65500 pixels a JPEG can hold.
  QString wide = QString::fromStdString(folder.file("wide.bmp"));
  ASSERT_TRUE(quarters(70000, 2).save(wide, "BMP"));
  DialogScript script;
  QSize shownAgain;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    ChooseFile choose(wide);
    editor.openPictureButton->click();
    ASSERT_EQ(editor.Image->picture().width(), 70000);
    editor.cTelephone->setText("999");
    editor.saveAction->trigger();
  });
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    shownAgain = editor.Image->picture().size();
    editor.cancelAction->trigger();
  });
  updateCustomer(db(), {ref.getOid()}, nullptr);
  EXPECT_EQ(script.messages, std::vector<QString>{QString::fromUtf8("图案无法储存.")});
  EXPECT_EQ(shownAgain, QSize(70000, 2)) << "the editor comes back with the picture";
  EXPECT_TRUE(cardOf(db(), ref) == card) << "the stored picture is not dropped";
  EXPECT_EQ(customers()[0].telephone, "");

  // Inserting such a picture stores nothing either.
  DialogScript again;
  again.editorSteps.push_back([&](TCustomerForm& editor) {
    ChooseFile choose(wide);
    editor.openPictureButton->click();
    editor.saveAction->trigger();
  });
  insertCustomer(db(), 0, nullptr);
  EXPECT_EQ(again.messages, std::vector<QString>{QString::fromUtf8("图案无法储存.")});
  EXPECT_EQ(count<Customer>(), 1);
}

// SANE with only its test backend, in a private configuration folder.
class SaneTestBackend {
 public:
  explicit SaneTestBackend(const char* backends) {
    std::ofstream(folder_.file("dll.conf")) << backends;
    std::ofstream(folder_.file("test.conf"))
        << "number_of_devices 1\nmode Color\nresolution 50.0\ntest-picture \"Color pattern\"\n";
    setenv("SANE_CONFIG_DIR", folder_.path().c_str(), 1);
  }
  ~SaneTestBackend() { unsetenv("SANE_CONFIG_DIR"); }

 private:
  TempFolder folder_;
};

TEST_F(Picture, ScanningTakesTheFirstSourceAndRemembersIt) {
  forgetScanSource();
  DialogScript script;
  TCustomerForm editor(db());
  {
    SaneTestBackend none("");
    editor.scanPictureButton->click();
    EXPECT_TRUE(editor.Image->isEmpty());
    EXPECT_EQ(scanSource(), "") << "no source: nothing remembered, nothing said";
  }
  SaneTestBackend sane("test\n");
  QGuiApplication::clipboard()->setText("on the clipboard");
  editor.scanPictureButton->click();
  ASSERT_FALSE(editor.Image->isEmpty());
  EXPECT_NEAR(editor.Image->picture().width(), 157, 2);  // 80 mm at 50 dpi
  EXPECT_EQ(scanSource(), "test:0");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "on the clipboard");
  EXPECT_TRUE(script.messages.empty());
  EXPECT_TRUE(editor.pictureChanged());

  Customer record;
  editor.storePicture(record);
  EXPECT_EQ(decodePicture(dbBytesToString(record.card)).size(), editor.Image->picture().size());
}

TEST_F(Picture, AMissingScannerLibraryIsNamedInTheMessage) {
  platform::setScannerLibrary("libsane-missing.so.9");
  DialogScript script;
  TCustomerForm editor(db());
  editor.Image->setPicture(quarters(8, 8));
  editor.scanPictureButton->click();
  platform::setScannerLibrary("");
  EXPECT_EQ(script.messages, std::vector<QString>{"找不到libsane-missing.so.9档案."});
  EXPECT_EQ(editor.Image->picture().size(), QSize(8, 8));
  EXPECT_FALSE(editor.pictureChanged());
}

}  // namespace
