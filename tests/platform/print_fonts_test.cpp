// Stored fonts (60-byte LOGFONTA) and colours (Windows colour values).
#include "platform/colorref.h"
#include "platform/logfont.h"
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace platform;

// The hand-built bytes are decoded, turned into a QFont, and encoded again, and each step is
// checked.
TEST(PrintFonts, HandWrittenLogFontDecodesToFacePixelHeightAndWeight) {
  // lfHeight -16, lfWeight 700, italic, GB2312 charset, face "宋体".
  std::vector<std::uint8_t> bytes(60, 0);
  const std::uint8_t head[] = {0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0xBC, 0x02, 0, 0, 1, 0, 0, 134, 3, 2, 1, 2};
  std::copy(std::begin(head), std::end(head), bytes.begin());
  const std::string face = "\xCB\xCE\xCC\xE5";  // 宋体 in GBK
  // The face name starts right after the 28 head bytes; the zero-filled rest of the 60 bytes ends
  // the name.
  std::copy(face.begin(), face.end(), bytes.begin() + 28);

  LogFont logFont;
  ASSERT_TRUE(decodeLogFont(bytes.data(), bytes.size(), logFont));
  EXPECT_EQ(logFont.height, -16);
  EXPECT_EQ(logFont.weight, 700);
  EXPECT_EQ(logFont.charSet, 134);
  EXPECT_EQ(logFont.faceName, face);

  QFont font = fontFromBytes(bytes, QFont());
  EXPECT_EQ(font.family(), QString::fromUtf8("宋体"));
  // The stored height of -16 comes back as a pixel size of 16.
  EXPECT_EQ(font.pixelSize(), 16);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_TRUE(font.italic());
  EXPECT_FALSE(font.underline());

  // Encoding the decoded structure gives the same bytes back.
  LogFontBytes again = encodeLogFont(logFont);
  // All 60 encoded bytes, including the zero padding after the name, must match the hand-built
  // array.
  EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin()));
}

TEST(PrintFonts, FontsSurviveEncodeThenDecode) {
  // The fallback differs from every case, so a decode that fell back would fail the family and
  // size checks.
  QFont fallback("DejaVu Sans", 9);
  struct Case { const char* family; int pixels; QFont::Weight weight; bool italic, underline, strikeOut; };
  const Case cases[] = {
      {"DejaVu Sans", 13, QFont::Normal, false, false, false},
      {"细明体", 24, QFont::Bold, true, true, true},
      {"AR PL UMing CN", 1, QFont::Light, false, true, false},
  };
  for (const Case& c : cases) {
    QFont font(QString::fromUtf8(c.family));
    font.setPixelSize(c.pixels);
    font.setWeight(c.weight);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    font.setStrikeOut(c.strikeOut);
    std::vector<std::uint8_t> bytes = fontToBytes(font);
    // Each encoded font must be exactly 60 bytes, the only size fontFromBytes accepts, as the next
    // test shows.
    ASSERT_EQ(bytes.size(), 60u);
    QFont back = fontFromBytes(bytes, fallback);
    EXPECT_EQ(back.family(), font.family()) << c.family;
    EXPECT_EQ(back.pixelSize(), c.pixels) << c.family;
    EXPECT_EQ(back.weight(), c.weight) << c.family;
    EXPECT_EQ(back.italic(), c.italic) << c.family;
    EXPECT_EQ(back.underline(), c.underline) << c.family;
    EXPECT_EQ(back.strikeOut(), c.strikeOut) << c.family;
  }
  // A font in points is stored as pixels at 96 to the inch: 12 pt is 16 px.
  EXPECT_EQ(logFontFromFont(QFont("DejaVu Sans", 12)).height, -16);
}

TEST(PrintFonts, ArraysOfTheWrongSizeGiveTheDefaultFont) {
  QFont fallback("DejaVu Serif");
  fallback.setPixelSize(21);
  // Sizes just below and above 60, and double it, are rejected along with an empty array.
  for (size_t size : {0, 1, 59, 61, 120}) {
    std::vector<std::uint8_t> bytes(size, 0x41);
    QFont font = fontFromBytes(bytes, fallback);
    EXPECT_EQ(font, fallback) << size;
  }
}

TEST(PrintFonts, LongFaceNamesAreCutAtACharacterBoundary) {
  QFont font(QString(40, QChar(0x5B8B)));  // forty 宋, two bytes each
  LogFont logFont = logFontFromFont(font);
  // Forty two-byte characters make 80 bytes; the name is cut to 30 bytes, an even count, so no
  // character is split.
  EXPECT_EQ(logFont.faceName.size(), 30u);
  LogFontBytes bytes = encodeLogFont(logFont);
  // The last of the 60 bytes stays zero, so even the longest name is terminated.
  EXPECT_EQ(bytes[59], 0);
}

TEST(PrintFonts, ColourValues) {
  struct Case { std::int32_t value; QColor color; };
  const Case cases[] = {
      {0x000000FF, QColor(255, 0, 0)},            // 0x00BBGGRR: red in the low byte
      {0x00FF0000, QColor(0, 0, 255)},
      {0x00808080, QColor(128, 128, 128)},
      {systemColor(8), QColor(0, 0, 0)},           // window text
      {systemColor(15), QColor(240, 240, 240)},    // button face
      {systemColor(5), QColor(255, 255, 255)},     // window
      {systemColor(200), QColor(0, 0, 0)},         // unknown index
      {colorDefault, QColor(0, 0, 0)},
  };
  // std::hex prints a failing value in the same hex form as the table.
  for (const Case& c : cases) EXPECT_EQ(colorFromColorRef(c.value), c.color) << std::hex << c.value;
  // colorNone maps to a fully transparent colour instead of any RGB value.
  EXPECT_EQ(colorFromColorRef(colorNone).alpha(), 0);
  for (QColor color : {QColor(1, 2, 3), QColor(255, 0, 128), QColor(0, 0, 0)}) {
    // Opaque colours survive a conversion to a colour value and back.
    EXPECT_EQ(colorFromColorRef(colorRefFromColor(color)), color);
  }
  EXPECT_EQ(colorRefFromColor(QColor(0x12, 0x34, 0x56)), 0x00563412);
  // A transparent colour maps back to colorNone, the reverse of the check above.
  EXPECT_EQ(colorRefFromColor(QColor(Qt::transparent)), colorNone);
}
