/*
 * Checks the built-in protocol and the arrays that start-up sizes from its first grid. The first
 * test resets the shared globals and calls SetDefaultProtocol itself; the second relies on the
 * fixture for the start-up and just reads the results.
 */
#include <gtest/gtest.h>

#include "state/gridview/GridViewState.h"
#include "platform/RuntimeError.h"
#include "state/reduction/GridData.h"
#include "state/run/GridArrays.h"
#include "protocol/ProtocolTestSupport.h"

namespace {

TEST(DefaultProtocol, RowsAndHeader) {
  ResetProtocolState();
  IC.redim(0, 180);
  // Has to be set before the call, since the second grid's gap is derived from it: 0.0005 * 1000
  // gives 0.5, used for both glo and ghi.
  IC(6) = 0.0005f;
  SetDefaultProtocol();
  // Two grid records are filled although Snum stays 0, so a filled record does not mean a chosen
  // grid.
  EXPECT_EQ(m.Snum, 0);
  EXPECT_EQ(m.NomParamStatus, 0x41);
  EXPECT_EQ(m.RepeatCount, 1);
  EXPECT_EQ(m.CurrentGrid, 1);
  EXPECT_EQ(m.DataPlace, 1);
  EXPECT_EQ(m.TxtFileFormat, 0);
  const GridRecord& a = GridDef(1);
  EXPECT_EQ(a.param, 1);
  EXPECT_EQ(a.flo, 3.01f);
  EXPECT_EQ(a.CCMin, 0.9f);
  EXPECT_EQ(a.fnum, 18);
  EXPECT_EQ(a.gnum, 21);
  EXPECT_EQ(a.SensorLossMax, 150);
  EXPECT_EQ(a.PercentErrorMax, 3);
  EXPECT_EQ(a.ParamStatus, 0x41);
  const GridRecord& c = GridDef(2);
  EXPECT_EQ(c.param, 3);
  EXPECT_EQ(c.glo, 0.0005f * 1000.0f);
  EXPECT_EQ(c.ghi, c.glo);
  EXPECT_EQ(c.gscale, 0);
  EXPECT_EQ(c.SensorLossMax, 220);
  EXPECT_EQ(c.dbCmErrorMax, 100);
  EXPECT_EQ(c.CCMin, 0.8f);
  // Index 0 and the two unused places stay blank, and 5 is past the last valid index.
  for (int k : {0, 3, 4}) EXPECT_EQ(GridDef(k), GridRecord{}) << k;
  EXPECT_THROW(GridDef(5), rt::RuntimeError);

  // Copies are whole and separate.
  ThisGrid = GridDef(2);
  ThisGrid.fn = 7;
  EXPECT_EQ(GridDef(2).fn, 1);
  m.RawDataText = "1,2,";
  MeasurementProtocol copy = m;
  copy.RawDataText += "3,";
  EXPECT_EQ(m.RawDataText, "1,2,");
}

using InitialProtocolTest = ProtocolTest;

// The start-up leaves the first grid's arrays sized and filled before anything is chosen.
TEST_F(InitialProtocolTest, StartUpSizesTheArraysForTheFirstGrid) {
  EXPECT_EQ(m.Snum, 0);
  EXPECT_EQ(ThisGrid, GridDef(1));
  EXPECT_EQ(GivenSoundSpeed, 1500.0f);
  ASSERT_EQ(Freq.lbound(), 1);
  ASSERT_EQ(Freq.ubound(), 18);
  EXPECT_NEAR(Freq(1), 3.01, 1e-5);  // through a single-precision logarithm
  EXPECT_NEAR(Freq(18), 99.5, 1e-3);
  // Logarithmic spacing: 18 points are joined by 17 equal ratios, (99.5 / 3.01)^(1/17), about
  // 1.228.
  const double ratio = Freq(2) / Freq(1);
  for (int i = 2; i <= 18; ++i) {
    EXPECT_GT(Freq(i), Freq(i - 1));
    EXPECT_NEAR(Freq(i) / Freq(i - 1), ratio, 1e-4) << i;
  }
  // Gap has an extra entry 0 holding zero ahead of the grid's 21 gaps, whereas Freq starts at 1.
  ASSERT_EQ(Gap.lbound(), 0);
  ASSERT_EQ(Gap.ubound(), 21);
  EXPECT_EQ(Gap(0), 0.0f);
  EXPECT_NEAR(Gap(1), 0.15, 1e-6);
  EXPECT_NEAR(Gap(21), 20.0, 1e-3);
  EXPECT_EQ(SensorLevel.ubound(1), 18);
  EXPECT_EQ(SensorLevel.lbound(2), 0);
  EXPECT_EQ(SensorLevel.ubound(2), 21);
  EXPECT_EQ(SensorLevel(18, 21).magnitude, 0.0f);
  // The shipped constants have no electroacoustic gap: the CVI grid sits at 0 mm.
  EXPECT_EQ(GridDef(2).glo, 0.0f);
}

}  // namespace
