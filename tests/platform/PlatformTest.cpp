#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <vector>

#include "platform/Array.h"
#include "platform/Clock.h"
#include "platform/LocalZone.h"
#include "platform/Modal.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "support/MachineStandIns.h"

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override { qputenv("OSTREL_SETTINGS_FILE", (dir.path() + "/s.ini").toUtf8()); }
  void TearDown() override { machine::RestoreProcessFolders(); }
  QTemporaryDir dir;
};

TEST_F(SettingsStore, NamesMatchWithoutCaseAndEmptyIsNotMissing) {
  using settings::GetSetting;
  using settings::SaveSetting;
  EXPECT_EQ(GetSetting("Ostrel_meas", "Configuration", "RS232 Com Port", "1"), "1");
  SaveSetting("Ostrel_meas", "Configuration", "RS232 com port", "3");
  EXPECT_EQ(GetSetting("OSTREL_MEAS", "configuration", "RS232 Com Port", "1"), "3");
  SaveSetting("ostrel_meas", "CONFIGURATION", "rs232 COM port", "4");
  EXPECT_EQ(GetSetting("Ostrel_meas", "Configuration", "RS232 Com Port", "1"), "4");
  SaveSetting("Ostrel_meas", "Configuration", "System SN", "");
  EXPECT_EQ(GetSetting("Ostrel_meas", "Configuration", "System SN", "-2"), "");
  SaveSetting("Ostrel_meas", "Configuration", "Last User", " ");
  EXPECT_EQ(GetSetting("Ostrel_meas", "Configuration", "Last User", "x"), " ");
  QFile f(settings::StoreFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray all = f.readAll();
  EXPECT_EQ(all.toLower().count("rs232"), 1) << all.constData();
}

// What happened when, in program milliseconds since the case began.
class ClockTrace {
 public:
  ClockTrace() : startUs_(clk::ElapsedUs()) {}
  void mark(const QString& what) { lines << what + "@" + QString::number(ms()); }
  qint64 ms() const { return (clk::ElapsedUs() - startUs_) / 1000; }
  qint64 us() const { return clk::ElapsedUs() - startUs_; }
  QStringList lines;

 private:
  qint64 startUs_;
};

// A timer that marks each firing under `name`.
void Marking(clk::Timer& timer, ClockTrace& trace, const QString& name, int intervalMs) {
  QObject::connect(&timer, &clk::Timer::timeout, [&trace, name] { trace.mark(name); });
  timer.setInterval(intervalMs);
  timer.setEnabled(true);
}

struct ClockCase {
  const char* name;
  std::function<void(ClockTrace&)> run;
  QStringList expected;
};

const ClockCase kClockCases[] = {
    {"a wait jumps to its end, and the date moves with it",
     [](ClockTrace& t) {
       const QDateTime n0 = clk::Now();
       clk::WaitMs(2000);
       t.mark("waited");
       t.mark("date +" + QString::number(n0.msecsTo(clk::Now())));
       clk::WaitMs(0);
       clk::WaitMs(-3);
       t.mark("no wait");
     },
     {"waited@2000", "date +2000@2000", "no wait@2000"}},
    {"timers fire in order of due time, those due together in the order started",
     [](ClockTrace& t) {
       clk::Timer a, b, c, off, zero;
       Marking(a, t, "A", 300);
       Marking(b, t, "B", 200);
       Marking(c, t, "C", 500);
       Marking(off, t, "never", 100);
       off.setEnabled(false);
       Marking(zero, t, "never", 0);
       clk::WaitMs(1000);
       t.mark("end");
     },
     {"B@200", "A@300", "B@400", "C@500", "A@600", "B@600", "B@800", "A@900", "B@1000", "C@1000", "end@1000"}},
    {"a wait inside a timer's handler ends on its own deadline, and so does the outer",
     [](ClockTrace& t) {
       clk::Timer timer;
       int calls = 0;
       QObject::connect(&timer, &clk::Timer::timeout, [&] {
         t.mark("fired");
         if (++calls > 1) return;
         clk::WaitMs(250);  // the timer does not fire again inside its own handler
         t.mark("inner end");
       });
       timer.setInterval(100);
       timer.setEnabled(true);
       clk::WaitMs(200);
       t.mark("outer end");
       clk::WaitMs(100);  // the beat missed meanwhile fires once, at the next turn
       t.mark("later");
     },
     {"fired@100", "inner end@350", "outer end@350", "fired@350", "fired@450", "later@450"}},
    {"a device event wakes a wait and an idle turn of the event loop",
     [](ClockTrace& t) {
       clk::DeviceEvent reply;
       reply.setAfterMs(30);
       t.mark(clk::WaitUntil([&] { return reply.reached(); }, 10000) ? "woken" : "timed out");
       reply.setAfterMs(40);
       clk::DoEvents();
       t.mark(reply.reached() ? "idle turn reached it" : "idle turn stood still");
       reply.setAfterMs(5);
       t.mark(clk::WaitUntil([] { return false; }, 500) ? "done" : "timed out");
       reply.setAfterMs(5);
       reply.clear();
       clk::DoEvents();
       t.mark("cleared, nothing due");
     },
     {"woken@30", "idle turn reached it@70", "timed out@570", "cleared, nothing due@570"}},
    {"time stands still while computing; accesses and sleeps cost their time, and no turn",
     [](ClockTrace& t) {
       clk::Timer timer;
       Marking(timer, t, "timer", 1);
       volatile double x = 0;
       for (int i = 0; i < 1000000; ++i) x = x + i;
       t.mark("computed, us " + QString::number(t.us()));
       clk::SpendUs(7);
       t.mark("spent, us " + QString::number(t.us()));
       clk::SleepMs(3);
       clk::SleepUntilMs(clk::ElapsedMs() - 1);
       t.mark("slept");
       clk::DoEvents();
     },
     {"computed, us 0@0", "spent, us 7@0", "slept@3", "timer@3"}},
    {"Qt's own events are handled in a wait and in a turn, which then takes no time",
     [](ClockTrace& t) {
       QObject* doomed = new QObject;
       QObject::connect(doomed, &QObject::destroyed, [&] { t.mark("deleted"); });
       doomed->deleteLater();
       clk::WaitMs(10);
       QMetaObject::invokeMethod(qApp, [&] { t.mark("queued"); }, Qt::QueuedConnection);
       clk::WaitMs(10);
       clk::DeviceEvent later;
       later.setAfterMs(50);
       QMetaObject::invokeMethod(qApp, [&] { t.mark("queued in a turn"); }, Qt::QueuedConnection);
       clk::DoEvents();
       t.mark("turn");
     },
     {"deleted@0", "queued@10", "queued in a turn@20", "turn@20"}},
    {"a turn that moves no time hands out what is due and nothing later",
     [](ClockTrace& t) {
       clk::Timer timer;
       Marking(timer, t, "timer", 100);
       clk::DeviceEvent later;
       later.setAfterMs(50);
       QMetaObject::invokeMethod(qApp, [&] { t.mark("queued"); }, Qt::QueuedConnection);
       for (int k = 0; k < 1000; ++k) clk::DoEventsDueNow();
       t.mark(later.reached() ? "device event reached" : "stood still");
       clk::SleepMs(100);
       clk::DoEventsDueNow();
       t.mark("after");
     },
     {"queued@0", "stood still@0", "timer@100", "after@100"}},
    {"a loop of turns moves program time on while Qt finds an event at every turn",
     [](ClockTrace& t) {
       clk::Timer timer;
       bool fired = false;
       QObject::connect(&timer, &clk::Timer::timeout, [&] {
         fired = true;
         t.mark("timer");
       });
       timer.setInterval(100);
       timer.setEnabled(true);
       QTimer busy;  // real, of no interval: the dispatcher always has it
       busy.start(0);
       for (int k = 0; k < 100000 && !fired; ++k) clk::DoEvents();
       t.mark(fired ? "ended" : "stood still");
     },
     {"timer@100", "ended@100"}},
    {"a modal window's wait for the operator lets timers fire",
     [](ClockTrace& t) {
       QWidget box;
       clk::Timer timer;
       QObject::connect(&timer, &clk::Timer::timeout, [&] {
         t.mark("operator closes");
         box.hide();
       });
       timer.setInterval(500);
       timer.setEnabled(true);
       ui::RunModal(&box);
       t.mark("modal over");
     },
     {"operator closes@500", "modal over@500"}},
    {"real time goes on from virtual time",
     [](ClockTrace& t) {
       clk::SleepMs(3600 * 1000);
       t.mark("slept");
       const qint64 before = clk::ElapsedUs();
       clk::UseVirtualTime(false);
       const qint64 real = clk::ElapsedUs();
       clk::UseVirtualTime(true);
       const qint64 back = clk::ElapsedUs();
       t.lines << (real >= before && real < before + 60'000'000 && back >= real ? "onward" : "jumped");
     },
     {"slept@3600000", "onward"}},
    {"a wait begun in real time ends on program time once the clock is switched",
     [](ClockTrace& t) {
       clk::UseVirtualTime(false);
       QTimer::singleShot(10, [] { clk::UseVirtualTime(true); });
       clk::WaitMs(3600 * 1000);
       const bool virtualAgain = clk::VirtualTime();
       clk::UseVirtualTime(true);
       t.lines << (virtualAgain && t.ms() >= 3600 * 1000 && t.ms() < 3660 * 1000 ? "ended" : "not ended");
     },
     {"ended"}},
};

TEST(Clock, VirtualTimeMovesOnlyWhenTheProgramWaits) {
  ASSERT_TRUE(clk::VirtualTime());
  for (const ClockCase& c : kClockCases) {
    ClockTrace trace;
    c.run(trace);
    EXPECT_EQ(trace.lines, c.expected) << c.name;
  }
}

TEST(Clock, SetNowMovesProgramTime) {
  const QDateTime when(QDate(2026, 12, 15), QTime(9, 5, 0));
  clk::SetNow(when);
  EXPECT_LE(std::llabs(when.msecsTo(clk::Now())), 1000);
  EXPECT_NEAR(clk::SecondsSinceMidnight(), 9 * 3600 + 5 * 60, 1.0);
}

// The time of day keeps the zone's offset an hour at a time: it stays the local clock's
// across hour boundaries, midnight and the hours where summer time begins and ends.
TEST(Clock, TimeOfDayFollowsTheLocalClockAcrossOffsetChanges) {
  const QByteArray oldZone = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const qint64 kHour = 3600 * 1000;
  const QDateTime anchors[] = {
      QDateTime(QDate(2027, 3, 28), QTime(0, 0), Qt::UTC),    // summer time from 01:00 UTC
      QDateTime(QDate(2027, 10, 31), QTime(0, 0), Qt::UTC),   // winter time from 01:00 UTC
      QDateTime(QDate(2027, 6, 30), QTime(21, 0), Qt::UTC),   // local midnight
  };
  for (const QDateTime& anchor : anchors)
    for (qint64 at : {-1LL, 0LL, kHour / 2, kHour - 1, kHour, kHour + 1, 2 * kHour + 7, 3 * kHour - 1}) {
      const QDateTime when = anchor.addMSecs(at).toLocalTime();
      clk::SetNow(when);
      const QTime local = clk::Now().time();
      EXPECT_DOUBLE_EQ(clk::SecondsSinceMidnight(), local.msecsSinceStartOfDay() / 1000.0)
          << when.toString(Qt::ISODateWithMs).toStdString();
      EXPECT_EQ(local, when.time());
    }
  if (oldZone.isNull()) qunsetenv("TZ");
  else qputenv("TZ", oldZone);
  tzset();
}

// Pinning the zone keeps every local time as the unnamed zone gives it, and leaves a zone
// that is already named alone.
TEST(Clock, PinnedLocalZoneKeepsTheLocalTimes) {
  const QByteArray oldZone = qgetenv("TZ");
  const QDateTime instants[] = {
      QDateTime(QDate(2027, 1, 15), QTime(12, 0), Qt::UTC),
      QDateTime(QDate(2027, 3, 28), QTime(1, 30), Qt::UTC),
      QDateTime(QDate(2027, 7, 1), QTime(23, 59), Qt::UTC),
      QDateTime(QDate(1999, 10, 31), QTime(0, 30), Qt::UTC),
  };
  const auto offsets = [&] {
    std::vector<int> seconds;
    for (const QDateTime& at : instants) seconds.push_back(at.toLocalTime().offsetFromUtc());
    return seconds;
  };
  qunsetenv("TZ");
  tzset();
  const std::vector<int> unnamed = offsets();
  clk::PinLocalZone();
  EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
  EXPECT_EQ(offsets(), unnamed);

  qputenv("TZ", "Europe/Berlin");
  clk::PinLocalZone();
  EXPECT_EQ(qgetenv("TZ"), "Europe/Berlin");
  EXPECT_EQ(instants[0].toLocalTime().offsetFromUtc(), 3600);

  if (oldZone.isNull()) qunsetenv("TZ");
  else qputenv("TZ", oldZone);
  tzset();
}

TEST(ScriptedOperator, AnswersInOrderAndRecords) {
  prompts::ScriptedOperator op;
  op.answer(prompts::No).answerText("Smith");
  auto ask = [&](const QString& text, int style) {
    prompts::Prompt p;
    p.text = text;
    p.style = style;
    return op.messageBox(p);
  };
  EXPECT_EQ(ask("continue?", prompts::YesNo), prompts::No);
  prompts::Prompt in;
  in.kind = prompts::Prompt::Input;
  EXPECT_EQ(op.inputBox(in), "Smith");
  // Unscripted: the default button answers.
  EXPECT_EQ(ask("again?", prompts::YesNo | prompts::DefaultButton2), prompts::No);
  EXPECT_EQ(ask("ok", prompts::OKOnly), prompts::OK);
  EXPECT_EQ(op.unscripted(), 2);
  EXPECT_EQ(op.asked().size(), 4u);
}

TEST(Prompts, ABoxWithoutTitleCarriesTheApplicationTitle) {
  auto op = std::make_shared<prompts::ScriptedOperator>();
  prompts::Install(op);
  prompts::MsgBox("hello");
  prompts::MsgBox("hello", prompts::OKOnly, "Mine");
  prompts::Install(nullptr);
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].title, "Corvath Ostrel");
  EXPECT_EQ(op->asked()[1].title, "Mine");
}

TEST(Paths, FoldersFromTheEnvironmentAndOneFileWhateverItsCase) {
  QTemporaryDir dir;
  qputenv("OSTREL_DATA_FOLDER", dir.path().toUtf8());
  EXPECT_EQ(paths::DataFolder(), dir.path() + "/");
  QFile f(dir.path() + "/AttenTest.csv");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(paths::DataFile("Attentest.csv"), dir.path() + "/AttenTest.csv");
  EXPECT_EQ(paths::DataFile("New.csv"), dir.path() + "/New.csv");
  qunsetenv("OSTREL_DATA_FOLDER");
  EXPECT_EQ(paths::DataFolder(), QDir::homePath() + "/data_aco/");
  machine::RestoreProcessFolders();
}

TEST(Array, BoundsAreChecked) {
  rt::Array<int> a(-16, 16);
  a(-16) = 1;
  a(16) = 2;
  EXPECT_EQ(a.count(), 33);
  EXPECT_THROW(a(17), rt::RuntimeError);
  EXPECT_THROW(a.redim(3, 2), rt::RuntimeError);
  EXPECT_EQ(a(16), 2);
  rt::Array<int> none;
  EXPECT_THROW(none.lbound(), rt::RuntimeError);
  a.redimPreserve(0);
  EXPECT_EQ(a(-16), 1);
  EXPECT_EQ(a.ubound(), 0);
}
