#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Hourglass.h"

// The wait pointer stands while any guard lives and is gone once the last one ends, also
// when a handler leaves by an exception.
TEST(Hourglass, StandsWhileAGuardLivesAndGoesWithTheLast) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    ui::Hourglass outer;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    try {
      ui::Hourglass inner;
      throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
