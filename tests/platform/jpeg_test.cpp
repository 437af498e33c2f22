/*
 * Tests platform::encodeJpeg and platform::decodeJpeg as a pair. A generated gradient picture is
 * encoded, checked at the byte level for its start marker and a baseline frame, then decoded and
 * compared at one pixel within a tolerance for JPEG loss. The decoder is fed empty, foreign,
 * truncated and bit-flipped data, and each time it must return false with a non-empty error and
 * leave the image null. Encoding a null image must also fail. Transparent and 8-bit grey inputs
 * must encode too: transparency must come back white, and grey values must survive.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/jpeg.h"

namespace {
// Each pixel's colour follows from its place (red = 4x, green = 5y, blue fixed at 200), so any
// decoded pixel has a known expected value; the largest are 63*4 = 252 and 47*5 = 235, both within
// 0–255.
QImage testPicture() {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, 200));
  }
  return image;
}
}  // namespace

TEST(Jpeg, RoundTripKeepsSizeAndColoursWithinJpegLoss) {
  std::string bytes, error;
  ASSERT_TRUE(platform::encodeJpeg(testPicture(), bytes, &error)) << error;
  ASSERT_GT(bytes.size(), 4u);
  // 0xFF 0xD8 is the JPEG start-of-image marker, so the output must begin as a JPEG stream.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  // A baseline frame (SOF0), not a progressive one.
  EXPECT_NE(bytes.find("\xFF\xC0"), std::string::npos);
  EXPECT_EQ(bytes.find("\xFF\xC2"), std::string::npos);

  QImage decoded;
  ASSERT_TRUE(platform::decodeJpeg(bytes, decoded, &error)) << error;
  ASSERT_EQ(decoded.size(), QSize(64, 48));
  QColor pixel = decoded.pixelColor(40, 30);
  // Pixel (40, 30) was drawn as red 40*4 = 160, green 30*5 = 150 and blue 200; the slack of 8
  // levels absorbs the lossy compression.
  EXPECT_NEAR(pixel.red(), 160, 8);
  EXPECT_NEAR(pixel.green(), 150, 8);
  EXPECT_NEAR(pixel.blue(), 200, 8);
}

TEST(Jpeg, DamagedDataIsAnErrorNotACrash) {
  std::string bytes;
  ASSERT_TRUE(platform::encodeJpeg(testPicture(), bytes));
  std::string flipped = bytes;
  // Every 7th byte from the middle onward is bit-inverted, and the last two bytes are left as the
  // encoder wrote them, so the stream keeps its ending but its scan data is corrupted.
  for (std::size_t i = bytes.size() / 2; i < bytes.size() - 2; i += 7) flipped[i] = static_cast<char>(~flipped[i]);
  const std::string inputs[] = {
      "",
      "not a picture at all",
      bytes.substr(0, 2),
      bytes.substr(0, bytes.size() / 2),   // truncated in the scan
      bytes.substr(0, 200),                // truncated in the headers
      flipped,
  };
  for (const std::string& input : inputs) {
    QImage image;
    std::string error;
    // The input size is printed on failure because the inputs are binary and cannot be shown as
    // text.
    EXPECT_FALSE(platform::decodeJpeg(input, image, &error)) << input.size();
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.isNull());
  }
  std::string out;
  EXPECT_FALSE(platform::encodeJpeg(QImage(), out));
}

TEST(Jpeg, TransparentAndGreyPicturesEncode) {
  QImage transparent(8, 8, QImage::Format_ARGB32);
  transparent.fill(Qt::transparent);
  std::string bytes;
  ASSERT_TRUE(platform::encodeJpeg(transparent, bytes));
  QImage decoded;
  ASSERT_TRUE(platform::decodeJpeg(bytes, decoded));
  // A lightness above 245 out of 255 means the fully transparent pixels were flattened onto white,
  // not black.
  EXPECT_GT(decoded.pixelColor(4, 4).lightness(), 245) << "transparency becomes white";

  QImage grey(16, 16, QImage::Format_Grayscale8);
  grey.fill(100);
  ASSERT_TRUE(platform::encodeJpeg(grey, bytes));
  ASSERT_TRUE(platform::decodeJpeg(bytes, decoded));
  // A grey of 100 should decode with red near 100, since R, G and B are equal in a grey pixel.
  EXPECT_NEAR(decoded.pixelColor(8, 8).red(), 100, 4);
}
