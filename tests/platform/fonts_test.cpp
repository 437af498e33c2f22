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
  EXPECT_TRUE(platform::substituteFamilies(QStringLiteral("Arial")).isEmpty());
}
