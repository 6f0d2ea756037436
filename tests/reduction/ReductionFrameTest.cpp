#include <QFile>
#include <gtest/gtest.h>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "reduction/CalculateArrays.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionParams.h"
#include "reduction/ReductionTestSupport.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

class ReductionFrameTest : public AppTest {
 protected:
  // A grid of `fnum` frequencies and `gnum` gaps with every raw point zero.
  GridRecord grid(int32_t param, int fnum, int gnum) {
    GridRecord g;
    g.param = param;
    g.fnum = int16_t(fnum);
    g.gnum = int16_t(gnum);
    SensorLevel.redim(1, fnum, 0, gnum);
    Freq.redim(1, fnum);
    for (int f = 1; f <= fnum; ++f) Freq(f) = float(f);  // MHz; the branches take logarithms
    Gap.redim(0, gnum);
    for (int f = 1; f <= fnum; ++f) Freq(f) = 3.0f * f;  // an attenuation grid's models need them
    for (int i = 1; i <= gnum; ++i) Gap(i) = float(i);
    DataReductionParams(4) = 10;   // S/N, dB
    DataReductionParams(5) = -50;  // level, dBm
    DataReductionParams(6) = 100;  // sensor loss, dB
    IC(icx::ImpedanceBufferImpedance) = 2.48f;  // the impedance probe's defaults
    IC(icx::ImpedanceResponse) = 1;
    return g;
  }
  static GridPoint point(float magnitude, float phase, float sn, int16_t status = 0) {
    GridPoint p;
    p.magnitude = magnitude;
    p.phase = phase;
    p.SN = sn;
    p.status = status;
    return p;
  }
  QByteArray velocityFile() const { return readProgramFile("velocity.csv"); }

  GridWindowArrays w;
  RecordingHost host;
};

// Levels and S/N equal to their limits pass, and so does a sensor loss equal to its limit;
// the reference channel keeps its status however low it is; other status bits stay.
TEST_F(ReductionFrameTest, StatusBitsAreStrictAndSpareTheReferenceChannel) {
  const GridRecord g = grid(0, 1, 4);
  SensorLevel(1, 0) = point(-60, 0, 0);
  SensorLevel(1, 1) = point(-50, 0, 10, 0x1002);  // at both limits; a stale low-level bit
  SensorLevel(1, 2) = point(-50.5f, 0, 9.5f, 0x0001);
  SensorLevel(1, 3) = point(-120, 0, 60);  // sensor loss exactly 100
  SensorLevel(1, 4) = point(-120.5f, 0, 60);
  SensorLevel(1, 1).CGDelayOptimum = 55;
  SensorLevel(1, 1).flags = 0x2312;
  CalculateArrays(g, w, host);

  const int16_t level[] = {0, 0x1000, 0x0007, 0x0002, 0x0002};
  const int16_t loss[] = {0, 0x1000, 0x0007, 0x0002, 0x000A};
  const float magnitude[] = {0, 30, 30.5f, 100, 100.5f};
  for (int gap = 0; gap <= 4; ++gap) {
    EXPECT_EQ(SensorLevel(1, gap).status, level[gap]) << gap;
    EXPECT_EQ(w.SensorLoss(1, gap).status, loss[gap]) << gap;
    EXPECT_FLOAT_EQ(w.SensorLoss(1, gap).magnitude, magnitude[gap]) << gap;
  }
  EXPECT_EQ(w.SensorLoss(1, 1).SN, 10);
  EXPECT_EQ(w.SensorLoss(1, 1).flags, 0x2312);
  EXPECT_EQ(w.SensorLoss(1, 1).CGDelayOptimum, 0);  // the gate delay is not copied
  // A type outside 1..4: the reference rows and ColloidLoss stay zero.
  for (int gap = 0; gap <= 4; ++gap) {
    EXPECT_EQ(w.ColloidLoss(1, gap).magnitude, 0);
    EXPECT_EQ(w.ColloidLoss(1, gap).status, 0);
  }
  EXPECT_EQ(w.SensorLoss(1, 0).SN, 0);
  EXPECT_TRUE(host.captions.isEmpty());
  EXPECT_EQ(host.waitedTicks, 36);
}

TEST_F(ReductionFrameTest, PhaseDifferencesComeIntoZeroTo360) {
  const GridRecord g = grid(0, 1, 5);
  const float phases[] = {370, -350, 380, 5, 190};
  const float expected[] = {360, 0, 10, 355, 180};
  SensorLevel(1, 0) = point(0, 10, 60);
  for (int gap = 1; gap <= 5; ++gap) SensorLevel(1, gap) = point(0, phases[gap - 1], 60);
  CalculateArrays(g, w, host);
  for (int gap = 1; gap <= 5; ++gap) EXPECT_FLOAT_EQ(w.SensorLoss(1, gap).phase, expected[gap - 1]) << gap;
}

TEST_F(ReductionFrameTest, CaptionAndViewItemsFollowTheMeasurementType) {
  struct Case {
    int32_t param;
    const char* caption;
    QStringList on;
  };
  const Case cases[] = {
      {1,
       "Attenuation Measurement",
       {"mnuVColloidLoss", "mnuVResidualLoss", "mnuVTransducerLoss", "mnuVAttenuation", "mnuVSensorLevelPhase",
        "mnuVSensorPhase", "mnuVColloidPhase", "mnuVTimeofFlight"}},
      {2, "Conductivity measurement", {"mnuVSensorLevelPhase", "mnuVSensorPhase"}},
      {3,
       "CVI measurement",
       {"mnuVColloidLoss", "mnuVTransducerLoss", "mnuVRelativeDynamicMobility", "mnuVDynMobPhase"}},
      {4, "Impedance measurement", {}},
  };
  for (const Case& c : cases) {
    RecordingHost h;
    CalculateArrays(grid(c.param, 2, 2), w, h);
    EXPECT_EQ(h.captions.value("lblParam"), c.caption);
    for (const char* item : kTypeViewItems) {
      ASSERT_TRUE(h.enabled.contains(item)) << c.param << " " << item;
      EXPECT_EQ(h.enabled.value(item), c.on.contains(item)) << c.param << " " << item;
    }
    EXPECT_TRUE(h.enabled.value("mnuTCalculateArrays"));
  }
  RecordingHost other;
  CalculateArrays(grid(7, 2, 2), w, other);
  EXPECT_FALSE(other.enabled.contains("mnuVAttenuation"));
  EXPECT_TRUE(other.enabled.value("mnuTCalculateArrays"));
}

TEST_F(ReductionFrameTest, ClosingStepsForAGridWithoutPasses) {
  host.checked["mnuTGraphWhenDone"] = true;
  host.checked["chkCalAcousticFixedGap"] = true;
  CalculateArrays(grid(2, 1, 1), w, host);
  const QStringList expected = {"Calculating Arrays",
                                "Updating SensorLevel()status",
                                "Calculating SensorLoss()",
                                "Constructing Graphs after Pass  0",
                                "<plot>",
                                "Finished Calculating Arrays"};
  EXPECT_EQ(host.statuses, expected);
  EXPECT_TRUE(host.enabled.value("FraLossResidual"));
  EXPECT_FALSE(host.checked.value("chkCalAcousticFixedGap"));
}

// One line a reduction, for a conductivity grid too: date, temperature and the gap-1 phase
// of every frequency, each ended by a comma; never a header.
TEST_F(ReductionFrameTest, VelocityFileGetsOneCommaEndedLinePerReduction) {
  const GridRecord g = grid(2, 2, 1);
  SensorLevel(1, 1) = point(0, 0.5f, 60);
  SensorLevel(2, 1) = point(0, 123.25f, 60);
  host.checked["mnuTWriteVelocityFile"] = true;
  host.mainTexts["measurement_date"] = "12/15/2026 10:00:00 AM";
  host.mainTexts["txtTemperature"] = "22.0";
  CalculateArrays(g, w, host);
  const QByteArray line = "12/15/2026 10:00:00 AM,22.0,.500,123.250,\r\n";
  EXPECT_EQ(velocityFile(), line);
  CalculateArrays(g, w, host);
  EXPECT_EQ(velocityFile(), line + line);
  host.checked["mnuTWriteVelocityFile"] = false;
  CalculateArrays(g, w, host);
  EXPECT_EQ(velocityFile(), line + line);
}

TEST_F(ReductionFrameTest, AnUnwritableVelocityFileIsOneReportAndTheReductionFinishes) {
  writeProgramFile("not-a-folder", "x");
  qputenv("OSTREL_PROGRAM_FOLDER", (programFolder() + "not-a-folder").toUtf8());
  host.checked["mnuTWriteVelocityFile"] = true;
  expectReports(1);
  CalculateArrays(grid(1, 2, 2), w, host);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].subtask, "velocity.csv");
  EXPECT_EQ(reports()[0].procedureText, "CalculateArrays");
  EXPECT_EQ(reports()[0].objectName, "frmGrid");
  EXPECT_EQ(host.statuses.last(), "Finished Calculating Arrays");
}

// A failing statement is reported and the next one runs: a raw matrix one gap short fails
// the points of that gap only.
TEST_F(ReductionFrameTest, AFailingStatementIsReportedAndTheNextRuns) {
  GridRecord g = grid(0, 1, 1);
  SensorLevel(1, 0) = point(-10, 0, 60);
  SensorLevel(1, 1) = point(-20, 0, 60);
  g.gnum = 2;
  expectReports(5);  // its two status bits, then its loss, phase and copied fields
  CalculateArrays(g, w, host);
  EXPECT_FLOAT_EQ(w.SensorLoss(1, 1).magnitude, 50);
  for (const auto& r : reports()) EXPECT_EQ(r.errorNumber, rt::ErrSubscript);
  EXPECT_EQ(reports().back().subtask, "Calculate SensorLoss");
  EXPECT_EQ(host.statuses.last(), "Finished Calculating Arrays");
}

}  // namespace
