/*
 * Checks which values ApplyBuiltInPreset writes into a GridRecord, chosen by the record's param
 * and a mode from 0 to 4. The fixture fills the IC table before each test, because computed gaps
 * are taken from it. A table of expected values covers params 1 to 4, and two further tests cover
 * the computed gaps and a param without a preset. Fields that must survive are given marker values
 * before the call and read back after it.
 */
#include <gtest/gtest.h>

#include "state/calibration/InstrumentConstants.h"
#include "protocol/SetupPresets.h"

namespace {

struct PresetCase {
  int32_t param;
  int mode;
  float flo, fhi;
  int fnum, gnum, code, snTarget, snAbort;
  float itMax;
  int snMin;
  float percentError;
  int sensorLoss, colloidLoss;
};

// Mode by mode, the values that tell the presets apart (CVI without an electroacoustic gap).
const PresetCase kCases[] = {
    {1, 0, 3, 99.5f, 18, 21, 0, 45, 10, 5, 40, 20, 180, 60},
    {1, 1, 3, 99.5f, 18, 21, 1, 40, 10, 5, 35, 20, 180, 60},
    {1, 2, 3, 99.5f, 18, 11, 2, 40, 30, 2, 30, 20, 180, 60},
    {1, 3, 3, 99.5f, 18, 5, 3, 40, 10, 5, 35, 20, 180, 60},
    {1, 4, 3, 99.5f, 18, 3, 3, 40, 10, 10, 35, 20, 180, 60},
    {2, 0, 3, 3, 1, 2, 0, 30, 0, 3, 35, 1, 180, 100},
    {2, 2, 2, 2, 1, 2, 2, 30, 0, 3, 35, 1, 180, 100},
    {2, 4, 3, 3, 1, 2, 3, 30, 0, 3, 35, 1, 180, 100},
    {3, 0, 3.3f, 3.31f, 1, 3, 0, 50, -40, 60, 10, 1, 220, 100},
    {3, 1, 3.3f, 3.4f, 1, 3, 1, 45, -40, 60, -20, 1, 220, 100},
    {3, 3, 3.3f, 3.31f, 1, 3, 3, 40, -40, 30, -20, 1, 220, 100},
    {4, 0, 5.01f, 5.01f, 1, 2, 0, 30, 0, 3, 30, 50, 180, 40},
    {4, 1, 3, 3, 1, 2, 1, 60, 10, 3, 30, 50, 180, 40},
    {4, 2, 5, 5, 1, 2, 2, 30, 0, 3, 30, 50, 180, 40},
};

class SetupPresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bounds have to exist before IC(1) can be assigned; IC(1) is the term from which the
    // attenuation gap is computed.
    IC.redim(0, 180);
    IC(1) = 0.0003f;
  }
};

TEST_F(SetupPresetsTest, BuiltInValuesByPropertyAndMode) {
  for (const PresetCase& c : kCases) {
    GridRecord g;
    g.param = c.param;
    // A marker: fn must still be 4 after the preset.
    g.fn = 4;
    // 0x60 sets bits 32 and 64. The expected codes of 0 to 3 show that a known property's preset
    // clears both instead of adding to them.
    g.ParamStatus = 0x60;
    ApplyBuiltInPreset(g, c.mode);
    SCOPED_TRACE(testing::Message() << "param " << c.param << " mode " << c.mode);
    EXPECT_EQ(g.flo, c.flo);
    EXPECT_EQ(g.fhi, c.fhi);
    EXPECT_EQ(g.fnum, c.fnum);
    EXPECT_EQ(g.gnum, c.gnum);
    EXPECT_EQ(g.ParamStatus, c.code);
    EXPECT_EQ(g.SNTarget, c.snTarget);
    EXPECT_EQ(g.SNAbort, c.snAbort);
    EXPECT_EQ(g.ITMax, c.itMax);
    EXPECT_EQ(g.SNMin, c.snMin);
    EXPECT_EQ(g.PercentErrorMax, c.percentError);
    EXPECT_EQ(g.SensorLossMax, c.sensorLoss);
    EXPECT_EQ(g.ColloidLossMax, c.colloidLoss);
    EXPECT_EQ(g.fn, 4);
    EXPECT_EQ(g.param, c.param);
  }
}

TEST_F(SetupPresetsTest, ComputedGapsAndTheFieldsOnlyAttenuationWrites) {
  GridRecord a;
  a.param = 1;
  ApplyBuiltInPreset(a, 4);
  // Widened to double, 0.0003f times 1000 plus 0.025 gives about 0.325, rounded to float once at
  // the end. The exact comparison depends on that order of steps.
  EXPECT_EQ(a.glo, float(double(0.0003f) * 1000.0 + 0.025));
  EXPECT_NEAR(a.glo, 0.325, 1e-6);
  EXPECT_EQ(a.MinGaps, 1);
  EXPECT_EQ(a.MeasureRef, -1);
  EXPECT_EQ(a.TargetGaps, 5);
  EXPECT_EQ(a.BimodalThreshold, 3);

  GridRecord c;
  c.param = 3;
  c.MinGaps = 7;
  c.BimodalThreshold = 9;
  // A non-zero IC(6) selects the other CVI table: 2.2 to 3.3 with two frequencies and two gaps,
  // not 3.3 to 3.31 with one and three. Both gap ends become 0.0005 * 1000 = 0.5.
  IC(6) = 0.0005f;
  ApplyBuiltInPreset(c, 0);
  EXPECT_EQ(c.flo, 2.2f);
  EXPECT_EQ(c.fhi, 3.3f);
  EXPECT_EQ(c.fnum, 2);
  EXPECT_EQ(c.fscale, 0);
  EXPECT_EQ(c.gnum, 2);
  EXPECT_EQ(c.glo, 0.0005f * 1000.0f);
  EXPECT_EQ(c.ghi, c.glo);
  EXPECT_EQ(c.SNTarget, 40);
  EXPECT_EQ(c.ITMax, 10);
  EXPECT_EQ(c.SNMin, 0);
  // Fields outside the CVI table stay.
  EXPECT_EQ(c.MinGaps, 7);
  EXPECT_EQ(c.BimodalThreshold, 9);
}

TEST_F(SetupPresetsTest, AnUnknownPropertyGetsOnlyTheModeCode) {
  // Param 7 has no preset. Mode 0 leaves 0x41 as it was, the other modes replace it, and mode 2
  // gives 1 here although it gives 2 for params 1, 2 and 4.
  for (auto [mode, code] : {std::pair{0, 0x41}, {1, 1}, {2, 1}, {3, 3}, {4, 3}}) {
    GridRecord g;
    g.param = 7;
    g.ParamStatus = 0x41;
    g.flo = 12;
    ApplyBuiltInPreset(g, mode);
    EXPECT_EQ(g.ParamStatus, code) << mode;
    EXPECT_EQ(g.flo, 12.0f);
  }
}

}  // namespace
