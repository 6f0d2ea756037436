// A run on the simulator analysed back to the size its cell was given: the cell holds the
// size engine's theory of 0.5 micron / 0.15 decades of alumina in water at 5 wt%, the run
// measures, reduces and records one repetition of the default attenuation grid, and the
// engine analyses that record.
#include <cmath>

#include "e2e/CellTheory.h"
#include "main/DatabaseFiles.h"
#include "platform/Clock.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/SetupPresets.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"
#include "support/SimulatedRunTest.h"

namespace {

class SizeEndToEndTest : public SimulatedRunTest {};

TEST_F(SizeEndToEndTest, ARunIsAnalysedBackToTheSizeOfItsCell) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  // The shipped materials, for the cell's theory and the analysis alike.
  const ShippedSample sample =
      FillCellWithShippedSample(instrument.sp->cell(), dataFolder() + "shipped.mdb", "water", "Alumina", 0.05, 0.5, 0.15);
  ASSERT_TRUE(sample.theory);

  // The sample defined alike.
  defineAluminaInWater();

  tick("ChkAttenuation");
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  m.Snum = 1;
  m.RepeatCount = 1;
  quietStart();
  ASSERT_EQ(tag(), "Run");
  ASSERT_TRUE(runUntilEnded(4000));
  const auto records = rows("Measurements");
  ASSERT_EQ(records.size(), 1u);
  QVariantMap record = RecordFields(records.front());
  EXPECT_NEAR(record.value("Weight_Fraction").toDouble(), 0.05, 1e-4);

  const SizeFound s = AnalyseRecord(sample, record);
  EXPECT_GE(s.frequencies, 10);
  EXPECT_NEAR(s.median, 0.5, 0.015);
  EXPECT_NEAR(s.width, 0.15, 0.02);
}

}  // namespace
