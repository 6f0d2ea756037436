/*
 * Runs CalculateArrays over hand-built CVI grids (param 3) and checks the transducer loss, dynamic
 * mobility, calibration, prompts and CSV output that come back. The fixture sets neutral
 * calibration constants; grid() sizes the shared input arrays, point() and echoes() fill them, and
 * reduce() writes the results into w, so the calls go in that order. Gaps 1 and 2 hold the echoes
 * that yield transducer loss and reflection phase, and gaps from 3 on hold the CVI signal. Entry
 * (f, 0) of the results is the value for the whole frequency: transducer in SensorLoss, mobility
 * in ColloidLoss. The small phase and vector helpers are also tested directly, with tables of
 * cases.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "platform/Clock.h"
#include "reduction/CalculateArrays.h"
#include "reduction/CviCorrections.h"
#include "reduction/CviTestFile.h"
#include "reduction/DynamicMobility.h"
#include "state/reduction/GridData.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "reduction/ReductionTestSupport.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

// Supplies the sample temperature and one control's text. The text is given for cmbData at index 3
// alone, so asking for another control or index yields an empty string and the attenuator column
// of the CSV test would not match.
class CviHost : public RecordingHost {
 public:
  double temperature = 25;
  QString attenuator;
  double SampleTemperature() const override { return temperature; }
  QString SignalProcessorText(const QString& control, int index) const override {
    return control == "cmbData" && index == 3 ? attenuator : QString();
  }
};

// A CVI grid whose SensorLoss comes out as set: the reference channel at 0 dBm and phase 0,
// so a point's loss is 40 - its level and its phase the point's own.
class CviReductionTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The limits are set wide of the test data: points are given 60 dB S/N against the 10 dB
    // limit, and no loss used here comes near 500 dB. What drops a gap is then its status, which a
    // test sets on purpose.
    DataReductionParams(4) = 10;    // S/N, dB
    DataReductionParams(5) = -200;  // level, dBm
    DataReductionParams(6) = 500;   // sensor loss, dB
    IC(48) = 1e10f;
    // A response of 1 at each calibrated frequency leaves magnitudes unscaled until a calibration
    // rewrites the table.
    for (int f = 1; f <= cvix::MaxCalibratedFrequencies; ++f) IC(icx::CviResponseTable + f) = 1;
    IC(icx::ElectroAcousticCalibrationTemp) = 25;
    IC(icx::ElectroAcousticPhaseTempCoef) = 6;
    w.s.redim(0, 3);
    w.s(0) = 1500;
  }
  // Resizes the global input arrays, so it has to run before point() or echoes(), and again
  // whenever the frequency or gap count changes. Frequencies are 3, 6, 9 and so on. The reference
  // channel gets 60 dB S/N like the measured points.
  GridRecord grid(int fnum, int gnum) {
    GridRecord g;
    g.param = 3;
    g.fnum = int16_t(fnum);
    g.gnum = int16_t(gnum);
    SensorLevel.redim(1, fnum, 0, gnum);
    Freq.redim(1, fnum);
    Gap.redim(0, gnum);
    for (int f = 1; f <= fnum; ++f) {
      Freq(f) = 3.0f * float(f);
      SensorLevel(f, 0).SN = 60;
    }
    for (int g = 1; g <= gnum; ++g) Gap(g) = float(g);
    return g;
  }
  // SensorLoss(f, g) of the reduction: magnitude `loss` dB, phase `phase`.
  static void point(int f, int g, float loss, float phase, int16_t status = 0) {
    GridPoint& p = SensorLevel(f, g);
    p.magnitude = 40 - loss;
    p.phase = phase;
    p.SN = 60;
    p.status = status;
  }
  // Echoes giving transducer loss `tl` dB and a buffer/colloid phase equal to the reference.
  static void echoes(int f, float tl, float reflectionPhase) {
    const ProbeModel p = MakeProbeModel();
    // This is the transducer loss formula solved for the echo: tl = (echo - both reflection
    // losses) / 2 + 1.5 x coupler transmission + interface transmission. One more dB of transducer
    // loss therefore adds 2 dB to the echo. If the reduction's formula changes, this has to change
    // with it.
    const float echo = 2 * (tl - 1.5f * p.CouplerTransmissionLoss - p.InterfaceTransmissionLoss) +
                       p.InterfaceReflectionLoss + p.CouplerReflectionLoss;
    // Gap 1 is at phase 0, so gap 2's phase is itself the phase difference between the two echoes.
    point(f, 1, echo, 0);
    point(f, 2, 30, reflectionPhase);
  }
  // A snapshot of constants 0 to 180, compared before and after a refused calibration; a write
  // outside that range would go unnoticed.
  std::vector<float> constants() const {
    std::vector<float> v;
    for (int i = 0; i <= 180; ++i) v.push_back(IC(i));
    return v;
  }
  void reduce(const GridRecord& g) { CalculateArrays(g, w, host); }

  GridWindowArrays w;
  CviHost host;
};

// The two coefficients are power fractions that add up to 1, and each loss is -10 log10 of its
// coefficient: 0.4756243 gives 3.22736 dB.
TEST_F(CviReductionTest, ProbeModelOfTheTable) {
  const ProbeModel p = MakeProbeModel();
  EXPECT_NEAR(p.InterfaceTransmissionCoef, 0.4756243f, 1e-7);
  EXPECT_NEAR(p.InterfaceReflectionCoef, 0.5243757f, 1e-7);
  EXPECT_NEAR(p.InterfaceTransmissionLoss, 3.227360f, 1e-6);
  EXPECT_NEAR(p.InterfaceReflectionLoss, 2.803574f, 1e-6);
}

TEST_F(CviReductionTest, TransducerLossOfBothProbes) {
  // IC(6) selects the probe model: 0 takes the loss from the echo in gap 1, while a positive value
  // takes the fixed model, so the same 40 dB echo gives 16.98 dB here and 20.52 dB below.
  IC(6) = 0;
  GridRecord g = grid(2, 3);
  for (int f = 1; f <= 2; ++f) {
    point(f, 1, 40, 0);
    point(f, 3, 40, 0);
  }
  reduce(g);
  EXPECT_NEAR(w.SensorLoss(1, 0).magnitude, 16.97557f, 1e-4);
  EXPECT_NEAR(w.SensorLoss(2, 0).magnitude, 16.97557f, 1e-4);
  EXPECT_EQ(w.SensorLoss(1, 0).status, 0);

  IC(6) = 0.005f;  // a probe with an electroacoustic gap: the fixed model, phase 0
  g = grid(2, 3);
  for (int f = 1; f <= 2; ++f) {
    point(f, 1, 40, 0);
    point(f, 2, 30, 100);
  }
  reduce(g);
  for (int f = 1; f <= 2; ++f) {
    EXPECT_NEAR(w.SensorLoss(f, 0).magnitude, 20.52379f, 1e-4) << f;
    EXPECT_EQ(w.SensorLoss(f, 0).phase, 0) << f;
  }
  EXPECT_EQ(w.ModelTransducerPhase(1), 0);  // -20 raised to the lower limit
  EXPECT_EQ(w.ModelColloidSoundSpeed(1), 1500);
  // The flags hold the reflection phase as hundredths of a degree from 180: (100 - 180) x 100 =
  // -8000.
  EXPECT_EQ(w.ColloidLoss(1, 0).flags, -8000);
}

TEST_F(CviReductionTest, CalibrationAtTheCalibrationTemperatureGivesPhaseZero) {
  IC(6) = 0;
  const GridRecord g = grid(4, 4);
  // Element 0 is a filler so that the index matches the frequency number.
  const float reflection[] = {0, 200.5f, 17.25f, 359, 123.4f};
  for (int f = 1; f <= 4; ++f) {
    point(f, 1, 40, 0);
    point(f, 2, 30, reflection[f]);
    point(f, 3, 50, 40);
  }
  // With the sample at the calibration temperature, the term coefficient x (temperature - 25) is
  // 0, so a fresh calibration must bring every frequency's phase to 0.
  host.temperature = 25;
  host.checked["chkCalibrateCviSpectra"] = true;
  reduce(g);
  EXPECT_FLOAT_EQ(IC(icx::ElectroAcousticPhaseReflection), 200.5f);
  for (int f = 1; f <= 4; ++f) {
    EXPECT_NEAR(w.SensorLoss(f, 0).phase, 0, 1e-4) << f;
    // The first frequency's phase becomes the common reference and the table keeps each difference
    // from it unfolded: 17.25 - 200.5 is stored as -183.25, not 176.75.
    EXPECT_FLOAT_EQ(IC(icx::CviReflectionPhaseTable + f), reflection[f] - 200.5f) << f;
  }
  EXPECT_FALSE(host.checked.value("chkCalibrateCviSpectra"));
}

TEST_F(CviReductionTest, PhaseFoldingBranchAndFlags) {
  // A difference of -180 or less gains 360 before it is halved: -180 becomes 180 and gives 90,
  // whereas -179.9 is halved as it is. Positive values are not folded, so 250 gives 125.
  const std::pair<float, float> halves[] = {{-180, 90}, {-179.9f, -89.95f}, {250, 125}, {-360, 0}, {40, 20}};
  for (auto [d, h] : halves) EXPECT_FLOAT_EQ(HalfPhaseDifference(d), h) << d;

  struct Branch {
    float h, expected;
    int k;
  };
  // The expected k brings h + 90k closest to the expected phase within -5 to 5. At h = 45, both 45
  // and -45 are equally far from 0 and the lower k, -1, wins; an expected phase of 1000 stops at
  // 5.
  const Branch branches[] = {{45, 0, -1}, {-45, 0, 0}, {0, 1000, 5}, {0, -1000, -5}, {10, 100, 1}};
  for (const Branch& b : branches) EXPECT_EQ(ReflectionBranch(b.h, b.expected), b.k) << b.h << " " << b.expected;

  // Halves round to even: 180.125 gives 12.5 and becomes 12, while 180.375 gives 37.5 and becomes
  // 38.
  const std::pair<float, int16_t> flags[] = {{0, -18000}, {180.125f, 12}, {180.375f, 38}, {360, 18000}, {180, 0}};
  for (auto [phase, f] : flags) EXPECT_EQ(ReflectionPhaseFlags(phase), f) << phase;

  const std::pair<float, float> reduced[] = {{370, 10}, {-10, 350}, {720, 0}, {359.5f, 359.5f}, {-720, 0}};
  for (auto [x, y] : reduced) EXPECT_NEAR(PhaseReduce(x), y, 1e-4) << x;
}

TEST_F(CviReductionTest, DynamicMobilityOfOneGap) {
  IC(6) = 0;
  const GridRecord g = grid(1, 3);
  IC(icx::ElectroAcousticPhaseReflection) = 180;
  echoes(1, 20, 180);
  point(1, 3, 40, 0);
  TOFSoundSpeedError = 7.5f;
  reduce(g);
  EXPECT_NEAR(w.SensorLoss(1, 0).magnitude, 20, 1e-4);
  EXPECT_EQ(w.SensorLoss(1, 0).phase, 0);
  const GridPoint& dm = w.ColloidLoss(1, 0);
  EXPECT_NEAR(dm.magnitude / 3e9f, 1, 1e-4);
  EXPECT_NEAR(dm.phase, 0, 1e-4);
  EXPECT_EQ(dm.status, 0);
  EXPECT_EQ(dm.SN, w.ModelColloidSoundSpeed(1));
  EXPECT_EQ(dm.CGDelayOptimum, 7.5f);
  EXPECT_EQ(dm.flags, 0);
  // The gap's own entry is its CVI loss less the transducer loss, 40 - 20 dB.
  EXPECT_NEAR(w.ColloidLoss(1, 3).magnitude, 20, 1e-4);
}

TEST_F(CviReductionTest, MeanVectorKeepsItsQuadrant) {
  // 135 and 315 degrees have the same tangent, as do 45 and 225, so an arctangent of im / re alone
  // would confuse them.
  for (float phase : {135.0f, 315.0f, 45.0f, 225.0f, 0.0f}) {
    float re = 0, im = 0;
    AddCviGap(40, phase, re, im);
    const CviVector v = MeanCviVector(re, im, 1);
    EXPECT_NEAR(v.phase, phase, 1e-3) << phase;
    EXPECT_NEAR(v.magnitudeDb, 40, 1e-4) << phase;
  }
  // With no gaps there is nothing to divide by, and the result is a floor of -300 dB at phase 0.
  const CviVector none = MeanCviVector(0, 0, 0);
  EXPECT_EQ(none.magnitudeDb, -300);
  EXPECT_EQ(none.phase, 0);
}

TEST_F(CviReductionTest, FlaggedGapsLeaveNoResultButTheCollectionBitCounts) {
  IC(6) = 0;
  const GridRecord g = grid(2, 4);
  for (int f = 1; f <= 2; ++f) echoes(f, 20, 0);
  point(1, 3, 40, 10, GridStatus::LocalOutlaw);
  point(1, 4, 40, 10, 0x0800);
  point(2, 3, 40, 10, GridStatus::Basis);
  point(2, 4, 40, 10, GridStatus::NotMeasured);
  reduce(g);
  // Both CVI gaps of frequency 1 are excluded, so its two mean entries are zeroed and carry status
  // 256 instead of a mean over nothing.
  for (const GridPoint* p : {&w.SensorLoss(1, 0), &w.ColloidLoss(1, 0)}) {
    EXPECT_EQ(p->magnitude, 0);
    EXPECT_EQ(p->phase, 0);
    EXPECT_EQ(p->status, 256);
  }
  EXPECT_EQ(w.ColloidLoss(2, 0).status, 0);
  EXPECT_GT(w.ColloidLoss(2, 0).magnitude, 0);
  // Sound speed and its error travel in SN and CGDelayOptimum of the first frequency's mean entry;
  // the second frequency holds 0 and 999 there.
  EXPECT_EQ(w.ColloidLoss(2, 0).SN, 0);
  EXPECT_EQ(w.ColloidLoss(2, 0).CGDelayOptimum, 999.0f);
}

TEST_F(CviReductionTest, ACalibrationMakesTheSameDataFlat) {
  IC(6) = 0;
  const GridRecord g = grid(4, 5);
  IC(icx::ElectroAcousticPhase1) = 12;
  for (int f = 1; f <= 4; ++f) {
    echoes(f, 18 + f, 170 + 7 * f);
    point(f, 3, 30 + 3 * f, 20 + 60 * f);
    point(f, 4, 31 + 2 * f, 25 + 61 * f);
    point(f, 5, 29 + 4 * f, 18 + 59 * f);
    IC(icx::CviPhaseTable + f) = 30.0f * f;
  }
  host.temperature = 31;
  host.checked["chkCalibrateCviSpectra"] = true;
  reduce(g);
  EXPECT_FALSE(host.checked.value("chkCalibrateCviSpectra"));
  // Taken by value because the next reduce() rewrites w. The first frequency is the anchor that
  // the calibration matches the others to.
  const GridPoint first = w.ColloidLoss(1, 0);
  reduce(g);
  for (int f = 1; f <= 4; ++f) {
    EXPECT_NEAR(w.ColloidLoss(f, 0).magnitude / first.magnitude, 1, 1e-4) << f;
    // Compares phases on the circle: a difference of 359.9 becomes 899.9, then 179.9 after fmod,
    // then -0.1.
    const float dphase = std::fmod(w.ColloidLoss(f, 0).phase - first.phase + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(dphase, 0, 1e-3) << f;
  }
}

TEST_F(CviReductionTest, PhaseTableEntryOfExactly360Stays) {
  // The new entry is old - first + here, brought back by one turn when below 0 or above 360: 355 -
  // 0 + 15 = 370 becomes 10, but 350 - 10 + 20 = 360 is kept.
  const struct {
    float old, first, here, expected;
  } cases[] = {{350, 10, 20, 360}, {355, 0, 15, 10}, {0, 10, 5, 355}, {100, 30, 30, 100}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(CalibratedCviPhase(c.old, c.first, c.here), c.expected) << c.old;
}

TEST_F(CviReductionTest, RefusedCalibrationsChangeNoTable) {
  struct Case {
    int fnum;
    bool firstFlagged;
    const char* says;
  };
  const Case cases[] = {{11, false, "at most 10 frequencies"}, {4, true, "first frequency has no valid"}};
  for (const Case& c : cases) {
    IC(6) = 0;
    const GridRecord g = grid(c.fnum, 3);
    for (int f = 1; f <= c.fnum; ++f) {
      echoes(f, 20, 100 + f);
      point(f, 3, 40, 10.0f * f, c.firstFlagged && f == 1 ? GridStatus::LoColloidLoss : int16_t(0));
    }
    const std::vector<float> before = constants();
    // Prompts pile up across the loop, so they are cleared for each case to let the count of one
    // hold.
    op->clear();
    host.checked["chkCalibrateCviSpectra"] = true;
    reduce(g);
    EXPECT_EQ(constants(), before) << c.fnum;
    ASSERT_EQ(op->asked().size(), 1u) << c.fnum;
    EXPECT_TRUE(op->asked()[0].text.contains(c.says)) << op->asked()[0].text.toStdString();
    EXPECT_FALSE(host.checked.value("chkCalibrateCviSpectra"));
    EXPECT_EQ(w.ColloidLoss(2, 0).status, 0) << "the spectra are still reduced";
  }
}

// The diagnostics of the message switch, and the graphs of the pass switch, at the end.
TEST_F(CviReductionTest, ZetaMessageBoxesInOrder) {
  IC(6) = 0;
  host.checked["mnuTMBZeta"] = true;
  host.checked["mnuTGraphEachPass"] = true;
  for (int gnum : {4, 3}) {
    const GridRecord g = grid(2, gnum);
    for (int f = 1; f <= 2; ++f) {
      echoes(f, 20, 0);
      point(f, 3, 40, 0);
    }
    op->clear();
    host.plots = 0;
    reduce(g);
    QStringList titles;
    for (const prompts::Prompt& p : op->asked()) titles << p.title;
    QStringList expected = {"Buffer rod calculations", "TransducerLoss Calculation at f# 1",
                            "TransducerLoss Calculation at f# 2"};
    // CVI gaps start at 3, so a three-gap grid has a single one and shows no averaging box.
    if (gnum > 3) expected << "Average over gaps for f# 1" << "Average over gaps for f# 2";
    expected << "Dynamic Mobility calculation";
    EXPECT_EQ(titles, expected) << gnum;
    EXPECT_TRUE(op->asked().back().text.startsWith("f#\tRawDynMob,db\tRawDynMob\tDynMob\t\tDynMobPhase\tStatus\n"));
    EXPECT_EQ(host.plots, 1);
  }
}

TEST_F(CviReductionTest, TestFileRowOfTheFirstFrequencyWithTheLastPhases) {
  IC(6) = 0;
  IC(12) = 1.25e-7f;
  IC(icx::ElectroAcousticPhaseTempCoef) = 2;
  // 125 seconds after the start time given below, which is the elapsed column.
  clk::SetNow(QDateTime(QDate(2026, 12, 15), QTime(10, 2, 5)));
  host.temperature = 27.5;  // expected phase change 5 degrees
  host.mainTexts["txtTemperature"] = "27.50 ";
  host.mainTexts["lblTimeExperimentStarted"] = "2026-12-15 10:00:00";
  host.attenuator = "07";
  host.checked["mnuTWriteCviFile"] = true;
  const GridRecord g = grid(2, 3);
  IC(icx::ElectroAcousticPhaseReflection) = 100;
  echoes(1, 20, 120);  // h 10
  echoes(2, 20, 160);  // h 30: the last frequency's reflection
  point(1, 3, 40, 0);
  point(2, 3, 40, 0);
  SensorLevel(1, 0).magnitude = -1.5f;
  reduce(g);
  reduce(grid(1, 2));  // too few gaps: the CVI columns stay empty

  const QList<QByteArray> lines = readProgramFile("cviTest.csv").split('\n');
  // Two rows plus the empty piece after the last newline; the header is not in the file and is
  // checked through CviTestHeader().
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith('\r'));
  const QStringList row = QString::fromLatin1(lines[0].chopped(1)).split(',');
  ASSERT_EQ(row.size(), 27);
  EXPECT_EQ(row[0], "26-12-15");
  EXPECT_EQ(row[1], "10:02:05");
  EXPECT_EQ(row[2], "125");
  EXPECT_EQ(row[3], "27.50 ");
  EXPECT_EQ(row[4], "-1.5");
  EXPECT_EQ(row[10], "38.5");  // CVI loss: 40 dB less the reference's 1.5
  EXPECT_EQ(row[23], "5.00");
  // Half of the second frequency's 160 - 100, although the levels in this row belong to the first
  // frequency.
  EXPECT_EQ(row[24], "30.00");
  EXPECT_EQ(row[25], "1.250E-07");
  EXPECT_EQ(row[26], "07");
  const QStringList few = QString::fromLatin1(lines[1].chopped(1)).split(',');
  ASSERT_EQ(few.size(), 27);
  for (int i : {7, 10, 16, 22}) EXPECT_EQ(few[i], "") << i;
  EXPECT_NE(few[9], "");
  EXPECT_EQ(CviTestHeader().split(',').size(), 27);
  EXPECT_TRUE(CviTestHeader().startsWith("Date,Time,Elapsed,Temp,Ref Level,"));
  EXPECT_TRUE(CviTestHeader().endsWith(",ECAP,DPR,Vid del,Cvi Att#"));
}

}  // namespace
