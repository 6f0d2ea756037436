#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Form.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ui::UseDesignFont();  // as the program: the windows are measured with its font
  // No test depends on the wall clock or on the machine's speed.
  clk::UseVirtualTime(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
