/*
 * Checks the steps that follow the passes of an attenuation reduction: the mask for the next run,
 * diffraction corrections and their calibration, transducer and piezo losses, the on-line
 * attenuation fit, the residual check and the row for the test file. Most tests build the state
 * the passes would leave with StepsGrid, change single entries, and call one step through a
 * ReductionRun that refers to the grid, the arrays and the host. StepsGrid dimensions the shared
 * arrays anew, so entries are set after it. The last two tests run the whole tail, once on a
 * simulated grid and once after an early end.
 */
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

#include "state/calibration/InstrumentConstants.h"
#include "platform/Clock.h"
#include "state/protocol/GridRecord.h"
#include "protocol/MeasurementProtocol.h"
#include "reduction/AttenTestRow.h"
#include "reduction/AttenuationRunState.h"
#include "reduction/AttenuationSteps.h"
#include "reduction/AttenuationStepsSupport.h"
#include "reduction/NextRunMask.h"
#include "reduction/OnlineAttenuation.h"
#include "reduction/SensorCalibrations.h"
#include "reduction/SimulatedData.h"
#include "support/Fixture.h"

namespace {

class AttenuationTailTest : public AppTest {
 protected:
  // The mask is only part of a point's flags; the other bits belong to other labels and are left
  // out here.
  int mask(int f, int g) const { return w.ColloidLoss(f, g).flags & GridFlags::MaskBits; }
  // Frequencies accepted with these attenuations, dB/cm/MHz.
  void accept(const std::vector<float>& atten) {
    // Frequencies beyond the list keep the NotComputed status from StepsGrid and so count as not
    // accepted. Call this after StepsGrid, which dimensions the rows.
    for (size_t i = 0; i < atten.size(); ++i) {
      w.ColloidLoss(int(i) + 1, 0).magnitude = atten[i];
      w.ColloidLoss(int(i) + 1, 0).status = 0;
    }
  }
  std::vector<float> spaced(int n, float lo, float hi) const {
    std::vector<float> f;
    // The divisor is held at 1 or more, so a single frequency gives lo instead of dividing by
    // zero. Five from 5 to 50 are 5, 16.25, 27.5, 38.75 and 50.
    for (int i = 0; i < n; ++i) f.push_back(lo + (hi - lo) * float(i) / float(std::max(1, n - 1)));
    return f;
  }

  GridWindowArrays w;
  StepsHost host;
};

// A good point gets 2, a failed point with at least one good neighbour 1, and a failed point among
// failed ones 0. Diagonal neighbours count too.
TEST_F(AttenuationTailTest, NextRunMasks) {
  const GridRecord g = StepsGrid(w, spaced(5, 5, 50), {1, 2, 3, 4, 5});
  for (int f = 2; f <= 4; ++f)
    for (int i = 2; i <= 4; ++i) w.ColloidLoss(f, i).status = GridStatus::LocalOutlaw;
  w.ColloidLoss(1, 1).status = GridStatus::Basis;  // bookkeeping only: good
  // A failed corner whose only good neighbour is diagonal to it.
  w.ColloidLoss(5, 5).status = GridStatus::NotMeasured;
  w.ColloidLoss(4, 5).status = GridStatus::NotMeasured;
  w.ColloidLoss(5, 4).status = GridStatus::NotMeasured;
  // Bits outside the mask must survive: 0x2350 becomes 0x2351.
  w.ColloidLoss(2, 2).flags = 0x2350;
  // Gap 0 holds the reference entry, not a measured point, so the mask must leave its flags alone.
  w.ColloidLoss(3, 0).flags = 0x0027;
  ComputeNextRunMask(w.ColloidLoss, g.fnum, g.gnum);
  EXPECT_EQ(mask(3, 3), 0);
  for (int f = 2; f <= 4; ++f)
    for (int i = 2; i <= 4; ++i)
      if (f != 3 || i != 3) EXPECT_EQ(mask(f, i), 1) << f << "," << i;
  EXPECT_EQ(mask(1, 1), 2);
  EXPECT_EQ(mask(5, 5), 0);  // its neighbours are all failed
  EXPECT_EQ(mask(4, 5), 1);  // (3, 5) is good
  EXPECT_EQ(w.ColloidLoss(2, 2).flags, 0x2351);
  EXPECT_EQ(w.ColloidLoss(3, 0).flags, 0x0027);

  const GridRecord diag = StepsGrid(w, {10, 20}, {1, 2});
  w.ColloidLoss(1, 1).status = w.ColloidLoss(1, 2).status = w.ColloidLoss(2, 1).status = GridStatus::LoSN;
  ComputeNextRunMask(w.ColloidLoss, diag.fnum, diag.gnum);
  EXPECT_EQ(mask(1, 1), 1);  // only (2,2), diagonal, is good
  EXPECT_EQ(mask(2, 2), 2);
}

// The loss correction depends on the gap mode alone, while the table also needs exactly 18
// frequencies. With these constants 4 MHz goes from 5 to 5 - 2/4 - 0.25 = 4.25.
TEST_F(AttenuationTailTest, DiffractionCorrectionsByGapModeAndFrequencyCount) {
  struct Case {
    int fnum;
    int16_t gapMode;
    bool loss, table;
  };
  const Case cases[] = {{18, 0, true, true}, {18, 1, true, true}, {18, 2, false, false},
                        {19, 0, true, false}, {17, 0, true, false}};
  IC(37) = 2;
  IC(49) = 1;
  for (int i = 51; i <= 71; ++i) IC(i) = 0.25f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fnum * 10 + c.gapMode);
    GridRecord g = StepsGrid(w, spaced(c.fnum, 4, 40), {1, 2, 3});
    g.GapMode = c.gapMode;
    // The rows keep the NotComputed status of StepsGrid, and the corrections are applied to them
    // nevertheless.
    for (int f = 1; f <= c.fnum; ++f) w.ColloidLoss(f, 0).magnitude = 5;
    ReductionRun r{g, w, host};
    DiffractionLossCorrection(r);
    DiffractionTableCorrection(r);
    for (int f = 1; f <= c.fnum; ++f)
      EXPECT_NEAR(w.ColloidLoss(f, 0).magnitude, 5 - (c.loss ? 2 / Freq(f) : 0) - (c.table ? 0.25f : 0), 1e-5) << f;
  }
}

TEST_F(AttenuationTailTest, DiffractionCalibration) {
  host.checked["chkDoDiffractionCal"] = true;
  // 9 is a marker: an entry that still holds it afterwards was not written.
  for (int i = 51; i <= 71; ++i) IC(i) = 9;
  // No accepted frequency above 30 MHz: only the origin rows.
  {
    const GridRecord g = StepsGrid(w, {10, 20, 30, 40}, {1, 2, 3});
    // 40 MHz stays unaccepted, and 30 MHz itself does not count as above 30.
    accept({5, 10, 15});
    ReductionRun r{g, w, host};
    DiffractionCalibration(r);
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, "Sorry, not enough data to calibrate diffraction");
  }
  // The three origin rows anchor the line but are no measurement: three measured rows above
  // 30 MHz are too few, four are enough.
  {
    op->clear();
    const GridRecord g = StepsGrid(w, {20, 40, 60, 80}, {1, 2, 3});
    accept({10, 20, 30, 40});
    ReductionRun r{g, w, host};
    DiffractionCalibration(r);
    ASSERT_EQ(op->asked().size(), 1u);
    EXPECT_EQ(op->asked()[0].text, "Sorry, not enough data to calibrate diffraction");
    EXPECT_EQ(IC(51), 9);
  }
  // The high average is the sum over accepted frequencies above 18 MHz divided by their
  // count (five here, the origin rows not among them): 0.25 / 5 is exactly 0.05, refused.
  for (float excess : {0.25f, 0.2f}) {
    op->clear();
    const GridRecord g = StepsGrid(w, {20, 40, 60, 80, 100}, {1, 2, 3});
    // The attenuations lie on 0.5 f except at 20 MHz, which is too low to enter the fit. The line
    // therefore stays exact, and the excess is the only residual.
    accept({10 + excess, 20, 30, 40, 50});
    ReductionRun r{g, w, host};
    DiffractionCalibration(r);
    // The details box appears either way; a refusal adds a second one.
    ASSERT_EQ(op->asked().size(), excess == 0.25f ? 2u : 1u);
    EXPECT_EQ(op->asked()[0].title, "Details of Acoustic Sensor Diffraction");
    if (excess == 0.25f) {
      EXPECT_EQ(op->asked()[1].text, " Sorry, data is not accurate enough to use for calibration, try again.");
      EXPECT_EQ(IC(51), 9);
    } else {
      // An accepted calibration stores each frequency's residual, and 0.2 / 5 = 0.04 is under the
      // limit. Five frequencies fill IC(51) to IC(55), so IC(56) keeps its marker.
      EXPECT_NEAR(IC(51), 0.2f, 1e-5);
      EXPECT_NEAR(IC(52), 0, 1e-5);
      EXPECT_EQ(IC(56), 9);
    }
  }
  // Twelve frequencies write IC(51..62) only; a rejected one gets 0.
  op->clear();
  for (int i = 51; i <= 71; ++i) IC(i) = 9;
  const GridRecord g = StepsGrid(w, spaced(12, 8, 96), {1, 2, 3});
  std::vector<float> atten;
  // Nearly a straight line with a small offset and an alternating ripple, 0.016 + 0.05 + 0.001 =
  // 0.067 at 8 MHz, so the residuals stay small enough to be accepted.
  for (int f = 1; f <= 12; ++f) atten.push_back(0.002f * Freq(f) + 0.05f + (f % 2 ? 0.001f : -0.001f));
  accept(atten);
  w.ColloidLoss(12, 0).status = GridStatus::NotAccepted;
  ReductionRun r{g, w, host};
  DiffractionCalibration(r);
  ASSERT_EQ(op->asked().size(), 1u);
  for (int i = 51; i <= 61; ++i) EXPECT_LT(std::fabs(IC(i)), 0.1) << i;
  EXPECT_EQ(IC(62), 0);
  for (int i = 63; i <= 71; ++i) EXPECT_EQ(IC(i), 9) << i;
  EXPECT_TRUE(op->asked()[0].text.contains("Avg Abs Resid < 18 Mhz\t"));
}

// The first gap's loss less the water's own loss over that gap becomes the transducer loss. At 35
// degrees, 5 MHz and 2 mm that is 60 - 0.00144 * 25 * 0.2 = 59.9928 dB, the gap being taken in cm.
TEST_F(AttenuationTailTest, WaterAndTheFixedGapTransducerLoss) {
  EXPECT_FLOAT_EQ(WaterSoundSpeed(25), 1497);
  EXPECT_FLOAT_EQ(WaterAttenuationCoef(25), 0.00186f);
  EXPECT_FLOAT_EQ(WaterSoundSpeed(35), 1521);
  EXPECT_NEAR(WaterAttenuationCoef(35), 0.00144f, 1e-9);

  std::vector<float> freqs = spaced(19, 5, 95);
  const GridRecord g = StepsGrid(w, freqs, {2, 5});
  host.checked["chkCalAcousticFixedGap"] = true;
  host.mainTexts["txtTemperature"] = "35";
  for (int f = 1; f <= 19; ++f) {
    w.SensorLoss(f, 1).magnitude = 60;
    // The 1 here and the 7 below are markers that show which rows the step skips.
    w.SensorLoss(f, 0).magnitude = 1;
    w.ColloidLoss(f, 0).magnitude = 7;
  }
  w.SensorLoss(3, 1).status = GridStatus::LoSN;
  ReductionRun r{g, w, host};
  FixedGapTransducerLoss(r, gSoundSpeedRun);
  for (int f = 1; f <= 19; ++f) {
    SCOPED_TRACE(f);
    if (f == 3 || f == 19) {  // no valid first gap; no water-loss entry
      EXPECT_EQ(w.SensorLoss(f, 0).magnitude, 1);
      EXPECT_EQ(w.ColloidLoss(f, 0).magnitude, 7);
      continue;
    }
    EXPECT_NEAR(w.SensorLoss(f, 0).magnitude, 60 - 0.00144 * Freq(f) * Freq(f) * 0.2, 1e-4);
    // The attenuation is per MHz, so the coefficient of the squared frequency is multiplied by the
    // frequency only once: 0.0072 at 5 MHz.
    EXPECT_NEAR(w.ColloidLoss(f, 0).magnitude, 0.00144 * Freq(f), 1e-5);
  }
}

TEST_F(AttenuationTailTest, PiezoLossesStayInsideTheirTable) {
  const GridRecord g = StepsGrid(w, spaced(22, 3, 90), {1, 2});
  for (int f = 1; f <= 22; ++f) {
    // Only the 0x0200 bit makes the second frequency rejected; 0x1000 alone does not keep a loss
    // out of the table.
    w.SensorLoss(f, 0).magnitude = 50 + f;
    w.SensorLoss(f, 0).status = int16_t(f == 2 ? 0x1200 : 0x1000);
  }
  IC(124) = -1;
  IC(144) = 33;
  ReductionRun r{g, w, host};
  PiezoLossConstants(r, 4.5f);
  // The boundary loss is taken off before storing: 51 - 4.5 for the first frequency, 71 - 4.5 for
  // the 21st.
  EXPECT_FLOAT_EQ(IC(123), 46.5f);
  EXPECT_EQ(IC(124), -1);  // not accepted
  EXPECT_FLOAT_EQ(IC(143), 66.5f);
  EXPECT_EQ(IC(144), 33);  // a 22nd frequency has no entry
  host.checked["chkCalAcousticFixedGap"] = true;
  // In fixed-gap calibration the reject bit no longer matters, so the second frequency's 52 - 4.5
  // is stored as well.
  PiezoLossConstants(r, 4.5f);
  EXPECT_FLOAT_EQ(IC(124), 47.5f);
}

// The fit is a polynomial in log10 of the frequency, one degree lower than the number of accepted
// rows in the band and at most 3.
TEST_F(AttenuationTailTest, OnlineAttenuationBandAndDegrees) {
  // Band limits: 30 and 100 MHz in, 29.9 and 100.1 out.
  GridRecord g = StepsGrid(w, {29.9f, 30, 100, 100.1f}, {1, 2});
  accept({9, 2, 4, 9});
  ReductionRun r{g, w, host};
  FitOnlineAttenuation(r);
  // Two rows in the band give a line through both: slope 2 / (2 - 1.4771) = 3.825 and intercept
  // -3.65. Either 9 outside the band would pull it away.
  const double slope = 2 / (std::log10(100.0) - std::log10(30.0));
  EXPECT_NEAR(OnlineAttenCoef(1), slope, 1e-4);
  EXPECT_NEAR(OnlineAttenCoef(0), 2 - slope * std::log10(30.0), 1e-4);
  EXPECT_EQ(OnlineAttenCoef(2), 0);
  EXPECT_NEAR(OnlineAttenuation(3), 4, 1e-4);

  // 1 to 4 rows give degrees 0 to 3; a negative extrapolation is held at 0.
  for (int rows = 1; rows <= 4; ++rows) {
    SCOPED_TRACE(rows);
    OnlineAttenCoef.redim(0, 3);
    // Markers again: coefficients above the fitted degree must be set to 0, not left from an
    // earlier fit.
    for (int i = 0; i <= 3; ++i) OnlineAttenCoef(i) = 7;
    g = StepsGrid(w, {3, 35, 50, 70, 90}, {1, 2});
    std::vector<float> atten = {0, 1, 3, 2, 5};
    // The extra row is 3 MHz, which is accepted but below the band and so adds nothing to the
    // degree.
    atten.resize(size_t(rows) + 1);
    accept(atten);
    ReductionRun rr{g, w, host};
    FitOnlineAttenuation(rr);
    for (int i = 0; i <= 3; ++i) {
      if (i > rows - 1)
        EXPECT_EQ(OnlineAttenCoef(i), 0) << i;
      else
        EXPECT_NE(OnlineAttenCoef(i), 0) << i;
    }
    // The curve is evaluated at every frequency of the grid, fitted or not, which is why it needs
    // the limit at 0.
    for (int f = 1; f <= 5; ++f) EXPECT_GE(OnlineAttenuation(f), 0);
  }
  // No row in the band: the last coefficients stay.
  g = StepsGrid(w, {5, 10}, {1, 2});
  accept({1, 2});
  const float kept = OnlineAttenCoef(0);
  ReductionRun none{g, w, host};
  FitOnlineAttenuation(none);
  EXPECT_EQ(OnlineAttenCoef(0), kept);
}

// The mean absolute residual of the good points below 30 MHz is compared with IC(7). Equal to the
// limit still passes; only a larger value drops the gap position.
TEST_F(AttenuationTailTest, ResidualCheckForgetsTheGapJustAboveTheLimit) {
  IC(7) = 0.5f;
  for (float resid : {0.5f, 0.50001f}) {
    SCOPED_TRACE(resid);
    host.forgetGaps = 0;
    const GridRecord g = StepsGrid(w, {10, 29.99f, 30}, {1, 2});
    for (int f = 1; f <= 3; ++f)
      for (int i = 1; i <= 2; ++i) w.ColloidLoss(f, i).SN = f == 3 ? 9.0f : (i == 1 ? resid : -resid);
    w.ColloidLoss(1, 1).status = GridStatus::LocalOutlaw;
    // A marked point must not count, however large its residual.
    w.ColloidLoss(1, 1).SN = 50;
    ReductionRun r{g, w, host};
    CheckGapResiduals(r);
    EXPECT_EQ(host.forgetGaps, resid > 0.5f ? 1 : 0);
    // The caption is rounded to two decimals and reads the same on both sides of the limit; the
    // decision uses the unrounded mean.
    EXPECT_EQ(host.captions.value("lblAbsResid"), "0.50");
  }
  const GridRecord empty = StepsGrid(w, {40}, {1});
  ReductionRun r{empty, w, host};
  CheckGapResiduals(r);
  // With no point below 30 MHz the mean is shown as 0 instead of being divided by a count of zero.
  EXPECT_EQ(host.captions.value("lblAbsResid"), "0.00");
}

TEST_F(AttenuationTailTest, AttenTestRowFields) {
  GridRecord g = StepsGrid(w, {12, 20}, {1, 2});
  SensorLevel(1, 0) = {12, 0.25f, -3.5f, 0, 0, 0};
  // 359.9996 rounds to 360. at three decimals and is not wrapped back to 0.
  SensorLevel(1, 1) = {-40.125f, 359.9996f, 60, 0, 0, 0};
  SensorLevel(1, 2) = {1.5f, 2, 3, 0, 0, 0};
  w.SensorLoss(1, 0).magnitude = 63;
  w.SensorLoss(1, 0).phase = 36.5f;
  w.ColloidLoss(1, 0).magnitude = 0.125f;
  w.ColloidLoss(1, 0).phase = 1500;
  IC(12) = 2.2e-6f;
  // Selects the frequency printed in the fifth field, 20 MHz; the levels that follow come from the
  // first frequency.
  g.fn = 2;
  ReductionRun r{g, w, host};
  const QDateTime now(QDate(2026, 12, 15), QTime(10, 5, 7));
  const QString row = AttenTestRow(r, now, "12/15/2026 10:00:00", "22.0");
  // 307 is the number of seconds from the run's start at 10:00:00 to 10:05:07. Numbers drop a
  // leading zero but keep the decimal point, and the three empty fields stand for the third gap,
  // which this grid lacks.
  EXPECT_EQ(row.toStdString(), "26-12-15,10:05:07,307,22.0, 20,12.,.25,-3.5,-40.125,360.,60.,1.5,2.,3.,,,,63.,36.5,.125,1500.,2.200E-06");
  EXPECT_EQ(row.split(',').size(), 22);
  // Outside a run and after a simulation that left fn outside the grid.
  g.fn = 7;
  ReductionRun outside{g, w, host};
  const QString other = AttenTestRow(outside, now, "", "22.0");
  // Without a start time the elapsed field stays empty, and an fn outside the grid falls back to
  // the first frequency. The field count is unchanged, so the columns still line up.
  EXPECT_TRUE(other.startsWith("26-12-15,10:05:07,,22.0, 12,")) << other.toStdString();
  EXPECT_EQ(other.split(',').size(), 22);
  EXPECT_EQ(AttenTestHeader().split(',').size(), 23);
  EXPECT_TRUE(AttenTestHeader().endsWith(",gap3 SN,? magn,? phase,  ,   ,   ,   "));
}

TEST_F(AttenuationTailTest, AnExistingAttentestFileGetsTheRow) {
  writeProgramFile("Attentest.csv", "header\r\n");
  const GridRecord g = StepsGrid(w, {10}, {1});
  host.checked["mnuTWriteAttenFile"] = true;
  ReductionRun r{g, w, host};
  WriteAttenTestRow(r);
  const QByteArray text = readProgramFile("Attentest.csv");
  EXPECT_TRUE(text.startsWith("header\r\n"));
  // One line end from the header and one from the new row: the existing file is appended to even
  // though its name differs in case.
  EXPECT_EQ(text.count("\r\n"), 2);
  EXPECT_FALSE(QFile::exists(programFolder() + "AttenTest.csv"));
}

// The whole tail on a simulated default grid: every step reached, the row written, the
// flags for the next grid set.
TEST_F(AttenuationTailTest, ASimulatedGridRunsTheTailToItsRow) {
  SetDefaultProtocol();
  SetDefaultSimulationParams();
  NullReductionHost quiet;
  const GridRecord grid = GridDef(1);
  ASSERT_EQ(SimulateFirstGrid(grid, [] { ThisGrid = GridDef(1); }, quiet), SimulationResult::Simulated);
  w.SensorLoss.redim(1, grid.fnum, 0, grid.gnum);
  w.ColloidLoss.redim(1, grid.fnum, 0, grid.gnum);
  OnlineAttenuation.redim(1, grid.fnum);
  // Reads the levels the simulation has just filled, so it has to follow both the simulation and
  // the dimensioning above.
  LabelAsThePassesWould(w, grid);
  for (int f = 1; f <= grid.fnum; ++f) {
    w.ColloidLoss(f, 0).status = 0;
    w.ColloidLoss(f, 0).magnitude = 0.1f * float(f);
  }
  host.checked["mnuTWriteAttenFile"] = true;
  TOFSoundSpeed = 1480;
  TOFSoundSpeedError = 0.5f;
  // The callback sets ThisGrid during the simulation, so the copy is taken only afterwards.
  const GridRecord reduced = ThisGrid;
  ReductionRun r{reduced, w, host};
  AttenuationTail(r);
  // -1 is the set state of these flags, 0 the cleared one.
  EXPECT_EQ(UseMeasuredModel, -1);
  EXPECT_EQ(NextMaskValid, -1);
  EXPECT_EQ(w.RunMask.ubound(2), grid.gnum);
  // The run mask's reference entry carries the time-of-flight sound speed set above.
  EXPECT_EQ(w.RunMask(1, 0).phase, 1480);
  EXPECT_EQ(w.ColloidLoss(2, 0).CGDelayOptimum, 999);
  EXPECT_EQ(w.RunMask(1, 1).flags & GridFlags::MaskBits, 1);  // not measured, good neighbours
  const QByteArray text = readProgramFile("AttenTest.csv");
  // A newly created file gets the row alone, without a header line.
  EXPECT_EQ(text.count("\r\n"), 1);
  EXPECT_EQ(QString::fromLatin1(text).split(',').size(), 22);
  EXPECT_TRUE(host.statuses.contains("Compute Next RunMask"));
}

TEST_F(AttenuationTailTest, ATailAfterAnEarlyEndDoesNothing) {
  const GridRecord g = StepsGrid(w, {10}, {1});
  ReductionRun r{g, w, host};
  r.endedEarly = true;
  AttenuationTail(r);
  // Neither the flag nor the mask array may change, or the next grid would take up a mask from an
  // unfinished reduction.
  EXPECT_EQ(NextMaskValid, 0);
  EXPECT_FALSE(w.RunMask.dimensioned());
}

}  // namespace
