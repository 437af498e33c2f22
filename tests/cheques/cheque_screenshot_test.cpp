// Pictures of the cheque windows and of a printed cheque, for a person to
// look at. Runs only when BRISKO_SCREENSHOT_CHEQUES names a folder, e.g.
//   BRISKO_SCREENSHOT_CHEQUES=/tmp/cheques xvfb-run -a env QT_QPA_PLATFORM=xcb \
//     test_cheques --gtest_filter=RegisterTest.ScreenshotsOfTheChequeWindows
// It writes setup.png, cheque.png, cheque.pdf and cheque-page.png there.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdlib>

#include "cheques/cheque_form.h"
#include "cheques/cheque_setup_form.h"
#include "platform/file_dialogs.h"
#include "platform/fonts.h"
#include "platform/print_test_pdf.h"
#include "platform/printers.h"
#include "register_fixture.h"

namespace {

void grabShown(QWidget& window, const QString& file) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(300);
  EXPECT_TRUE(window.grab().save(file));
  window.hide();
}

TEST_F(RegisterTest, ScreenshotsOfTheChequeWindows) {
  const char* target = std::getenv("BRISKO_SCREENSHOT_CHEQUES");
  if (!target) GTEST_SKIP() << "set BRISKO_SCREENSHOT_CHEQUES to the folder to write into";
  platform::installFontSubstitutions();
  const QDir folderOut(QString::fromLocal8Bit(target));
  ASSERT_TRUE(folderOut.mkpath(QStringLiteral(".")));
  {
    TChequeSetupForm setup(briskoDatabase());
    setup.amountWordsUpdate();
    grabShown(setup, folderOut.filePath(QStringLiteral("setup.png")));
  }
  TChequeForm form(briskoDatabase());
  form.name->setText(QString::fromUtf8("东方贸易有限公司"));
  form.amount->setText(QStringLiteral("12345.67"));
  form.description->setText(QString::fromUtf8("三月租金"));
  form.amountWordsUpdate();
  grabShown(form, folderOut.filePath(QStringLiteral("cheque.png")));
  const QString pdf = folderOut.filePath(QStringLiteral("cheque.pdf"));
  platform::FileDialogHookScope files([&](const platform::FileDialogRequest&) { return pdf; });
  form.printer->setCurrentIndex(static_cast<int>(platform::printers().size()) - 1);
  ASSERT_TRUE(form.printButtonClick());
  EXPECT_FALSE(printtest::renderPage(pdf, 1, folderOut.filePath(QStringLiteral("cheque-page"))).isNull());
}

}  // namespace
