// A picture of the cheque register with 200 rows, for a person to look at.
// Runs only when BRISKO_SCREENSHOT_REGISTER names the file to write, e.g.
//   BRISKO_SCREENSHOT_REGISTER=/tmp/register.png xvfb-run -a env \
//     QT_QPA_PLATFORM=xcb test_cheques --gtest_filter=RegisterTest.Screenshot*
#include <QDateEdit>
#include <QTest>
#include <cstdlib>

#include "platform/fonts.h"
#include "platform/string_grid.h"
#include "register_fixture.h"

namespace {

TEST_F(RegisterTest, ScreenshotWithTwoHundredRows) {
  const char* target = std::getenv("BRISKO_SCREENSHOT_REGISTER");
  if (!target) GTEST_SKIP() << "set BRISKO_SCREENSHOT_REGISTER to the PNG file to write";
  platform::installFontSubstitutions();
  addSampleCheques();
  TChequeReportForm form;
  form.fromDate->setDate(firstDay());
  form.queryActionExecute();
  form.grid->selectRows({0, 1, 2, 5, 8});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(200);
  ASSERT_EQ(form.grid->rowCount(), 200);
  EXPECT_TRUE(form.grab().save(QString::fromLocal8Bit(target)));
}

}  // namespace
