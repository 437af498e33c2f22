// The customer's picture: files through the file-dialog seam, scanning
// through the real SANE library with its test backend, storing as JPEG.
#include <QApplication>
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
  // Top-left is red, bottom-left green, top-right blue and bottom-right light grey; the halves use
  // integer division, so for 120 × 80 the split falls at x 60 and y 40.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, x < width / 2 ? (y < height / 2 ? qRgb(220, 30, 30) : qRgb(30, 200, 30))
                                         : (y < height / 2 ? qRgb(30, 30, 220) : qRgb(240, 240, 240)));
  return image;
}

// Each channel may differ by up to 23, which leaves room for the loss from JPEG encoding.
bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
         std::abs(qBlue(a) - qBlue(b)) < 24;
}

// Answers the open dialog with `path`, recording the filter asked for.
struct ChooseFile {
  QString filters;
  // The hook answers every file dialog while this object lives; the lambda keeps this, so the
  // object must stay where it was built.
  platform::FileDialogHookScope scope;
  explicit ChooseFile(const QString& path)
      : scope([this, path](const platform::FileDialogRequest& request) {
          filters = request.filters;
          return path;
        }) {}
};

// Reads the card bytes, then commits to end the read before the next command.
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
    // Opening a file offers exactly JPEG and bitmap files.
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
  // FF D8 is the JPEG start-of-image marker, so the bitmap was encoded as JPEG rather than stored
  // as read.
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
  // Point (10, 10) lies in the red quarter and (110, 70) in the grey one (x ≥ 60, y ≥ 40), so the
  // picture was neither stretched nor flipped.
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

namespace {
// A 24-bit bitmap of the given size, every pixel black; `pixels` false
// writes the header alone (a file that claims the size).
QByteArray bitmap(int width, int height, bool pixels = true) {
  // Each BMP pixel row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up
  // to 16, while 4960 gives 14880, which is already aligned.
  const quint32 row = quint32((width * 3 + 3) & ~3);
  const quint32 data = row * quint32(height);
  // 54 bytes: the 14-byte file header plus the 40-byte info header, little-endian as put writes
  // them.
  QByteArray bytes(54, '\0');
  auto put = [&](int at, quint32 value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  // Total file size, then pixel data offset, info header size, width, height, one plane, 24 bits
  // per pixel and the size of the pixel data.
  put(2, 54 + data, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, quint32(width), 4);
  put(22, quint32(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, data, 4);
  // Without pixels, the file only claims its size, so a reader must refuse it from the header
  // alone.
  if (pixels) bytes.append(QByteArray(int(data), '\0'));
  return bytes;
}

// The JPEG with its frame header claiming another size.
QByteArray claimingSize(QByteArray jpeg, int width, int height) {
  // FF C0 starts a baseline frame header: two marker bytes, two length bytes and one precision
  // byte, then height and width as big-endian 16-bit values at offsets 5 and 7.
  const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  jpeg[frame + 5] = char(height >> 8);
  jpeg[frame + 6] = char(height & 0xFF);
  jpeg[frame + 7] = char(width >> 8);
  jpeg[frame + 8] = char(width & 0xFF);
  return jpeg;
}
}  // namespace

TEST_F(Picture, OnlyJpgAndBmpEndingsAreReadAndABadFileChangesNothing) {
  QByteArray jpeg = QByteArray::fromStdString(encodePicture(quarters(64, 48)));
  ASSERT_FALSE(jpeg.isEmpty());
  // Readable pictures on which libjpeg warns: three stray bytes before the
  // end marker, a JFIF header of version 2.01.
  QByteArray stray = jpeg;
  // Inserted just before the two-byte end marker.
  stray.insert(stray.size() - 2, "\x01\x02\x03", 3);
  QByteArray jfif2 = jpeg;
  // The byte after "JFIF" and its terminating zero is the major version.
  jfif2[jfif2.indexOf("JFIF") + 5] = 2;
  const char* unreadable = "图案档案无法读取.";
  const char* tooLarge = "图案太大, 无法开启.";
  struct Case {
    const char* name;
    QByteArray bytes;
    QSize expected;  // the picture's size afterwards
    const char* message;
  } cases[] = {
      {"ok.JPG", jpeg, QSize(64, 48), nullptr},
      {"photo.jpeg", jpeg, QSize(10, 10), nullptr},  // four-character rule: not ".JPG"
      {"corrupt.jpg", "not a picture at all", QSize(10, 10), unreadable},
      {"truncated.jpg", jpeg.left(jpeg.size() / 3), QSize(10, 10), unreadable},
      {"corrupt.bmp", "BM nonsense", QSize(10, 10), unreadable},
      {"stray.jpg", stray, QSize(64, 48), nullptr},
      {"jfif2.jpg", jfif2, QSize(64, 48), nullptr},
      // An A4 page scanned at 600 dpi, over Qt's own 128 MB limit.
      {"page.bmp", bitmap(4960, 7016), QSize(4960, 7016), nullptr},
      // A few KB claiming 40000 x 40000: refused from the header.
      {"huge.jpg", claimingSize(jpeg, 40000, 40000), QSize(10, 10), tooLarge},
      {"huge.bmp", bitmap(16000, 16000, false), QSize(10, 10), tooLarge},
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
    // Every case starts from a 10 × 10 picture, so an expected 10 × 10 means the file left the
    // picture untouched.
    editor.Image->setPicture(quarters(10, 10));
    script.messages.clear();
    // A fresh ChooseFile for each case answers with that case's path.
    ChooseFile choose(path);
    editor.openPictureButton->click();
    EXPECT_EQ(editor.Image->picture().size(), c.expected);
    EXPECT_EQ(script.messages.size(), c.message ? 1u : 0u);
    if (c.message && !script.messages.empty()) EXPECT_EQ(script.messages[0], QString::fromUtf8(c.message));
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
  // 70000 pixels wide is more than a JPEG frame can hold, so the picture loads but cannot be
  // encoded.
  ASSERT_TRUE(quarters(70000, 2).save(wide, "BMP"));
  DialogScript script;
  QSize shownAgain;
  // In the first editor session the save fails; the second session is the editor shown again,
  // which records the picture and cancels.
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
  // The telephone typed in that session was not stored either, so the failed save drops the whole
  // update.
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
  // Still only the first customer.
  EXPECT_EQ(count<Customer>(), 1);
}

// SANE with only its test backend, in a private configuration folder.
class SaneTestBackend {
 public:
  // dll.conf lists the backends SANE may load, test.conf configures the test backend, and
  // SANE_CONFIG_DIR points SANE at this folder.
  explicit SaneTestBackend(const char* backends, const char* moreSettings = "") {
    std::ofstream(folder_.file("dll.conf")) << backends;
    std::ofstream(folder_.file("test.conf"))
        << "number_of_devices 1\nmode Color\nresolution 50.0\ntest-picture \"Color pattern\"\n"
        << moreSettings;
    setenv("SANE_CONFIG_DIR", folder_.path().c_str(), 1);
  }
  ~SaneTestBackend() { unsetenv("SANE_CONFIG_DIR"); }

 private:
  // The folder lives as long as the object, so the configuration stays on disk during the scan.
  TempFolder folder_;
};

// A scanner that fails says why; the picture stays, the hourglass is gone.
TEST_F(Picture, AFailedScanShowsTheScannersReason) {
  // Clears any source remembered by another test.
  forgetScanSource();
  DialogScript script;
  TCustomerForm editor(db());
  editor.Image->setPicture(quarters(10, 10));
  SaneTestBackend jammed("test\n", "read-status-code \"SANE_STATUS_JAMMED\"\n");
  std::vector<bool> hourglassAtMessage;
  // Records, for each dialog shown, whether a wait cursor is still set at that moment.
  platform::ModalHookScope watch([&](QDialog& dialog) {
    hourglassAtMessage.push_back(QApplication::overrideCursor() != nullptr);
    script.hook()(dialog);
  });
  editor.scanPictureButton->click();
  EXPECT_EQ(script.messages, std::vector<QString>{"扫描失败: Document feeder jammed"});
  // The cursor is restored before the message appears and is not set again afterwards.
  EXPECT_EQ(hourglassAtMessage, std::vector<bool>{false});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(editor.Image->picture().size(), QSize(10, 10));
}

TEST_F(Picture, ScanningTakesTheFirstSourceAndRemembersIt) {
  forgetScanSource();
  DialogScript script;
  TCustomerForm editor(db());
  {
    // An empty dll.conf loads no backend, so there is no source to scan from.
    SaneTestBackend none("");
    editor.scanPictureButton->click();
    EXPECT_TRUE(editor.Image->isEmpty());
    EXPECT_EQ(scanSource(), "") << "no source: nothing remembered, nothing said";
  }
  SaneTestBackend sane("test\n");
  // The text on the clipboard must survive, so the scan must not pass through the clipboard.
  QGuiApplication::clipboard()->setText("on the clipboard");
  editor.scanPictureButton->click();
  ASSERT_FALSE(editor.Image->isEmpty());
  // 80 mm at 50 dpi is 80 / 25.4 × 50 ≈ 157.5 pixels; the tolerance of 2 allows for rounding.
  EXPECT_NEAR(editor.Image->picture().width(), 157, 2);  // 80 mm at 50 dpi
  // The first source found is remembered.
  EXPECT_EQ(scanSource(), "test:0");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "on the clipboard");
  EXPECT_TRUE(script.messages.empty());
  EXPECT_TRUE(editor.pictureChanged());

  Customer record;
  // storePicture encodes the scanned picture into the record's card, and decoding it back must
  // give the same size.
  editor.storePicture(record);
  EXPECT_EQ(decodePicture(dbBytesToString(record.card)).size(), editor.Image->picture().size());
}

TEST_F(Picture, AMissingScannerLibraryIsNamedInTheMessage) {
  // Names a library that does not exist; it is set back right after the click, before the checks,
  // so later tests are not affected.
  platform::setScannerLibrary("libsane-missing.so.9");
  DialogScript script;
  TCustomerForm editor(db());
  editor.Image->setPicture(quarters(8, 8));
  editor.scanPictureButton->click();
  platform::setScannerLibrary("");
  EXPECT_EQ(script.messages, std::vector<QString>{"找不到libsane-missing.so.9档案."});
  EXPECT_EQ(editor.Image->picture().size(), QSize(8, 8));
  // The failed scan leaves both the picture and its changed flag as they were.
  EXPECT_FALSE(editor.pictureChanged());
}

}  // namespace
