// The envelope, label and card windows as placed by hand: no control cut
// off by its group, none over a label's text, no label narrower than its
// text. With BRISKO_WINDOW_PICTURES naming a folder each window is also
// written there as a PNG for a person to look at.
#include <QDir>

#include "envelopes/card_form.h"
#include "envelopes/envelope_form.h"
#include "envelopes/label_setup_form.h"
#include "layouts/layout_fixture.h"
#include "platform/fonts.h"
#include "support/control_layout.h"

namespace {

using EnvelopeWindowTest = LayoutDatabase;

void expectWhole(QWidget& window, const char* picture) {
  SCOPED_TRACE(picture);
  EXPECT_EQ(clippedControls(window).join(QLatin1Char('\n')).toStdString(), "");
  const QString folder = qEnvironmentVariable("BRISKO_WINDOW_PICTURES");
  if (!folder.isEmpty()) EXPECT_TRUE(grabWindow(window, QDir(folder).filePath(QString::fromUtf8(picture))));
}

TEST_F(EnvelopeWindowTest, ShowEveryControlWhole) {
  platform::installFontSubstitutions();
  TEnvelopeForm envelope(db());
  expectWhole(envelope, "envelope.png");
  TLabelSetupForm labels(db());
  expectWhole(labels, "labels.png");
  TCardForm card(folder.path());
  expectWhole(card, "card.png");
}

}  // namespace
