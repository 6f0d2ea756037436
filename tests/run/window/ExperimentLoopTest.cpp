// The experiment loop over a stand-in grid window whose Start notes the grid it was given:
// repetitions and grids, one record a repetition, Stop between grids, more grids than the
// table holds, and the masks only attenuation grids keep.
#include <gtest/gtest.h>

#include "state/reduction/ReductionState.h"
#include "run/ExperimentLoop.h"
#include "run/RunTestSupport.h"

namespace {

class StandInGrid : public ui::Form {
 public:
  StandInGrid() : Form("frmGrid") {
    build({{ui::Kind::CommandButton, "cmdStart", "Start", 0, 0, 855, 315}});
    ui::onClick(ctl<QPushButton>("cmdStart"), [this] {
      started.push_back({m.CurrentGrid, ThisGrid.param, ThisGrid.RunLevel});
      if (onStart) onStart();
    });
  }
  struct Started {
    int grid;
    int param;
    int runLevel;
    bool operator==(const Started&) const = default;
  };
  std::vector<Started> started;
  std::function<void()> onStart;
};

class ExperimentLoopTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    for (int i = 1; i <= 4; ++i) {
      GridDef(i) = SmallAttenuationGrid();
      GridDef(i).param = i == 2 ? 3 : 1;
      GridDef(i).RunLevel = 2;
    }
    m.RepeatCount = 1;
    set();
  }
  void run() {
    run::ExperimentLoop([this]() -> ui::Form& { return standIn; });
  }
  StandInGrid standIn;
};

TEST_F(ExperimentLoopTest, TwoRepetitionsOfTwoGridsWriteTwoRecords) {
  m.Snum = 2;
  m.RepeatCount = 2;
  std::vector<double> temperatures;
  standIn.onStart = [&] { temperatures.push_back(m.MeasConditions.Temp); };
  run();
  using S = StandInGrid::Started;
  EXPECT_EQ(standIn.started, (std::vector<S>{{1, 1, 0}, {2, 3, 0}, {1, 1, 0}, {2, 3, 0}}));
  EXPECT_EQ(main().writes, 2);
  EXPECT_TRUE(run::RecordStored());
  EXPECT_EQ(set().ctl<QPushButton>("cmdStart")->text(), "Start");
  EXPECT_TRUE(set().menu("mnuRStart")->isEnabled());
  EXPECT_FALSE(set().menu("mnuRBreak")->isEnabled());
  EXPECT_TRUE(main().ctl<QCheckBox>("chkDataReady")->isChecked());
  EXPECT_EQ(RunMode, kRunModeExperimentLoop);  // the end leaves it
  EXPECT_FALSE(run::LoopRunning(run::Loop::Experiment));
}

TEST_F(ExperimentLoopTest, StopInGridTwoOfThreeSkipsGridThreeAndWritesNothingForIt) {
  m.Snum = 3;
  m.RepeatCount = 2;
  int starts = 0;
  standIn.onStart = [&] {
    // The first repetition completes; the second is stopped in its second grid.
    if (++starts == 5) run::SetPhase(run::RunPhase::Stopping);
  };
  run();
  EXPECT_EQ(standIn.started.size(), 5u);
  EXPECT_EQ(standIn.started.back().grid, 2);
  EXPECT_EQ(main().writes, 1);  // the first repetition's record stays
  EXPECT_EQ(set().ctl<QPushButton>("cmdStart")->text(), "Start");
  EXPECT_TRUE(main().ctl<QCheckBox>("chkDataReady")->isChecked());
}

TEST_F(ExperimentLoopTest, StopInTheWaitAfterTheGridsWritesNothingForTheRepetition) {
  m.Snum = 1;
  m.RepeatCount = 2;
  // The operator presses Stop a second into the second repetition's wait.
  clk::Timer operatorWatch;
  operatorWatch.setInterval(1000);
  QObject::connect(&operatorWatch, &clk::Timer::timeout, [&] {
    operatorWatch.setEnabled(false);
    run::SetPhase(run::RunPhase::Stopping);
  });
  standIn.onStart = [&] {
    if (standIn.started.size() == 2) operatorWatch.setEnabled(true);
  };
  run();
  EXPECT_EQ(standIn.started.size(), 2u);
  EXPECT_EQ(main().writes, 1);
  EXPECT_TRUE(main().ctl<QCheckBox>("chkDataReady")->isChecked());
  EXPECT_FALSE(main().ctl<QCheckBox>("chkCollectingData")->isChecked());
}

TEST_F(ExperimentLoopTest, OnlyAttenuationGridsKeepTheirMaskLevel) {
  NextMaskValid = 1;
  m.Snum = 2;
  run();
  using S = StandInGrid::Started;
  EXPECT_EQ(standIn.started, (std::vector<S>{{1, 1, 2}, {2, 3, 0}}));
}

TEST_F(ExperimentLoopTest, MoreGridsThanTheTableHoldsMeasuresTheFirstFourWithOneMessage) {
  m.Snum = 6;
  run();
  ASSERT_EQ(standIn.started.size(), 4u);
  EXPECT_EQ(standIn.started.back().grid, 4);
  EXPECT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(main().writes, 1);
}

TEST_F(ExperimentLoopTest, ABranchSeesWhetherTheRecordWasStored) {
  m.Snum = 1;
  main().storeRecords = false;
  run();
  EXPECT_EQ(main().writes, 1);
  EXPECT_FALSE(run::RecordStored());
}

TEST_F(ExperimentLoopTest, StartWhileTheLoopRunsIsRefused) {
  m.Snum = 2;
  int nested = 0;
  standIn.onStart = [&] {
    if (standIn.started.size() == 1) {
      ++nested;
      run();  // from a window served during the loop's waits
    }
  };
  run();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(standIn.started.size(), 2u);
  EXPECT_EQ(main().writes, 1);
}

// A press of the grid window's Start that a grid loop refused measured nothing: that
// repetition writes no record, the next one does.
TEST_F(ExperimentLoopTest, ARepetitionWhoseGridWasRefusedWritesNoRecord) {
  m.Snum = 2;
  m.RepeatCount = 2;
  standIn.onStart = [&] {
    if (standIn.started.size() == 1) run::RefuseGridStartPress();
  };
  run();
  using S = StandInGrid::Started;
  EXPECT_EQ(standIn.started, (std::vector<S>{{1, 1, 0}, {1, 1, 0}, {2, 3, 0}}));  // the first repetition ends at its refusal
  EXPECT_EQ(main().writes, 1);
  EXPECT_TRUE(run::RecordStored());
}

TEST_F(ExperimentLoopTest, StartWhileAGridLoopRunsIsRefused) {
  m.Snum = 1;
  MainWidget<QCheckBox>(MainCtl::chkCollectingData)->setChecked(true);  // the heartbeat's point
  {
    run::LoopMark grid(run::Loop::Grid);  // from the grid window's own Start
    run();
  }
  EXPECT_TRUE(standIn.started.empty());
  EXPECT_EQ(main().writes, 0);
  EXPECT_TRUE(set().menu("mnuRStart")->isEnabled());  // the menu was not touched
  // The point is given back to be started again, not reported as collected.
  EXPECT_FALSE(MainWidget<QCheckBox>(MainCtl::chkCollectingData)->isChecked());
  EXPECT_FALSE(MainWidget<QCheckBox>(MainCtl::chkDataReady)->isChecked());
}

}  // namespace
