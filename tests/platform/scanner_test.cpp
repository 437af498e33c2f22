// Scanning through the real SANE library with its own "test" backend, in a
// private configuration folder that enables nothing else.
#include "platform/scanner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

// Points SANE at a folder whose dll.conf lists only the test backend, with
// the given test.conf lines; restores the environment afterwards.
class SaneTestBackend {
 public:
  // Both config files are written before SANE_CONFIG_DIR points at the folder. folder_ is declared
  // first, so it exists before the body runs. The previous value, or its absence, is saved first
  // so the destructor can put it back.
  explicit SaneTestBackend(const std::string& testConf) {
    std::ofstream(folder_.file("dll.conf")) << "test\n";
    std::ofstream(folder_.file("test.conf")) << testConf;
    const char* old = std::getenv("SANE_CONFIG_DIR");
    had_ = old != nullptr;
    if (had_) previous_ = old;
    setenv("SANE_CONFIG_DIR", folder_.path().c_str(), 1);
  }
  // Restores the saved value or removes the variable. folder_ is destroyed after this body, so the
  // variable never outlives the folder it names.
  ~SaneTestBackend() {
    if (had_) setenv("SANE_CONFIG_DIR", previous_.c_str(), 1);
    else unsetenv("SANE_CONFIG_DIR");
  }

 private:
  TempFolder folder_;
  // had_ tells a variable that was unset apart from one that was set to an empty string.
  bool had_ = false;
  std::string previous_;
};

// Configures two test devices scanning 8-bit colour at 50 dpi over an area from (0,0) to (80,100).
// Index 2 is therefore past the end.
const char* const colourConf =
    "number_of_devices 2\nmode Color\ndepth 8\nresolution 50.0\n"
    "test-picture \"Color pattern\"\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";

// Samples every fourth pixel in each direction, one pixel in sixteen, and counts the distinct RGB
// values. A colour pattern should give more than four.
int colourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  return colours.size();
}

TEST(Scanner, ScansOneColourImageFromTheFirstTestSource) {
  SaneTestBackend backend(colourConf);
  platform::Scanner scanner;
  ASSERT_TRUE(scanner.open()) << scanner.error();
  std::string source = scanner.sourceName(0);
  EXPECT_EQ(source, "test:0");
  EXPECT_EQ(scanner.sourceName(2), "");

  // The expected sizes come from mm / 25.4 × 50. 80 mm gives about 157.5 pixels and 100 mm about
  // 196.9, hence 157 and 196 with a tolerance of 2.
  QImage image = scanner.acquire(source);
  ASSERT_FALSE(image.isNull()) << scanner.error();
  // 80 x 100 mm at 50 dpi.
  EXPECT_NEAR(image.width(), 157, 2);
  EXPECT_NEAR(image.height(), 196, 2);
  EXPECT_GT(colourCount(image), 4);
}

// Each case uses a single device: 16-bit grey, 1-bit grey, and colour delivered in three passes.
// Every result must be a non-null image over 100 pixels on each side. Grey results must contain
// pure black and pure white and no coloured pixel; the three-pass colour result must contain at
// least one.
TEST(Scanner, ReadsGreyOneBitAndThreePassFrames) {
  struct Case {
    const char* conf;
    bool expectColour;
  } cases[] = {
      {"mode Gray\ndepth 16\ntest-picture \"Grid\"\n", false},
      {"mode Gray\ndepth 1\ntest-picture \"Grid\"\n", false},
      {"mode Color\ndepth 8\nthree-pass true\ntest-picture \"Color pattern\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf);
    // The backend is built inside the loop, so each scanner opens a folder holding only that
    // case's settings, and the environment is restored at the end of each pass.
    SaneTestBackend backend(std::string("number_of_devices 1\nresolution 50.0\n") + c.conf);
    platform::Scanner scanner;
    ASSERT_TRUE(scanner.open());
    QImage image = scanner.acquire(scanner.sourceName(0));
    ASSERT_FALSE(image.isNull()) << scanner.error();
    EXPECT_GT(image.width(), 100);
    EXPECT_GT(image.height(), 100);
    bool black = false, white = false, coloured = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        QRgb p = image.pixel(x, y);
        black |= p == qRgb(0, 0, 0);
        white |= p == qRgb(255, 255, 255);
        // A pixel counts as coloured as soon as its three channels are not all equal.
        coloured |= qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
      }
    if (c.expectColour) {
      EXPECT_TRUE(coloured);
    } else {
      EXPECT_TRUE(black && white) << "a grid has black and white";
      EXPECT_FALSE(coloured);
    }
  }
}

// With two devices configured, "test:9" names none. acquire returns a null image and leaves a
// non-empty error text.
TEST(Scanner, UnknownSourceFailsWithAReason) {
  SaneTestBackend backend(colourConf);
  platform::Scanner scanner;
  ASSERT_TRUE(scanner.open());
  EXPECT_TRUE(scanner.acquire("test:9").isNull());
  EXPECT_FALSE(scanner.error().empty());
}

// A library that cannot be loaded makes open return false, and the error text names the library.
// Setting an empty name brings back "libsane.so.1", so later tests do not inherit the missing
// library.
TEST(Scanner, MissingLibraryIsReportedNotFatal) {
  platform::setScannerLibrary("libsane-missing.so.9");
  platform::Scanner scanner;
  EXPECT_FALSE(scanner.open());
  EXPECT_NE(scanner.error().find("libsane-missing.so.9"), std::string::npos);
  EXPECT_EQ(platform::scannerLibrary(), "libsane-missing.so.9");
  platform::setScannerLibrary("");
  EXPECT_EQ(platform::scannerLibrary(), "libsane.so.1");
}

// The clipboard text set before scanning must be the same after a successful acquire.
TEST(Scanner, LeavesTheClipboardAlone) {
  QGuiApplication::clipboard()->setText("kept");
  SaneTestBackend backend(colourConf);
  platform::Scanner scanner;
  ASSERT_TRUE(scanner.open());
  ASSERT_FALSE(scanner.acquire(scanner.sourceName(0)).isNull());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

}  // namespace
