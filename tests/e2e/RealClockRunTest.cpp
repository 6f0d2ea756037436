// The main road on the real clock, as the operator runs it: the simulated instrument answers
// in real time while the program waits for it, so a poll bounded by a count must cover the
// same time as on the virtual clock, quiet machine or loaded. A short grid that still holds
// the default grid's longest collection (its largest gap at its highest frequency) is measured,
// stored and analysed back to the cell's sample. The only test on the real clock: its time
// limit guards a hang, not a speed.
#include <QDeadlineTimer>
#include <QFile>

#include "e2e/CellTheory.h"
#include "main/DatabaseFiles.h"
#include "platform/Clock.h"
#include "protocol/MeasurementProtocol.h"
#include "state/protocol/MeasurementProtocol.h"
#include "state/run/RunState.h"
#include "support/SimulatedRunTest.h"

namespace {

class RealClockRunTest : public SimulatedRunTest {
 protected:
  void TearDown() override {
    clk::UseVirtualTime(true);
    SimulatedRunTest::TearDown();
  }
};

TEST_F(RealClockRunTest, AShortGridWithTheLongestCollectionGivesItsSampleBackWithoutABoardFault) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  // The simulator's default sample: silica in water, 10 %wt, 0.3 micron, 0.2 decades.
  const ShippedSample sample =
      FillCellWithShippedSample(instrument.sp->cell(), dataFolder() + "shipped.mdb", "water", "Silica", 0.10, 0.3, 0.2);
  ASSERT_TRUE(sample.theory);
  twoPhase({.name = "water", .densityCo = 0.997, .speedCo = 1497},
           {.name = "Silica", .freezing = 1713, .rank = 1, .densityCo = 2.2, .speedCo = 5968});
  const double v2 = 100.0 * (10 / 2.2) / (10 / 2.2 + 90 / 0.997);
  setText("Weight_P_2", "10");
  setText("Weight_P_M", "90");
  setText("Volume_P_2", QString::number(v2, 'f', 3));
  setText("Volume_P_M", QString::number(100 - v2, 'f', 3));

  // The default grid's frequencies and its gap range, at fewer points of each.
  tick("ChkAttenuation");
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  m.Snum = 1;
  m.RepeatCount = 1;
  GridDef(1).fnum = 7;
  GridDef(1).gnum = 5;
  ASSERT_FLOAT_EQ(GridDef(1).ghi, 20);
  ASSERT_FLOAT_EQ(GridDef(1).fhi, 99.5f);

  clk::UseVirtualTime(false);
  quietStart();
  ASSERT_EQ(tag(), "Run");
  QDeadlineTimer hang(15 * 60 * 1000);
  while (run::Phase() != run::RunPhase::Idle && !hang.hasExpired()) clk::WaitMs(500);
  ASSERT_EQ(run::Phase(), run::RunPhase::Idle) << "the run did not end within 15 minutes";
  clk::UseVirtualTime(true);

  for (const prompts::Prompt& p : op->asked()) {
    EXPECT_FALSE(p.text.contains("board fault") || p.text.contains("loopcount") ||
                 p.text.contains("Failed to collect pulses"))
        << p.text.toStdString();
  }
  EXPECT_FALSE(QFile::exists(programFolder() + "zqError.log"));

  const auto records = rows("Measurements");
  ASSERT_EQ(records.size(), 1u);
  QVariantMap record = RecordFields(records.front());
  EXPECT_NEAR(record.value("Weight_Fraction").toDouble(), 0.10, 1e-4);
  const SizeFound s = AnalyseRecord(sample, record);
  EXPECT_EQ(s.frequencies, 7);
  EXPECT_NEAR(s.median, 0.3, 0.01);
  EXPECT_NEAR(s.width, 0.2, 0.02);
}

}  // namespace
