// Shared by the card and label tests: a fresh upgraded database in a
// temporary folder with customers added by name and address, the message
// texts recorded while a test's own code answers its window, and reading
// images back with an independent reader (ImageMagick).
#pragma once

#include <QDialog>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/modal.h"
#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"
#include "ui/yes_no_form.h"

#include <QLabel>
#include <QPushButton>

inline std::string narrow(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

class PrintDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
    ASSERT_TRUE(upgradeSchema(db()));
    ASSERT_TRUE(db().commit());
  }
  void TearDown() override {
    db().rollback();
    db().close();
  }
  static vortlDatabase& db() { return briskoDatabase(); }

 public:
  struct Address {
    const char* name;
    const char* address1;
    const char* address2;
    const char* address3;
    const char* person;
  };

 protected:
  db_oid addCustomer(int4 id, const Address& address, const std::string& card = std::string()) {
    Customer customer;
    customer.id = id;
    customer.name = narrow(address.name);
    customer.address1 = narrow(address.address1);
    customer.address2 = narrow(address.address2);
    customer.address3 = narrow(address.address3);
    customer.person = narrow(address.person);
    dbAssignBytes(customer.card, card);
    db_oid oid = db().insert(customer).getOid();
    db().commit();
    return oid;
  }

  QString path(const char* name) const { return QString::fromStdString(folder.file(name)); }

  TempFolder folder;
  WorkingDirectory cwd{folder.path()};
};

// Records every message and question and answers it with `yes`; every other
// window goes to `onWindow`.
struct MessageRecorder {
  std::vector<QString> messages;
  bool yes = true;
  std::function<void(QDialog&)> onWindow;
  platform::ModalHookScope scope{[this](QDialog& dialog) {
    if (auto* question = dynamic_cast<TYesNoForm*>(&dialog)) {
      messages.push_back(question->message->text());
      (yes || question->noButton->isHidden() ? question->yesButton : question->noButton)->click();
    } else if (onWindow) {
      onWindow(dialog);
    }
  }};
};

// The pixels of an image file as ImageMagick reads them (RGB, 8 bits).
inline QImage readWithImageMagick(const QString& file) {
  QProcess identify;
  identify.start("/usr/bin/identify", {"-format", "%w %h", file});
  identify.waitForFinished(30000);
  const QStringList size = QString::fromUtf8(identify.readAllStandardOutput()).split(' ');
  if (size.size() != 2) return {};
  QProcess convert;
  convert.start("/usr/bin/convert", {file, "-depth", "8", "rgb:-"});
  convert.waitForFinished(30000);
  const QByteArray rgb = convert.readAllStandardOutput();
  const int width = size[0].toInt(), height = size[1].toInt();
  if (rgb.size() != width * height * 3) return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uchar*>(rgb.constData()) + 3 * (y * width + x);
      image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    }
  return image;
}
