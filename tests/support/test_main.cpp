// Entry point of every test executable: a QApplication on the offscreen
// platform (windows are real, nothing is drawn on a screen), speaking Chinese
// as the program does, then GoogleTest, on the engine BRISKO_TEST_ENGINE
// names (support/test_engine.h).
#include <QApplication>
#include <gtest/gtest.h>

#include "support/test_engine.h"
#include "ui/chinese_language.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                 : qgetenv("QT_QPA_PLATFORM"));
  // No test may reach the desktop keyring of whoever runs it: a test that
  // needs one starts its own in a private session bus. (An address that
  // leads nowhere, so the bus socket in XDG_RUNTIME_DIR is not used either.)
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brisko-tests-have-no-session-bus");
  QApplication app(argc, argv);
  ui::installChineseLanguage();
  ::testing::InitGoogleTest(&argc, argv);
  if (!installTestEngine()) return 1;
  return RUN_ALL_TESTS();
}
