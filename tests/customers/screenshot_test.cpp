// A picture of the customer editor showing a customer with a card, for a
// person to look at. Runs only when BRISKO_SCREENSHOT names the file to
// write, for example under a real X server:
//   BRISKO_SCREENSHOT=/tmp/editor.png xvfb-run -a env QT_QPA_PLATFORM=xcb \
//     test_customers --gtest_filter=Screenshot.*
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <cstdlib>

#include "customer_fixture.h"
#include "customers/customer_commands.h"
#include "customers/customer_picture.h"
#include "platform/fonts.h"

namespace {

using Screenshot = CustomerDatabase;

// Draws a 600 by 360 picture: a pale ground, a blue band across the top 70 pixels with the company
// name in white, three lines in black and a red circle on the right.
QImage businessCard() {
  QImage card(600, 360, QImage::Format_RGB32);
  card.fill(qRgb(250, 248, 240));
  QPainter painter(&card);
  painter.fillRect(0, 0, 600, 70, qRgb(30, 80, 150));
  painter.setPen(Qt::white);
  painter.setFont(platform::pixelFont(QStringLiteral("SimSun"), 40));
  painter.drawText(QRect(0, 10, 600, 60), Qt::AlignCenter, QString::fromUtf8("东方贸易有限公司"));
  painter.setPen(Qt::black);
  painter.setFont(platform::pixelFont(QStringLiteral("SimSun"), 30));
  painter.drawText(40, 150, QString::fromUtf8("陈大文  经理"));
  painter.drawText(40, 210, QString::fromUtf8("电话: 2345 6789"));
  painter.drawText(40, 260, "chan@eastern.example.com");
  painter.setBrush(QColor(200, 40, 40));
  painter.drawEllipse(450, 120, 110, 110);
  return card;
}

TEST_F(Screenshot, CustomerEditorWithPicture) {
  const char* target = std::getenv("BRISKO_SCREENSHOT");
  // Without BRISKO_SCREENSHOT the test is skipped, so ordinary runs write no file.
  if (!target) GTEST_SKIP() << "set BRISKO_SCREENSHOT to the PNG file to write";
  // Installed before businessCard() and the editor draw any text, so both use the substituted
  // fonts.
  platform::installFontSubstitutions();

  Customer customer;
  customer.id = 1024;
  customer.name = narrow("东方贸易有限公司");
  customer.address1 = narrow("香港九龙弥敦道 188 号");
  customer.address2 = narrow("东方大厦 12 楼");
  customer.address3 = narrow("A 室");
  customer.person = narrow("陈大文");
  customer.telephone = "2345 6789";
  customer.mobile = "9123 4567";
  customer.fax = "2345 6790";
  customer.email = "chan@eastern.example.com";
  customer.website = "www.eastern.example.com";
  customer.remark = narrow("每月初送货.\n付款期 30 天.");
  customer.mark = 1280.5;
  customer.birthMonth = 3;
  customer.birthDay = 18;
  customer.emailSent = true;
  dbCursor<Category> categories(dbCursorViewOnly, &db());
  categories.select();
  customer.category = categories.currentId();
  dbCursor<CustomerType> types(dbCursorViewOnly, &db());
  types.select();
  customer.type = types.currentId();
  dbAssignBytes(customer.card, encodePicture(businessCard()));
  dbReference<Customer> ref = db().insert(customer);
  // The row is committed before updateCustomer opens the editor on it.
  db().commit();

  DialogScript script;
  bool saved = false;
  script.editorSteps.push_back([&](TCustomerForm& editor) {
    editor.show();
    // Processing pending events lets the shown editor lay out and paint before grab() takes the
    // picture.
    QCoreApplication::processEvents();
    saved = editor.grab().save(QString::fromLocal8Bit(target));
    // The editor is left by its cancel action once the picture is saved.
    editor.cancelAction->trigger();
  });
  // updateCustomer opens the editor on this one row, where the scripted step above runs.
  updateCustomer(db(), {ref.getOid()}, nullptr);
  // saved is true only if grab() produced a PNG that was written to the target path.
  EXPECT_TRUE(saved);
}

}  // namespace
