// The cheque windows as placed by hand: no control cut off by its group,
// none over a label's text, no label narrower than its text. With
// BRISKO_WINDOW_PICTURES naming a folder, each window is also written there
// as a PNG for a person to look at.
#include <QDir>

#include "cheques/cheque_form.h"
#include "cheques/cheque_record_form.h"
#include "cheques/cheque_report_form.h"
#include "cheques/cheque_setup_form.h"
#include "platform/fonts.h"
#include "register_fixture.h"
#include "support/control_layout.h"

namespace {

void expectWhole(QWidget& window, const char* picture) {
  SCOPED_TRACE(picture);
  EXPECT_EQ(clippedControls(window).join(QLatin1Char('\n')).toStdString(), "");
  const QString folder = qEnvironmentVariable("BRISKO_WINDOW_PICTURES");
  if (!folder.isEmpty()) EXPECT_TRUE(grabWindow(window, QDir(folder).filePath(QString::fromUtf8(picture))));
}

TEST_F(RegisterTest, ChequeWindowsShowEveryControlWhole) {
  platform::installFontSubstitutions();
  {
    TChequeSetupForm setup(briskoDatabase());
    expectWhole(setup, "cheque-setup.png");
  }
  TChequeForm cheque(briskoDatabase());
  expectWhole(cheque, "cheque.png");
  TChequeReportForm report;
  expectWhole(report, "cheque-report.png");
  TChequeRecordForm record;
  expectWhole(record, "cheque-record.png");
}

}  // namespace
