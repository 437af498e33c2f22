#include "platform/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

// The program's face names must end on installed faces that hold Chinese
// glyphs, or its windows show boxes.
TEST(Fonts, ProgramFaceNamesResolveToInstalledChineseFaces) {
  platform::installFontSubstitutions();
  struct Case { const char* face; const char* family; } cases[] = {
      {"SimSun", "AR PL UMing CN"},
      {"细明体", "AR PL UMing TW"},
      {"MingLiU", "AR PL UMing TW"},
  };
  for (const auto& c : cases) {
    const QFont font = platform::pixelFont(QString::fromUtf8(c.face), 16);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), c.family) << c.face;
    EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x5BA2))) << c.face;  // 客
  }
  const QFont tahoma = platform::pixelFont(QStringLiteral("Tahoma"), 16);
  EXPECT_FALSE(QFontInfo(tahoma).family().isEmpty());
  EXPECT_TRUE(QFontMetrics(tahoma).inFont(QChar(0x5BA2)));
  EXPECT_TRUE(platform::substituteFamilies(QStringLiteral("Arial")).isEmpty());
}

// The lists' font is a real Tahoma (fonts-wine) at 8 point, whose widths
// the default columns were drawn for: a phone number and a five-digit
// number fit their columns (80 and 50 pixels) with room for the margins.
TEST(Fonts, TahomaKeepsTheWidthsTheListColumnsWereDrawnFor) {
  platform::installFontSubstitutions();
  const QFont tahoma = platform::pixelFont(QStringLiteral("Tahoma"), 11);
  EXPECT_EQ(QFontInfo(tahoma).family(), QStringLiteral("Tahoma"));
  const QFontMetrics metrics(tahoma);
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("020-38881234")), 80 - 8);
  EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("99999")), 50 - 8);
}
