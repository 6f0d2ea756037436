// A run on the simulator analysed back to the size its cell was given: the cell holds the
// size engine's theory of 0.5 micron / 0.15 decades of alumina in water at 5 wt%, the run
// measures, reduces and records one repetition of the default attenuation grid, and the
// engine analyses that record.
#include <cmath>

#include "analysis/engine/AnalysisEngine.h"
#include "e2e/CellTheory.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "main/DatabaseFiles.h"
#include "platform/Clock.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/SetupPresets.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/SimulatedInstrument.h"
#include "support/SimulatedRunTest.h"

namespace {

QVariantMap Fields(const QSqlRecord& row) {
  QVariantMap m;
  for (int i = 0; i < row.count(); ++i) m.insert(row.fieldName(i), row.value(i));
  return m;
}

class SizeEndToEndTest : public SimulatedRunTest {};

TEST_F(SizeEndToEndTest, ARunIsAnalysedBackToTheSizeOfItsCell) {
  ASSERT_TRUE(ExperimentLoopInstalled());
  // The shipped materials, for the cell's theory and the analysis alike.
  const ShippedSample sample =
      FillCellWithShippedSample(instrument.sp->cell(), dataFolder() + "shipped.mdb", "water", "Alumina", 0.05, 0.5, 0.15);
  ASSERT_TRUE(sample.theory);
  const auto& water = sample.medium;
  const auto& alumina = sample.phase;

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
  QVariantMap record = Fields(records.front());
  EXPECT_NEAR(record.value("Weight_Fraction").toDouble(), 0.05, 1e-4);

  analysis::NullAnalysisHost host;
  host.addMaterial(Fields(*water));
  host.addMaterial(Fields(*alumina));
  record["Dispersed Phase"] = "Alumina";
  record["Medium"] = "water";
  host.setRecords({record});
  analysis::AnalysisEngine engine(host);
  engine.a_main_program();
  const analysis::AnalysisState& s = host.state();
  EXPECT_GE(s.freq_count, 10);
  EXPECT_NEAR(s.lognormal_median, 0.5, 0.015);
  EXPECT_NEAR(s.lognormal_st_dev, 0.15, 0.02);
}

}  // namespace
