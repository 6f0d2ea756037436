#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Form.h"
#include "support/MachineStandIns.h"

namespace {

// Tells the stand-ins which test runs, and fails the program when a test without the
// fixture's own check started one, or left the real clock on for the tests after it.
class StandInWatch : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& info) override {
    machine::SetCurrentTestCase(Name(info));
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    for (const QString& call : machine::TakeStandInCalls(Name(info))) {
      std::fprintf(stderr, "%s started the machine's program \"%s\"\n", Name(info).toUtf8().constData(),
                   call.toUtf8().constData());
      failed = true;
    }
    if (!clk::VirtualTime()) {
      std::fprintf(stderr, "%s left the real clock on\n", Name(info).toUtf8().constData());
      clk::UseVirtualTime(true);
      failed = true;
    }
    machine::SetCurrentTestCase(QString());
  }
  static QString Name(const ::testing::TestInfo& info) {
    return QString::fromUtf8(info.test_suite_name()) + "." + QString::fromUtf8(info.name());
  }
  bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  machine::IsolateTestProgram();
  // The windows were laid out for a screen of at least 1024 x 768; the offscreen platform's
  // own screen is smaller.
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    platform = "offscreen:configfile=" OSTREL_TEST_SOURCE_FOLDER "/tests/support/screen.json";
  qputenv("QT_QPA_PLATFORM", platform);
  QApplication app(argc, argv);
  ui::UseDesignFont();  // as the program: the windows are measured with its font
  // Qt splits large image conversions over its pool, one thread a core; a test meets the
  // same pixels on one helper, whatever the machine's cores, and many test programs side
  // by side do not spend their time waking each other's pools.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  // No test depends on the wall clock or on the machine's speed.
  clk::UseVirtualTime(true);
  ::testing::InitGoogleTest(&argc, argv);
  auto* watch = new StandInWatch;
  ::testing::UnitTest::GetInstance()->listeners().Append(watch);
  const int result = RUN_ALL_TESTS();
  return result != 0 ? result : (watch->failed ? 1 : 0);
}
