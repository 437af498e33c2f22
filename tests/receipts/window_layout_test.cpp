// The receipt window as placed by hand: no control cut off by its group,
// none over a label's text, no label narrower than its text. With
// BRISKO_WINDOW_PICTURES naming a folder it is also written there as a PNG.
#include <QDir>

#include "layouts/layout_fixture.h"
#include "platform/fonts.h"
#include "receipts/receipt_form.h"
#include "support/control_layout.h"

namespace {

using ReceiptWindowTest = LayoutDatabase;

TEST_F(ReceiptWindowTest, ShowsEveryControlWhole) {
  platform::installFontSubstitutions();
  TReceiptForm form(db());
  EXPECT_EQ(clippedControls(form).join(QLatin1Char('\n')).toStdString(), "");
  const QString folder = qEnvironmentVariable("BRISKO_WINDOW_PICTURES");
  if (!folder.isEmpty()) EXPECT_TRUE(grabWindow(form, QDir(folder).filePath(QStringLiteral("receipt.png"))));
}

}  // namespace
