#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "reduction/AttenuationModel.h"
#include "reduction/CalculateArrays.h"
#include "state/reduction/GridData.h"
#include "reduction/LogPolynomial.h"
#include "state/reduction/ReductionParams.h"
#include "state/reduction/ReductionState.h"
#include "reduction/ReductionTestSupport.h"
#include "reduction/SimulatedData.h"
#include "state/run/GridArrays.h"
#include "support/Fixture.h"

namespace {

constexpr float kSkip = -1;  // a loss that marks the point as not measured

class AttenuationPassTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    DataReductionParams(4) = -1000;  // S/N
    DataReductionParams(5) = -1000;  // level
    DataReductionParams(6) = 1000;   // sensor loss
    DataReductionParams(7) = 1000;   // colloid loss
    DataReductionParams(10) = 10;    // attenuation error
    DataReductionParams(12) = 1;     // degree
    DataReductionParams(13) = 0.2f;  // scatter, dB: 1 dB fails pass 1
    for (int i = 1; i <= 21; ++i) IC(icx::PiezoLossF1 + i - 1) = 50;
  }
  // A simulated grid without scatter, `fnum` frequencies from `flo` to 100 MHz at 15 gaps
  // from 0.5 to 20 mm, reduced.
  void reduceSimulatedGrid(float flo, int16_t fnum) {
    SetDefaultSimulationParams();
    for (int i = 2; i <= 8; ++i) SimulationParams(i) = 0;
    SimulationParams(simparam::SampleDescription) = 1;
    GridRecord g;
    g.param = 1;
    g.flo = flo;
    g.fhi = 100;
    g.fnum = fnum;
    g.fscale = 1;
    g.fdir = 1;
    g.glo = 0.5f;
    g.ghi = 20;
    g.gnum = 15;
    g.gscale = 1;
    g.gdir = 1;
    g.MinGaps = 3;
    ASSERT_EQ(SimulateFirstGrid(g, [] {}, host), SimulationResult::Simulated);
    DataReductionParams(12) = 1;
    DataReductionParams(13) = 0.5f;
    CalculateArrays(g, w, host);
  }
  int acceptedGaps(int f) {
    int good = 0;
    for (int gap = 1; gap <= 15; ++gap) good += (w.ColloidLoss(f, gap).status & 0xFFF) == 0;
    return good;
  }
  // An attenuation grid of one frequency whose points have these sensor losses.
  GridRecord grid(float freqMhz, const std::vector<float>& gaps, const std::vector<float>& losses, int minGaps) {
    GridRecord g;
    g.param = 1;
    g.fnum = 1;
    g.gnum = int16_t(gaps.size());
    g.MinGaps = int16_t(minGaps);
    Freq.redim(1, 1);
    Freq(1) = freqMhz;
    Gap.redim(0, g.gnum);
    SensorLevel.redim(1, 1, 0, g.gnum);
    SensorLevel(1, 0).SN = 60;
    for (int i = 1; i <= g.gnum; ++i) {
      Gap(i) = gaps[size_t(i - 1)];
      GridPoint& p = SensorLevel(1, i);
      p.SN = 60;
      if (losses[size_t(i - 1)] == kSkip)
        p.status = GridStatus::NotMeasured;
      else
        p.magnitude = 40.0f - losses[size_t(i - 1)];  // the reference channel is at 0 dBm
    }
    return g;
  }
  // The frequency's status after each pass (the status is read as the next pass starts).
  std::vector<int16_t> reduce(const GridRecord& g) {
    std::vector<int16_t> statuses;
    host.onStatus = [&](const QString& text) {
      if (text.startsWith("Running Attenuation Pass ") && !text.endsWith(" 1"))
        statuses.push_back(w.ColloidLoss(1, 0).status);
    };
    CalculateArrays(g, w, host);
    statuses.push_back(w.ColloidLoss(1, 0).status);
    return statuses;
  }

  GridWindowArrays w;
  RecordingHost host;
};

TEST_F(AttenuationPassTest, OneFrequencyRegressions) {
  struct Case {
    const char* what;
    float freqMhz;
    std::vector<float> gaps, losses;
    int minGaps, degree;
    std::vector<int16_t> passStatus;  // ColloidLoss(1, 0) after passes 1..3
    float attenuation, transducerLoss;
    int16_t transducerStatus;
    std::vector<int> labels;  // the reject labels shown at the end
    float error;
    float piezoLoss = 50;  // the table's entry for the frequency, dB
  };
  const std::vector<Case> cases = {
      {"one good gap, MinGaps 1: a line from the calibrated transducer loss", 10, {4, 6, 8},
       {54, kSkip, kSkip}, 1, 1, {0, 0, 0}, 1.0f, 50, 0x0700, {}, 0.05f},
      {"two good gaps: the line through both, its intercept not stored", 10, {4, 8},
       {54.1f, 58.1f}, 2, 1, {0, 0, 0}, 1.0f, 50, 0x0700, {}, float(0.5 / (4 * 0.25 * std::sqrt(2.0) * 10))},
      {"no good gap: rejected, the prelude's values kept", 10, {4, 8},
       {kSkip, kSkip}, 1, 1, {0x200, 0x200, 0x200}, 0, 50, 0x0700, {0}, -1},
      {"one good gap, MinGaps 3: rejected", 10, {4, 8},
       {54, kSkip}, 3, 1, {0x200, 0x200, 0x200}, 0, 50, 0x0700, {0}, -1},
      {"one good gap, MinGaps 1, the table's entry never calibrated: rejected", 10, {4, 6, 8},
       {54, kSkip, kSkip}, 1, 1, {0x200, 0x200, 0x200}, 0, 0, 0x0700, {0}, -1, 0},
      // 1 dB/cm/MHz: from pass 2 the gaps under 3 mm, losing less than 3 dB, drop out.
      {"one good gap, MinGaps 1, the table's entry never calibrated: pass 1's intercept", 10, {1, 2, 8},
       {51, 52, 58}, 1, 1, {0, 0, 0}, 1.0f, 50, 0x0200, {}, 0.025f, 0},
      {"degree 3 over three gaps: a parabola, the attenuation its linear coefficient", 10, {4, 6, 8},
       {50 + 4 + 1.6f, 50 + 6 + 3.6f, 50 + 8 + 6.4f}, 3, 3, {0, 0, 0}, 1.0f, 50, 0, {}, -2},
      // Above 80 dB of transducer loss only 50 < f < 70 MHz is rejected.
      {"test 2 spares 50 MHz", 50, {4, 6, 8}, {92, 93, 94}, 3, 1, {0, 0, 0}, 5.0f / 50, 90, 0, {}, -2, 90},
      {"test 2 rejects 60 MHz", 60, {4, 6, 8}, {92, 93, 94}, 3, 1, {0x200, 0x200, 0x200}, 5.0f / 60, 90, 0x0700, {2, 3}, -1, 90},
      {"test 2 spares 70 MHz", 70, {4, 6, 8}, {92, 93, 94}, 3, 1, {0, 0, 0}, 5.0f / 70, 90, 0, {}, -2, 90},
      {"test 1 rejects in pass 1 only", 10, {4, 6, 8, 10},
       {50 + 4 + 1, 50 + 6 - 1, 50 + 8 - 1, 50 + 10 + 1}, 3, 1, {0x200, 0, 0}, 1.0f, 50, 0, {}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataReductionParams(12) = float(c.degree);
    IC(icx::PiezoLossF1) = c.piezoLoss;
    const GridRecord g = grid(c.freqMhz, c.gaps, c.losses, c.minGaps);
    host = RecordingHost{};
    const std::vector<int16_t> passes = reduce(g);
    IC(icx::PiezoLossF1) = 50;
    EXPECT_EQ(passes, c.passStatus);
    EXPECT_NEAR(w.ColloidLoss(1, 0).magnitude, c.attenuation, 1e-4);
    EXPECT_NEAR(w.SensorLoss(1, 0).magnitude, c.transducerLoss, 1e-4);
    EXPECT_EQ(w.SensorLoss(1, 0).status, c.transducerStatus);
    for (int i = 0; i <= 3; ++i) {
      const bool shown = std::find(c.labels.begin(), c.labels.end(), i) != c.labels.end();
      EXPECT_EQ(host.visible.value("lblReject(" + QString::number(i) + ")"), shown) << i;
    }
    EXPECT_FALSE(host.visible.value("lblReject(6)", true));
    if (c.error != -2) EXPECT_NEAR(w.ColloidLoss(1, 0).SN, c.error, 1e-6);
  }
}

// Only from pass 2, and only below 3.0 mm: the point is left out of the regression.
TEST_F(AttenuationPassTest, LowColloidLossMarksShortGapsFromPass2) {
  // 0.5 dB/cm/MHz at 10 MHz: 1.45 dB predicted at 2.9 mm, 1.5 dB at 3.0 mm.
  const GridRecord g = grid(10, {2.9f, 3.0f, 6, 9}, {50 + 1.45f, 50 + 1.5f, 50 + 3, 50 + 4.5f}, 3);
  std::vector<int16_t> shortest;
  host.onStatus = [&](const QString& text) {
    if (text.startsWith("Running Attenuation Pass ")) shortest.push_back(w.ColloidLoss(1, 1).status);
  };
  CalculateArrays(g, w, host);
  shortest.push_back(w.ColloidLoss(1, 1).status);
  EXPECT_EQ(shortest, (std::vector<int16_t>{0, 0, 0x80, 0x80}));
  EXPECT_EQ(w.ColloidLoss(1, 2).status, 0);
  EXPECT_EQ(w.ColloidLoss(1, 0).status, 0);
  EXPECT_NEAR(w.ColloidLoss(1, 0).magnitude, 0.5, 1e-5);
}

// A point far off its frequency's line is marked in pass 3 and the fit goes on without it.
TEST_F(AttenuationPassTest, LocalOutlawInPass3) {
  DataReductionParams(13) = 10;  // the outlaw is not to fail the scatter test of pass 1
  // One point in twelve lies 3 dB off: more than five times the mean absolute residual.
  std::vector<float> gaps, losses;
  for (int i = 4; i <= 15; ++i) {
    gaps.push_back(float(i));
    losses.push_back(50.0f + float(i) + (i == 6 ? 3.0f : 0.0f));
  }
  const GridRecord g = grid(10, gaps, losses, 3);
  std::vector<int16_t> outlaw;
  host.onStatus = [&](const QString& text) {
    if (text.startsWith("Running Attenuation Pass ")) outlaw.push_back(w.ColloidLoss(1, 3).status);
  };
  CalculateArrays(g, w, host);
  outlaw.push_back(w.ColloidLoss(1, 3).status);
  for (int i = 1; i <= 12; ++i)
    if (i != 3) EXPECT_EQ(w.ColloidLoss(1, i).status, 0) << i;
  EXPECT_EQ(outlaw, (std::vector<int16_t>{0, 0, 0, GridStatus::LocalOutlaw}));
  EXPECT_NEAR(w.ColloidLoss(1, 0).magnitude, 1.0, 1e-5);
  EXPECT_NEAR(w.SensorLoss(1, 0).magnitude, 50.0, 1e-4);
}

TEST_F(AttenuationPassTest, ThreePassesAndTheSingleStepPause) {
  const GridRecord g = grid(10, {4, 6, 8}, {54, 56, 58}, 3);
  host.checked["mnuTSinglePass"] = true;
  host.checked["mnuTGraphEachPass"] = true;
  host.checked["mnuTGraphEachFrequency"] = true;
  int releases = 0, turnsPaused = 0;
  qsizetype releasedAt = -1;
  // The operator clicks "Next Step" at the third turn of each pause.
  host.onTurn = [&] {
    if (!host.statuses.last().startsWith("Paused") || host.statuses.size() == releasedAt) return;
    ++turnsPaused;
    if (turnsPaused % 3 == 0) {
      host.checked["mnuTNextStep"] = true;
      releasedAt = host.statuses.size();
      ++releases;
    }
  };
  CalculateArrays(g, w, host);
  QStringList passes;
  for (const QString& s : host.statuses)
    if (s.contains("Pass ")) passes << s;
  const QStringList expected = {"Running Attenuation Pass  1",
                                "Constructing Graphs after Pass  1",
                                "Running Attenuation Pass  2",
                                "Paused before Starting Attenuation Pass  2",
                                "Constructing Graphs after Pass  2",
                                "Running Attenuation Pass  3",
                                "Paused before Starting Attenuation Pass  3",
                                "Constructing Graphs after Pass  3"};
  EXPECT_EQ(passes, expected);
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(turnsPaused, 6);
  EXPECT_FALSE(host.checked.value("mnuTNextStep"));
  // The prelude's, after the frequency, after each pass and the closing steps' one.
  EXPECT_EQ(host.plots, 8);
  // Each pass and each time of flight waits, and the closing steps once.
  EXPECT_EQ(host.waitedTicks, 18 * 10);
  EXPECT_EQ(host.statuses.last(), "Finished Calculating Arrays");
}

// The attenuation message switch shows the regressions of frequencies 1 to 3, each pass.
TEST_F(AttenuationPassTest, RegressionMessagesForTheFirstThreeFrequencies) {
  GridRecord g = grid(10, {4, 8}, {54, 58}, 2);
  g.fnum = 4;
  Freq.redim(1, 4);
  SensorLevel.redim(1, 4, 0, 2);
  for (int f = 1; f <= 4; ++f) {
    Freq(f) = 10.0f * f;
    SensorLevel(f, 1).magnitude = 40 - 54;
    SensorLevel(f, 2).magnitude = 40 - 58;
  }
  host.checked["mnuTMBAtten"] = true;
  CalculateArrays(g, w, host);
  // Three a pass, then the on-line fit's box of the closing steps.
  ASSERT_EQ(op->asked().size(), 10u);
  EXPECT_EQ(op->asked()[0].title, "Regr. SensorLoss vs. gap for f 1, Pass  1");
  EXPECT_EQ(op->asked()[8].title, "Regr. SensorLoss vs. gap for f 3, Pass  3");
  EXPECT_EQ(op->asked()[9].title, "Update Online Attenuation after all corrections");
  const QString text = op->asked()[0].text;
  EXPECT_TRUE(text.startsWith("Count\tgap#\tgap, mm\tloss, db\n 1\t 1\t004.000\t054.000\n 2\t 2\t008.000\t058.000\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Slope  1.0000 db/mm")) << text.toStdString();
}

// A simulated grid without scatter comes back as the simulation's sample and sensor.
TEST_F(AttenuationPassTest, ASimulatedGridGivesBackItsAttenuationAndTransducerLoss) {
  reduceSimulatedGrid(5, 12);

  rt::Array<float> A(1, 12), L(1, 12);
  rt::Array<float> attenCoef(0, 8), lossCoef(0, 5);
  attenCoef(0) = 1, attenCoef(1) = 4, attenCoef(2) = -1.5f;
  lossCoef(0) = 87, lossCoef(2) = -62, lossCoef(3) = 28;
  EvalLogPolynomial(A, Freq, attenCoef, 0, 100);
  EvalLogPolynomial(L, Freq, lossCoef, 0, 150);
  int checked = 0;
  for (int f = 1; f <= 12; ++f) {
    if (acceptedGaps(f) < 3) continue;
    ++checked;
    EXPECT_EQ(w.ColloidLoss(f, 0).status, 0) << f;
    EXPECT_NEAR(w.ColloidLoss(f, 0).magnitude, A(f), 1e-3) << f;
    EXPECT_NEAR(w.SensorLoss(f, 0).magnitude, L(f), 1e-3) << f;
  }
  EXPECT_GE(checked, 10);
}

// The grid table takes up to 21 frequencies, three beyond the piezo-loss constants: each is
// reduced, and nothing is reported.
TEST_F(AttenuationPassTest, ATwentyOneFrequencyGridReducesEveryFrequency) {
  reduceSimulatedGrid(3, 21);
  EXPECT_TRUE(reports().empty());

  rt::Array<float> A(1, 21);
  rt::Array<float> attenCoef(0, 8);
  attenCoef(0) = 1, attenCoef(1) = 4, attenCoef(2) = -1.5f;
  EvalLogPolynomial(A, Freq, attenCoef, 0, 100);
  for (int f = 1; f <= 21; ++f) {
    if (acceptedGaps(f) < 3 && f < 19) continue;
    EXPECT_EQ(w.ColloidLoss(f, 0).status, 0) << f;
    EXPECT_NEAR(w.ColloidLoss(f, 0).magnitude, A(f), 1e-3) << f;
  }
  EXPECT_EQ(host.statuses.last(), "Finished Calculating Arrays");
}

class AttenuationModelTest : public AppTest {
 protected:
  // Frequencies with their attenuations, every one accepted; gaps 4 and 8 mm.
  void setUp(const std::vector<float>& freqs, const std::vector<float>& attenuations) {
    g.param = 1;
    g.fnum = int16_t(freqs.size());
    g.gnum = 2;
    Freq.redim(1, g.fnum);
    Gap.redim(0, 2);
    Gap(1) = 4, Gap(2) = 8;
    w.SensorLoss.redim(1, g.fnum, 0, 2);
    w.ColloidLoss.redim(1, g.fnum, 0, 2);
    w.ModelTransducerLoss.redim(1, g.fnum);
    w.ModelColloidAttenuation.redim(1, g.fnum);
    w.TransducerLossCoef(0) = 87;
    for (int f = 1; f <= g.fnum; ++f) {
      Freq(f) = freqs[size_t(f - 1)];
      w.ColloidLoss(f, 0).magnitude = attenuations[size_t(f - 1)];
    }
  }
  static std::vector<float> cubic(const std::vector<float>& freqs) {
    std::vector<float> y;
    for (float f : freqs) {
      const double x = std::log10(double(f));
      y.push_back(float(1 + 2 * x + 3 * x * x + 0.5 * x * x * x));
    }
    return y;
  }

  GridRecord g;
  GridWindowArrays w;
  RecordingHost host;
  ReductionRun r{g, w, host};
};

TEST_F(AttenuationModelTest, TheDegreeFollowsTheSpanOfDecades) {
  struct Case {
    const char* what;
    std::vector<float> freqs;
    std::vector<float> attenuations;
    std::vector<float> a;
  };
  const std::vector<float> wide = {1, 2, 5, 15.848932f};  // 1.2 decades
  const std::vector<float> short12 = {1, 2, 5, 15.8f};
  const std::vector<Case> cases = {
      {"under half a decade: the mean", {10, 20, 30}, {1, 2, 4}, {7.0f / 3, 0, 0, 0}},
      {"decreasing order: the same span", {30, 20, 10}, {4, 2, 1}, {7.0f / 3, 0, 0, 0}},
      {"one frequency: the constant", {10}, {2.5f}, {2.5f, 0, 0, 0}},
      {"from 0.5 decades: a line", {10, 31.7f}, {1, 2}, {float(1 - 1 / std::log10(3.17)), float(1 / std::log10(3.17)), 0, 0}},
      {"just under 1.2 decades: a parabola", short12, cubic(short12), {}},
      {"1.2 decades: the cubic", wide, cubic(wide), {1, 2, 3, 0.5f}},
      {"1.2 decades decreasing", {15.848932f, 5, 2, 1}, cubic({15.848932f, 5, 2, 1}), {1, 2, 3, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setUp(c.freqs, c.attenuations);
    UpdateModelAttenuation(r, g.fnum);
    if (c.a.empty()) {
      EXPECT_NE(w.a(2), 0);
      EXPECT_EQ(w.a(3), 0);
      continue;
    }
    for (int j = 0; j <= 3; ++j) EXPECT_NEAR(w.a(j), c.a[size_t(j)], 2e-4) << j;
    for (int f = 1; f <= g.fnum; ++f) {
      const double x = std::log10(double(Freq(f)));
      const double model = c.a[0] + c.a[1] * x + c.a[2] * x * x + c.a[3] * x * x * x;
      EXPECT_NEAR(w.ModelColloidAttenuation(f), model, 2e-4) << f;
    }
    EXPECT_EQ(w.ModelTransducerLoss(1), 87);
  }
}

TEST_F(AttenuationModelTest, OnlyAcceptedFrequenciesTheClampAndUnrealisticCoefficients) {
  setUp({10, 20, 30}, {150, 7, -4});
  w.ColloidLoss(2, 0).status = GridStatus::NotComputed;
  w.ColloidLoss(3, 0).status = int16_t(0x1000);  // any bit keeps it out of the model
  UpdateModelAttenuation(r, 1);
  EXPECT_EQ(w.a(0), 150);
  EXPECT_EQ(w.ModelColloidAttenuation(2), 100);

  setUp({10, 20}, {-3, -5});
  UpdateModelAttenuation(r, 2);
  EXPECT_EQ(w.ModelColloidAttenuation(1), 0);

  // No accepted frequency: the model stays as it is.
  w.a(0) = 12;
  w.ColloidLoss(1, 0).status = w.ColloidLoss(2, 0).status = GridStatus::NotAccepted;
  UpdateModelAttenuation(r, 2);
  EXPECT_EQ(w.a(0), 12);
  EXPECT_EQ(w.ModelColloidAttenuation(2), 12);
  EXPECT_TRUE(op->asked().empty());

  // Each coefficient of 1E10 or more is one message and 0; the others are taken.
  // A line through 3E10 at 10 MHz and 2.5E10 at 100 MHz: 3.5E10 - 5E9 x.
  setUp({10, 100}, {3e10f, 2.5e10f});
  UpdateModelAttenuation(r, 2);
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "unrealistic value for model Atten");
  EXPECT_EQ(w.a(0), 0);
  EXPECT_NEAR(w.a(1), -5e9, 1e4);
  EXPECT_EQ(w.a(2), 0);
}

TEST_F(AttenuationModelTest, ColloidLossResidualsAndErrors) {
  struct Case {
    const char* what;
    std::vector<float> gaps, losses;
    std::vector<int16_t> status;
    float error, avgAbsResidual;
  };
  // 10 MHz, transducer loss 50 dB, attenuation 1 dB/cm/MHz: 1 dB a mm.
  const std::vector<Case> cases = {
      {"one good gap of 4 mm", {4, 8}, {54, 99}, {0, 1}, 0.05f, 0.05f},
      {"two good gaps", {4, 8}, {54.5f, 58}, {0, 0}, float(0.5 / (4 * 0.25 * std::sqrt(2.0) * 10)), 0.05f},
      {"two good gaps, decreasing", {8, 4}, {58, 54.5f}, {0, 0}, float(0.5 / (4 * 0.25 * std::sqrt(2.0) * 10)), 0.05f},
      {"three: the mean absolute residual", {4, 6, 8}, {54.3f, 55.7f, 58.3f}, {0, 0, 0},
       float(10 * 0.3 / (4 * 0.25 * std::sqrt(3.0) * 10)), 0.3f},
      {"no good gap", {4, 8}, {54, 58}, {4, 8}, -1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setUp({10}, {1});
    g.gnum = int16_t(c.gaps.size());
    Gap.redim(0, g.gnum);
    w.SensorLoss.redim(1, 1, 0, g.gnum);
    w.ColloidLoss.redim(1, 1, 0, g.gnum);
    w.SensorLoss(1, 0).magnitude = 50;
    w.SensorLoss(1, 0).SN = 7;
    w.ColloidLoss(1, 0).magnitude = 1;
    for (int i = 1; i <= g.gnum; ++i) {
      Gap(i) = c.gaps[size_t(i - 1)];
      w.SensorLoss(1, i).magnitude = c.losses[size_t(i - 1)];
      w.ColloidLoss(1, i).status = c.status[size_t(i - 1)];
    }
    ComputeColloidLoss(r);
    EXPECT_NEAR(w.ColloidLoss(1, 0).SN, c.error, 1e-6);
    EXPECT_NEAR(w.SensorLoss(1, 0).SN, c.avgAbsResidual, 1e-6);
    // Every point gets its colloid loss and residual, good or not.
    for (int i = 1; i <= g.gnum; ++i) {
      EXPECT_NEAR(w.ColloidLoss(1, i).magnitude, c.losses[size_t(i - 1)] - 50, 1e-4) << i;
      EXPECT_NEAR(w.ColloidLoss(1, i).SN, c.losses[size_t(i - 1)] - 50 - Gap(i), 1e-4) << i;
    }
  }
}

// A loss that is no number fails its own point's statement, reported once; the points on
// either side in the row get theirs, and the frequency's error counts only them.
TEST_F(AttenuationModelTest, APointThatFailsLeavesTheRestOfItsRow) {
  setUp({10}, {1});
  g.gnum = 3;
  Gap.redim(0, 3);
  w.SensorLoss.redim(1, 1, 0, 3);
  w.ColloidLoss.redim(1, 1, 0, 3);
  w.SensorLoss(1, 0).magnitude = 50;
  w.ColloidLoss(1, 0).magnitude = 1;
  const float losses[] = {54, std::numeric_limits<float>::quiet_NaN(), 58};
  for (int i = 1; i <= 3; ++i) {
    Gap(i) = float(2 + 2 * i);
    w.SensorLoss(1, i).magnitude = losses[i - 1];
    w.ColloidLoss(1, i).magnitude = -7;
    w.ColloidLoss(1, i).SN = -7;
  }
  expectReports(1);
  ComputeColloidLoss(r);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].errorNumber, rt::ErrOverflow);
  EXPECT_EQ(w.ColloidLoss(1, 1).magnitude, 4);
  EXPECT_EQ(w.ColloidLoss(1, 3).magnitude, 8);
  EXPECT_NEAR(w.ColloidLoss(1, 1).SN, 0, 1e-6);
  EXPECT_NEAR(w.ColloidLoss(1, 3).SN, 0, 1e-6);
  EXPECT_EQ(w.ColloidLoss(1, 2).magnitude, -7);
  EXPECT_EQ(w.ColloidLoss(1, 2).SN, -7);
  // Two good gaps 4 mm apart: the fixed residual over their span.
  EXPECT_NEAR(w.ColloidLoss(1, 0).SN, 0.05 / (4 * 0.25 * std::sqrt(2.0) * 10) * 10, 1e-6);
}

TEST_F(AttenuationModelTest, ARejectedFrequencyGetsMinusOneAndKeepsItsResiduals) {
  setUp({10}, {1});
  w.ColloidLoss(1, 0).status = GridStatus::NotAccepted;
  w.ColloidLoss(1, 0).SN = 0.3f;
  w.SensorLoss(1, 0).SN = 0.2f;
  w.ColloidLoss(1, 1).SN = 1.5f;
  w.ColloidLoss(1, 1).magnitude = 9;
  w.SensorLoss(1, 1).magnitude = 70;
  ComputeColloidLoss(r);
  EXPECT_EQ(w.ColloidLoss(1, 0).SN, -1);
  EXPECT_EQ(w.SensorLoss(1, 0).SN, 0.2f);
  EXPECT_EQ(w.ColloidLoss(1, 1).SN, 1.5f);
  EXPECT_EQ(w.ColloidLoss(1, 1).magnitude, 9);
}

}  // namespace
