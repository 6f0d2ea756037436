#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Form.h"

int main(int argc, char** argv) {
  // The windows were laid out for a screen of at least 1024 x 768; the offscreen platform's
  // own screen is smaller.
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    platform = "offscreen:configfile=" OSTREL_TEST_SOURCE_FOLDER "/tests/support/screen.json";
  qputenv("QT_QPA_PLATFORM", platform);
  QApplication app(argc, argv);
  ui::UseDesignFont();  // as the program: the windows are measured with its font
  // No test depends on the wall clock or on the machine's speed.
  clk::UseVirtualTime(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
