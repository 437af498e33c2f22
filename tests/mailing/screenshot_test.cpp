// A picture of the e-mail window while it sends to 200 customers, for a
// person to look at. Runs only when BRISKO_SCREENSHOT names the file to
// write, for example under a real X server:
//   BRISKO_SCREENSHOT=/tmp/email.png xvfb-run -a env QT_QPA_PLATFORM=xcb \
//     test_mailing --gtest_filter=Screenshot.*
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "mail_fixture.h"
#include "platform/fonts.h"

namespace {

using Screenshot = MailDatabase;

TEST_F(Screenshot, EmailWindowDuringARunOf200) {
  const char* target = std::getenv("BRISKO_SCREENSHOT");
  if (!target) GTEST_SKIP() << "set BRISKO_SCREENSHOT to the PNG file to write";
  platform::installFontSubstitutions();
  ScriptServer server("smtp_server.py", {"--count-only"});
  ASSERT_TRUE(server.started());
  std::vector<std::string> rowIds;
  std::vector<MailCustomer> selected = addCustomers(200, rowIds);

  MailDialogs dialogs;
  int progressShown = 0;
  dialogs.formSteps.push_back([&](TEmailForm& form) {
    useServer(form, server.port());
    form.delay->setText(QStringLiteral("20"));
    form.subject->setText(QString::fromUtf8("新年优惠通知"));
    form.body->setPlainText(QString::fromUtf8(
        "本公司由一月一日起推出新年优惠, 所有货品九折.\n欢迎来电查询: 2345 6789.\n\n东方贸易有限公司"));
    form.show();
    QTimer::singleShot(2000, &form, [&form, &progressShown, target] {
      progressShown = form.progress->value();
      form.grab().save(QString::fromLocal8Bit(target));
    });
    EXPECT_TRUE(form.sendButtonClick());
  });
  EXPECT_EQ(emailCustomers(db(), selected, nullptr).sentRowIds.size(), 200u);
  EXPECT_GT(progressShown, 0);
  EXPECT_LT(progressShown, 100);
}

}  // namespace
