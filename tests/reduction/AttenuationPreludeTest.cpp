/*
 * Checks the starting values an attenuation reduction gets ahead of its passes: model curves over
 * frequency, reference rows at gap 0 and colloid losses at the measured gaps. The fixture's grid()
 * sizes and fills the shared arrays Freq, Gap, SensorLevel and IC along with those of w, and
 * prelude() then runs the step on them and hands back its loss table. So grid() has to come first
 * in a test, while model coefficients and host texts may be set at any point before prelude().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "reduction/AttenuationPrelude.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionState.h"
#include "reduction/ReductionTestSupport.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

class AttenuationPreludeTest : public AppTest {
 protected:
  // An attenuation grid of these frequencies and two gaps whose sensor losses are 100 and
  // 110 dB; the piezo loss of frequency index i is 40 + i dB.
  GridRecord grid(const std::vector<float>& freqs) {
    GridRecord g;
    g.param = 1;
    g.fnum = int16_t(freqs.size());
    g.gnum = 2;
    Freq.redim(1, g.fnum);
    Gap.redim(0, 2);
    SensorLevel.redim(1, g.fnum, 0, 2);
    w.SensorLoss.redim(1, g.fnum, 0, 2);
    w.ColloidLoss.redim(1, g.fnum, 0, 2);
    for (int f = 1; f <= g.fnum; ++f) {
      Freq(f) = freqs[size_t(f - 1)];
      // A different flag word for each frequency, so that a reference row copied from the wrong
      // frequency shows up.
      SensorLevel(f, 0).flags = int16_t(0x2000 + f);
      for (int gap = 1; gap <= 2; ++gap) {
        w.SensorLoss(f, gap).magnitude = 90.0f + 10.0f * gap;
        w.SensorLoss(f, gap).phase = 200;
        // The second gap is a bad point on purpose: its status must be carried over, and its
        // colloid loss is computed all the same.
        w.SensorLoss(f, gap).status = int16_t(gap == 2 ? GridStatus::LoSN : 0);
        w.SensorLoss(f, gap).flags = 0x0102;
      }
    }
    for (int i = 1; i <= 21; ++i) IC(icx::PiezoLossF1 + i - 1) = 40.0f + i;
    return g;
  }
  AttenuationLosses prelude(const GridRecord& g) {
    ReductionRun r{g, w, host};
    // Starts away from 0, so the check below proves that the prelude itself resets the pass
    // number.
    r.PassNo = 5;
    AttenuationPrelude(r);
    EXPECT_EQ(r.PassNo, 0);
    // Returned by value, because the run that holds the losses ends with this function.
    return r.losses;
  }

  GridWindowArrays w;
  RecordingHost host;
};

TEST_F(AttenuationPreludeTest, ModelCurvesReferenceRowsAndColloidLoss) {
  const GridRecord g = grid({1, 3, 10, 100});
  w.s(0) = 1480;
  w.a(0) = 5;  // every reduction starts from a zero model attenuation
  host.checked["mnuTGraphEachPass"] = true;
  const AttenuationLosses losses = prelude(g);
  // With x = log10(f), these are 87 - 62 x^2 + 28 x^3: at 10 MHz 87 - 62 + 28 = 53, at 100 MHz 87
  // - 248 + 224 = 63.
  const float loss[] = {87.0f, 75.93f, 53.0f, 63.0f};
  // Here the curve is 36.5 + 30 x, so each decade adds 30 degrees.
  const float phase[] = {36.5f, 50.81f, 66.5f, 96.5f};
  for (int f = 1; f <= 4; ++f) {
    EXPECT_NEAR(w.ModelTransducerLoss(f), loss[f - 1], 0.005) << f;
    EXPECT_NEAR(w.ModelTransducerPhase(f), phase[f - 1], 0.005) << f;
    EXPECT_EQ(w.ModelColloidAttenuation(f), 0) << f;
    EXPECT_EQ(w.ModelColloidSoundSpeed(f), 1480) << f;
    EXPECT_EQ(OnlineAttenuation(f), 0) << f;
    // The empty main-window texts give no boundary loss: the bare piezo losses.
    EXPECT_EQ(w.SensorLoss(f, 0).magnitude, 40.0f + f) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).phase, w.ModelTransducerPhase(f)) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).status, 0x0500) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).flags, 0x2000 + f) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).CGDelayOptimum, 999) << f;
    EXPECT_EQ(w.ColloidLoss(f, 0).magnitude, 0) << f;
    EXPECT_EQ(w.ColloidLoss(f, 0).phase, 1480) << f;
    EXPECT_EQ(w.ColloidLoss(f, 0).status, 0x0100) << f;
    EXPECT_EQ(w.ColloidLoss(f, 0).flags, 0x2000 + f) << f;
    EXPECT_EQ(w.ColloidLoss(f, 0).CGDelayOptimum, 999) << f;
    for (int gap = 1; gap <= 2; ++gap) {
      const GridPoint& p = w.ColloidLoss(f, gap);
      // The model curve is subtracted, not the reference row's piezo loss: at 1 MHz and the first
      // gap 100 - 87 = 13 dB, where the piezo loss of 41 would give 59.
      EXPECT_FLOAT_EQ(p.magnitude, 90.0f + 10.0f * gap - w.ModelTransducerLoss(f)) << f;
      EXPECT_FLOAT_EQ(p.phase, 200 - w.ModelTransducerPhase(f)) << f;  // not wrapped
      EXPECT_EQ(p.status, gap == 2 ? GridStatus::LoSN : 0) << f;
      EXPECT_EQ(p.flags, 0x0102) << f;
      EXPECT_EQ(p.SN, 0) << f;
    }
  }
  for (int j = 0; j <= 3; ++j) EXPECT_EQ(w.a(j), 0) << j;
  EXPECT_EQ(w.PiezoIC(0).magnitude, 0);
  EXPECT_EQ(w.PiezoIC(18).magnitude, 58);
  EXPECT_EQ(losses.TL, 0);
  // The table is filled past the grid's four frequencies: entry 7 is 40 + 7.
  EXPECT_EQ(losses.TrLoss(7).magnitude, 47);
  EXPECT_EQ(host.waitedTicks, 18);
  EXPECT_EQ(host.turns, 1);
  EXPECT_EQ(host.statuses, (QStringList{"Calculating data for Attenuation measurement", "<plot>"}));
}

TEST_F(AttenuationPreludeTest, SampleImpedanceGivesTheBoundaryLoss) {
  struct Case {
    const char* speed;
    const char* density;
    float TL;
    int reports;
  };
  // Z is speed times density over 1000, and T = 4 * 15.5 Z / (15.5 + Z)^2. For Z 1.5 that is 93 /
  // 289 = 0.3218, and -10 log10(T) gives 4.924 dB. Equal impedances give T 1 and no loss. A text
  // counts by its leading number, so "1550.0 m/s" still yields 1550.
  const Case cases[] = {
      {"1500.0", "1.000", 4.924f, 0},  // Z 1.5, water-like: T 0.3218
      {"1550.0", "10.000", 0, 0},      // Z 15.5 matches the quartz
      {"", "1.000", 0, 0},             // no speed: the bare piezo losses
      {"m/s", "1.000", 0, 0},
      {"1550.0 m/s", "-10", 0, 1},  // Z -15.5: the denominator is zero
  };
  int reportsSoFar = 0;
  for (const Case& c : cases) reportsSoFar += c.reports;
  // Reports add up over the cases, so the total is announced once, before the first run.
  expectReports(reportsSoFar);
  for (const Case& c : cases) {
    const GridRecord g = grid({3, 10});
    host.mainTexts["lblWoodSpeed"] = c.speed;
    host.mainTexts["txtDensityDispersion"] = c.density;
    const AttenuationLosses losses = prelude(g);
    EXPECT_NEAR(losses.TL, c.TL, 0.0005) << c.speed << " " << c.density;
    // The boundary loss is added to the piezo loss of the frequency's index: 40 + 2 here, 40 + 18
    // in the last table entry.
    EXPECT_NEAR(w.SensorLoss(2, 0).magnitude, c.TL + 42, 0.0005) << c.speed << " " << c.density;
    EXPECT_NEAR(losses.TrLoss(18).magnitude, c.TL + 58, 0.0005) << c.speed << " " << c.density;
  }
  ASSERT_EQ(int(reports().size()), reportsSoFar);
  EXPECT_EQ(reports().back().errorNumber, rt::ErrDivisionByZero);
  EXPECT_EQ(reports().back().procedureText, "CalculateArrays");
}

TEST_F(AttenuationPreludeTest, ASoundSpeedModelOfZerosIsHeldAt750) {
  const GridRecord g = grid({3, 50});
  // A polynomial of zeros would give a sound speed of 0 at every frequency; the lower limit
  // replaces it.
  for (int j = 0; j <= 3; ++j) w.s(j) = 0;
  prelude(g);
  EXPECT_EQ(w.ModelColloidSoundSpeed(1), 750);
  EXPECT_EQ(w.ModelColloidSoundSpeed(2), 750);
  EXPECT_EQ(w.ColloidLoss(2, 0).phase, 750);
}

// The piezo-loss table has 18 entries: the frequencies beyond it keep the model transducer
// loss, without a report, up to the 21 the grid table takes.
TEST_F(AttenuationPreludeTest, FrequenciesBeyondThePiezoTableKeepTheModelLoss) {
  std::vector<float> freqs;
  for (int i = 1; i <= 21; ++i) freqs.push_back(float(i) * 5);
  const GridRecord g = grid(freqs);
  prelude(g);
  EXPECT_TRUE(reports().empty());
  for (int f = 19; f <= 21; ++f) {
    // grid() also fills the constants after the 18th, so reading past the table would give 59 dB
    // at 95 MHz, where the model gives about 61.
    EXPECT_EQ(w.SensorLoss(f, 0).magnitude, w.ModelTransducerLoss(f)) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).status, 0x0100) << f;
  }
  EXPECT_EQ(w.SensorLoss(18, 0).magnitude, 58);
  EXPECT_EQ(w.SensorLoss(18, 0).status, 0x0500);
}

}  // namespace
