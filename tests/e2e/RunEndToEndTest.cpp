#include <QFile>
// Whole runs from the Run button on the simulated boards: in demo mode, which leaves them
// alone, and through the experiment loop, which measures a small grid a repetition.
#include "run/control/RunTestSupport.h"

#include "analysis/AnalysisState.h"
#include "state/calibration/InstrumentConstants.h"
#include "platform/NumberForms.h"
#include "core/MainFace.h"
#include "main/Startup.h"
#include "platform/Clock.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"
#include "support/SimulatedRunTest.h"

namespace {

class RunEndToEndTest : public SimulatedRunTest {
 protected:
  void SetUp() override {
    SimulatedRunTest::SetUp();
    // One small attenuation grid a repetition, so that a point measures and lasts.
    tick("ChkAttenuation");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
  }
};

TEST_F(RunEndToEndTest, DemoModeWithNoneProtocolsEndsOnItsOwnAndTouchesNoBoard) {
  instrument.motion->log.clear();  // the motor window's look for its card
  const int64_t spWrites = instrument.sp->writesSeen();
  ASSERT_TRUE(instrument.sp->commandsTaken().empty());
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  QStringList status;
  SetMainStatusObserver([&](const QString& t) { status << t; });
  quietStart();
  ASSERT_EQ(tag(), "Run");
  EXPECT_TRUE(runUntilEnded(20));
  SetMainStatusObserver(nullptr);
  EXPECT_EQ(tag(), "Stopped");
  EXPECT_EQ(caption(), "Run");
  EXPECT_TRUE(status.contains(" Experiment Protocol is complete"));
  EXPECT_EQ(count("Samples"), 1);
  EXPECT_EQ(count("Experiments"), 1);
  EXPECT_EQ(count("Measurements"), 0);
  EXPECT_TRUE(instrument.motion->log.empty());
  EXPECT_TRUE(instrument.sp->commandsTaken().empty());
  EXPECT_TRUE(instrument.sp->averagesTaken().empty());
  EXPECT_EQ(instrument.sp->writesSeen(), spWrites);
  EXPECT_TRUE(reports().empty());
}

// Through the experiment loop that the set-up window runs.
TEST_F(RunEndToEndTest, TwoRepetitionsOfASmallGridWriteTwoRecords) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  w().ctl<QComboBox>("cmbNumMeas")->setCurrentText("2");
  m.RepeatCount = 2;
  // The ticks that come while the point is measured, each a chance to start another.
  int ticksInPoint = 0;
  QObject::connect(button("cmdNewInfo"), &QPushButton::clicked, [&] { ticksInPoint += ExperimentLoopRunning(); });
  quietStart();
  ASSERT_EQ(tag(), "Run");
  EXPECT_TRUE(runUntilEnded(400));
  EXPECT_GT(ticksInPoint, 0);
  EXPECT_EQ(count("Measurements"), 2);
  // The titration fields come from the controller of the "None" protocol.
  for (const QSqlRecord& r : rows("Measurements")) {
    for (const char* field : {"E17", "E18", "E19"}) EXPECT_FALSE(r.value(field).isNull()) << field;
    EXPECT_EQ(r.value("E17").toDouble(), 0);
    EXPECT_EQ(r.value("E18").toDouble(), 0);
    EXPECT_EQ(r.value("E19").toDouble(), rt::Val(rt::Format(double(IC(8)), "##0.0")));
  }
  // Each repetition measured the grid's 3 frequencies at its gaps on the board.
  EXPECT_GE(instrument.sp->averagesTaken().size(), 2u * 3u * 2u);
  EXPECT_EQ(caption(), "Run");
}

// A collection the board answers too late, in the middle of the run: the point measures it
// again and the run goes on to its record; the boxes that tell of it do not wait for an OK
// nobody is there to give.
TEST_F(RunEndToEndTest, ABoardThatFallsBehindInTheRunIsToldWithoutHoldingTheRun) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  quietStart();
  ASSERT_EQ(tag(), "Run");
  clk::Timer board;
  board.setInterval(50);
  QObject::connect(&board, &clk::Timer::timeout, [&] {
    if (!instrument.sp->averagesTaken().empty() && instrument.sp->faults.lateAverages == 0) {
      instrument.sp->faults.lateAverages = 1;
      board.setEnabled(false);
    }
  });
  board.setEnabled(true);
  EXPECT_TRUE(runUntilEnded(400));
  EXPECT_EQ(instrument.sp->faults.lateAverages, 0);
  EXPECT_EQ(count("Measurements"), 1);
  // One notice for the grid's faults, with their count and the last of them.
  QStringList told;
  for (const prompts::Prompt& p : op->asked()) {
    if (p.text.contains("board faults in this grid")) {
      EXPECT_EQ(p.kind, prompts::Prompt::Notice) << p.text.toStdString();
      told << p.text;
    }
  }
  ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
  EXPECT_TRUE(told[0].startsWith("2 board faults in this grid so far. The last:\n\nFailed to collect pulses, error "))
      << told[0].toStdString();
  // Each fault still has its line in the error log.
  QFile log(programFolder() + "zqError.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(log.readAll()).count("in CollectNoPulses"), 1);
}

TEST_F(RunEndToEndTest, StopInTheSecondRepetitionsPointLeavesOneRecord) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  m.RepeatCount = 2;
  QStringList status;
  SetMainStatusObserver([&](const QString& t) { status << t; });
  quietStart();
  ASSERT_EQ(tag(), "Run");
  // Stop is pressed inside the second repetition's point, while the loop measures.
  bool stopped = false, inGrid = false;
  clk::Timer operatorWatch;
  operatorWatch.setInterval(100);
  QObject::connect(&operatorWatch, &clk::Timer::timeout, [&] {
    if (!stopped && count("Measurements") == 1 && ExperimentLoopRunning()) {
      stopped = true;
      inGrid = run::LoopRunning(run::Loop::Grid);
      pressRun();
    }
  });
  operatorWatch.setEnabled(true);
  EXPECT_TRUE(runUntilEnded(400));
  operatorWatch.setEnabled(false);
  SetMainStatusObserver(nullptr);
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(inGrid);
  EXPECT_TRUE(status.contains(" Experiment was stopped before it was complete"));
  tickHeartbeat();
  EXPECT_EQ(count("Measurements"), 1);
  EXPECT_EQ(caption(), "Run");
  EXPECT_EQ(tag(), "Stopped");
}

// Closing the program inside the second repetition's point: No keeps the run going; Yes stops
// it through its Stop, and the program ends only once the run has ended, the first
// repetition's record whole.
TEST_F(RunEndToEndTest, ClosingDuringTheRunStopsItFirstAndKeepsItsRecord) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  m.RepeatCount = 2;
  int ended = 0;
  bool runOverAtEnd = false;
  SetEndProgramHook([&] {
    ++ended;
    runOverAtEnd = run::Phase() == run::RunPhase::Idle && !ExperimentLoopRunning();
  });
  quietStart();
  ASSERT_EQ(tag(), "Run");
  int closes = 0;
  bool keptAfterNo = false;
  clk::Timer operatorWatch;
  operatorWatch.setInterval(100);
  QObject::connect(&operatorWatch, &clk::Timer::timeout, [&] {
    if (closes >= 2 || count("Measurements") != 1 || !ExperimentLoopRunning()) return;
    ++closes;
    op->answer(closes == 1 ? prompts::No : prompts::Yes);
    w().close();
    if (closes == 1) keptAfterNo = caption() == "Stop" && ended == 0 && w().isLoaded();
  });
  operatorWatch.setEnabled(true);
  EXPECT_TRUE(clk::WaitUntil([&] { return ended > 0; }, 400000));
  operatorWatch.setEnabled(false);
  EXPECT_EQ(closes, 2);
  EXPECT_TRUE(keptAfterNo);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(runOverAtEnd);
  EXPECT_EQ(count("Measurements"), 1);
  int runQuestions = 0;
  for (const auto& p : op->asked()) runQuestions += p.text.startsWith("A measurement is running.");
  EXPECT_EQ(runQuestions, 2);
}

// The disk fills while the run measures its second repetition: that record is named in one
// message, the run stops as Stop stops it, and the record stored before stays whole.
TEST_F(RunEndToEndTest, ADiskThatFillsInTheRunStopsItAndKeepsTheRecordsStored) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  w().ctl<QComboBox>("cmbNumMeas")->setCurrentText("3");
  m.RepeatCount = 3;
  MyAnalysisString = QString(20000, 'p');  // each record longer than the room left
  QStringList status;
  SetMainStatusObserver([&](const QString& t) { status << t; });
  quietStart();
  ASSERT_EQ(tag(), "Run");
  bool filled = false, stopping = false;
  QSqlRecord first;
  clk::Timer disk;
  disk.setInterval(100);
  QObject::connect(&disk, &clk::Timer::timeout, [&] {
    stopping = stopping || run::Phase() == run::RunPhase::Stopping;
    if (!filled && count("Measurements") == 1) {
      filled = true;
      first = rows("Measurements").front();
      fillTheDisk();
    }
  });
  disk.setEnabled(true);
  EXPECT_TRUE(runUntilEnded(600));
  disk.setEnabled(false);
  SetMainStatusObserver(nullptr);
  ASSERT_TRUE(filled);
  EXPECT_TRUE(stopping) << "through Stop's own path";
  EXPECT_TRUE(status.contains(" Experiment was stopped before it was complete"));
  EXPECT_EQ(tag(), "Stopped");
  const QStringList asked = askedTexts();
  EXPECT_EQ(asked.filter("could not be stored").size(), 1) << asked.join(" | ").toStdString();
  EXPECT_TRUE(asked.filter("ERROR ").isEmpty()) << asked.join(" | ").toStdString();
  EXPECT_TRUE(reports().empty());
  db::SetPageLimit(0);
  EXPECT_EQ(count("Measurements"), 1);
  EXPECT_TRUE(db::IntegrityCheck(gDatabasePath));
  const QSqlRecord kept = rows("Measurements").front();
  for (int i = 0; i < first.count(); ++i) EXPECT_EQ(kept.value(i), first.value(i)) << first.fieldName(i).toStdString();
}

}  // namespace
