// One control step of the titration controller apart from its window: derivatives and
// stability, a ramp's start point, the slopes, the dose and its limits, readiness, the
// last point, the dispense and what a dose the burette did not take leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "core/CoreState.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "support/Fixture.h"
#include "titration/controller/TitrationStep.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using titration::TitrationType;

TEST(TitrationStepPieces, DerivativesByReadingCount) {
  std::array<float, 51> e{};
  e[0] = 0.5f, e[1] = 0.3f, e[2] = 0.2f;
  struct Case {
    int n;
    float deriv, secDeriv;
  } cases[] = {{1, 0, 0},
               {2, float(0.1 * 0.2 / 2 + 0.9 * 0.01), 0},
               {3, float(0.1 * 0.3 / 4 + 0.9 * 0.01), float(0.1 * 0.1 / 2 + 0.9 * 0.02)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    float d = 0.01f, s = 0.02f;
    titration::UpdateDerivatives(d, s, c.n, e);
    EXPECT_FLOAT_EQ(d, c.deriv);
    EXPECT_FLOAT_EQ(s, c.secDeriv);
  }
}

TEST(TitrationStepPieces, StabilityIsStrictAtEachLimitAndByType) {
  // Drift 0.01, curvature 0.02, MinEqTime 10, MaxEqTime 60.
  struct Case {
    TitrationType type;
    float deriv, secDeriv;
    int64_t since;
    std::optional<bool> stable;
  } cases[] = {
      {TitrationType::PHStat, 0.005f, 0.01f, 11, true},
      {TitrationType::PHStat, 0.01f, 0.01f, 11, false},   // |Deriv| = Drift
      {TitrationType::PHStat, 0.005f, 0.02f, 11, false},  // |SecDeriv| = Curvature
      {TitrationType::PHStat, -0.005f, -0.01f, 10, false},  // = MinEqTime
      {TitrationType::PHRamp, 1, 1, 60, false},           // = MaxEqTime
      {TitrationType::PHRamp, 1, 1, 61, true},            // beyond it, whatever the derivatives
      {TitrationType::Ml, 1, 1, 60, false},               // = MaxEqTime
      {TitrationType::Ml, 1, 1, 61, true},                // "ml" applies Max Eq too
      {TitrationType::Ml, 0.005f, 0.01f, 11, true},
      {TitrationType::Time, 1, 1, 0, true},
      {TitrationType::Meq, 0, 0, 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type) * 1000 + c.since);
    EXPECT_EQ(titration::Stability(c.type, c.deriv, c.secDeriv, 0.01f, 0.02f, c.since, 10, 60), c.stable);
  }
}

TEST(TitrationStepPieces, RampStartPointMovesUpOrDownAndStopsAtTheEnds) {
  const QStringList sp{"4.000", "5.000", "6.000", "7.000"};
  EXPECT_EQ(titration::RampStartPoint(5.95, sp, 1, 4, "Incr", 0.1f), 3);   // 5.95 < 6 + 0.1
  EXPECT_EQ(titration::RampStartPoint(6.1, sp, 1, 4, "Incr", 0.1f), 4);    // 6.1 >= 6.1 (single)
  EXPECT_EQ(titration::RampStartPoint(9, sp, 1, 4, "Incr", 0.1f), 4);      // beyond the list
  EXPECT_EQ(titration::RampStartPoint(5.5, sp, 4, 4, "Decr", 0.1f), 2);
  EXPECT_EQ(titration::RampStartPoint(1, sp, 4, 4, "Decr", 0.1f), 1);
  EXPECT_EQ(titration::RampStartPoint(7, sp, 2, 4, "Decr", 0.1f), 2);      // not moved
}

TEST(TitrationStepPieces, DiluteSlope) {
  double a = 0, b = 0;
  EXPECT_DOUBLE_EQ(titration::DiluteSlope(7, 7.0005), 0.001);
  // pH 7 takes the acid branch.
  EXPECT_NEAR(titration::DiluteSlope(7, 8, &a, &b), 1 / (0.01 + 0.001), 1e-9);
  EXPECT_DOUBLE_EQ(a, -0.001);
  EXPECT_DOUBLE_EQ(b, 0.01);
  EXPECT_NEAR(titration::DiluteSlope(3, 7), 4 / (10 - 0.001), 1e-12);
}

TEST(TitrationStepPieces, ErrorFractionOverTheErrorAndItsThreeCases) {
  struct Case {
    double e;
    double fast, steady, none;
  } cases[] = {{6, 0.12, 0.13, 0.011},  {5, 0.12, 0.23, 0.011},  {2.5, 0.12, 0.23, 0.011}, {2, 0.12, 0.33, 0.011},
               {1.5, 0.12, 0.33, 0.011}, {1, 0.22, 0.33, 0.011}, {0.5, 0.22, 0.33, 0.011}, {0.2, 0.32, 0.33, 0.011},
               {0, 0.32, 0.33, 0.011}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    EXPECT_DOUBLE_EQ(titration::ErrorFractionOf(c.e, true, 1.0f, false), c.fast);
    EXPECT_DOUBLE_EQ(titration::ErrorFractionOf(c.e, true, 0.5f, true), c.fast);
    EXPECT_DOUBLE_EQ(titration::ErrorFractionOf(c.e, true, 0.5f, false), c.steady);
    EXPECT_DOUBLE_EQ(titration::ErrorFractionOf(c.e, false, 1.0f, true), c.none);
  }
  // 0.9 compared as a single: a ratio of 0.9 in single is not above it.
  EXPECT_DOUBLE_EQ(titration::ErrorFractionOf(0.5, true, 0.9f, false), 0.33);
  EXPECT_DOUBLE_EQ(titration::ErrorFractionOf(0.5, true, std::nextafter(0.9f, 1.0f), false), 0.22);
}

// A pH Stat at 7 with both reagents on their burettes, a sample of 100 ml, the last dose
// long ago (so the sample is stable by the time limit) and no dose given yet.
class TitrationStepTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    s.ProtocolType = "pH Stat";
    s.NumSetPoints = 3;
    s.NumSweeps = 1;
    s.InitialPoint = 1;
    s.InitialDirection = "Incr";
    s.Tolerance = 0.1f;
    s.Drift = 0.002f;
    s.Curvature = 0.01f;
    s.MinMeq = -10;
    s.MaxMeq = 10;
    s.MaxReagentMl = 3;
    s.MinEqTime = 10;
    s.MaxEqTime = 60;
    s.ReagentsUsed = 3;
    s.ReagentType = {"Acid", "Base", ""};
    s.ReagentName = {"1.0 N HCl", "1.0 N KOH", ""};
    p.type = TitrationType::PHStat;
    p.ReagentBurette = {0, 1, 0};
    p.ReagentConc = {1, 1, 0};
    c.SetPointList = {"7.0000", "8.0000", "9.0000"};
    c.SetPoint = "7.0000";
    c.TxtContrPar = "0";
    c.txtDoseNum = "0";
    c.TxtNumMeasThisSetpoint = "0";
    c.TxtThisPoint = "1";
    c.TxtThisSweep = "1";
    c.TxtDirection = "Incr";
    c.txtNumDosesThisSetpoint = "0";
    c.txtTestSampleVolume = "100";
    c.txtReagentVolume = "0.0";
    ctx.experimentStarted = rt::FormatDate(clk::Now().addSecs(-1000), "General Date");
    LastDoseTime = clk::Now().addSecs(-100);
    host.dispense = [this](int buret, const QString& volume) {
      dispensed.push_back({buret, volume});
      return burettesTake;
    };
    host.pressStop = [this] { ++stops; };
  }
  titration::StepResult step(const QString& pH) {
    ctx.mainPH = pH;
    titration::StepProtocol proto{s, p.type, p.ReagentBurette, p.ReagentConc};
    titration::StepForm form{PhError, DoseHistory, InitialPointChecked, DoseNum, LastDoseTime, StableSteps,
                             ElapsedSeconds, told};
    return titration::RunTitrationStep(c, ctx, proto, mem, form, host);
  }
  QStringList askedTexts() const {
    QStringList t;
    for (const auto& a : op->asked()) t << a.text;
    return t;
  }

public:
  titration::TitrationProtocolState s;
  titration::StepProtocol p{s};
  titration::StepControls c;
  titration::StepContext ctx;
  titration::StepMemory mem;
  titration::StepHost host;
  std::array<float, 51> PhError{};
  std::vector<titration::DoseRecord> DoseHistory = std::vector<titration::DoseRecord>(2);
  bool InitialPointChecked = false;
  int16_t DoseNum = 0;
  QDateTime LastDoseTime;
  int16_t StableSteps = 0;
  int32_t ElapsedSeconds = 0;
  titration::ToldAtPoint told;
  std::vector<std::pair<int, QString>> dispensed;
  bool burettesTake = true;
  int stops = 0;
};

TEST_F(TitrationStepTest, TheFirstJustStableStepDosesByTheDiluteSlopeAndCountsTheDose) {
  const auto r = step("3");
  ASSERT_TRUE(r.justStable);
  EXPECT_EQ(c.TxtMeasVar, "3");
  EXPECT_EQ(ElapsedSeconds, 1000);
  EXPECT_NEAR(r.SlopeDilute, 4 / (10 - 0.001), 1e-12);
  EXPECT_DOUBLE_EQ(r.ErrorFraction, 0.011);
  EXPECT_NEAR(r.Dose, -0.011 * -4 / r.SlopeDilute, 1e-9);
  EXPECT_DOUBLE_EQ(mem.EffectiveSlope, r.SlopeDilute);
  EXPECT_FALSE(c.ChkDataExists);
  EXPECT_FALSE(c.slopeBlack);
  // Base for a positive dose: reagent B on burette 2.
  ASSERT_EQ(dispensed.size(), 1u);
  EXPECT_EQ(dispensed[0].first, 1);
  EXPECT_EQ(dispensed[0].second, rt::Format(r.DoseUl, "###0.0"));
  EXPECT_NEAR(r.DoseUl, r.Dose * 100 / 0.999, 1e-9);
  // The dose is counted: totals, volumes, the step memory.
  EXPECT_EQ(DoseNum, 1);
  EXPECT_EQ(c.txtDoseNum, " 1");
  EXPECT_EQ(c.txtNumDosesThisSetpoint, " 1");
  EXPECT_EQ(c.TxtContrPar, rt::Format(double(float(r.Dose)), "0.0###"));
  EXPECT_EQ(c.txtReagentVolume, rt::Format(r.DoseUl / 1000, "#0.0000"));
  EXPECT_FLOAT_EQ(mem.LastDoseMeq, float(r.Dose));
  EXPECT_EQ(StableSteps, 0);
  EXPECT_EQ(c.statusBar.last(), "Dispensing " + c.txtDose + " ul of Base reagent");
  EXPECT_EQ(DoseHistory[0].pH, 3.0f);
  // The next step waits for this dose's equilibrium.
  LastDoseTime = clk::Now();
  const auto next = step("4");
  EXPECT_FALSE(next.justStable);
  EXPECT_EQ(dispensed.size(), 1u);
  EXPECT_EQ(c.TxtNumMeasThisSetpoint, "2");
}

TEST_F(TitrationStepTest, NoneEndsAtOnceAndAPausedRunRecordsNothing) {
  p.type = TitrationType::None;
  EXPECT_FALSE(step("5").ran);
  EXPECT_EQ(c.TxtNumMeasThisSetpoint, "0");
  p.type = TitrationType::PHStat;
  ctx.pauseCaption = "Resume";
  const auto r = step("5");
  EXPECT_TRUE(c.ChkStatusStable);
  EXPECT_FALSE(r.justStable);
  EXPECT_EQ(StableSteps, 0);
  EXPECT_EQ(DoseHistory.size(), 2u);
  EXPECT_TRUE(dispensed.empty());
}

TEST_F(TitrationStepTest, StableStepsPassesItsCapByOneAndComesBack) {
  StableSteps = 30000;
  step("7");
  EXPECT_EQ(StableSteps, 30001);
  step("7");
  EXPECT_EQ(StableSteps, 30000);
}

TEST_F(TitrationStepTest, ARampsStartPointMovesOnceARun) {
  p.type = TitrationType::PHRamp;
  s.ProtocolType = "pH ramp";
  s.FinalPoint = 3;
  const auto r = step("7.5");
  EXPECT_EQ(c.TxtThisPoint, "2");
  EXPECT_EQ(c.SetPointIndex, 1);
  EXPECT_TRUE(r.TestDetails.contains("Increased initial setpoint from 1 to 2 to avoid back titration"));
  EXPECT_FLOAT_EQ(PhError[0], -0.5f);
  EXPECT_EQ(c.txtError, "-.5");
  EXPECT_TRUE(InitialPointChecked);
  // Not again in this run.
  c.SetPointIndex = -1;
  c.SetPoint = "7.0000";
  StableSteps = 0;
  step("9.5");
  EXPECT_EQ(c.SetPointIndex, -1);
}

TEST_F(TitrationStepTest, MeasuredSlopeTestsInOrder) {
  // Two equilibria: dose 2 gave 0.1 meq and moved the pH by `dpH`.
  struct Case {
    float dpH, dMeq;
    bool dataExists;
    double prev;
    bool ok;
    const char* message;
  } cases[] = {
      {0.5f, 0.1f, false, 0, true, nullptr},
      {0.02f, 0.1f, false, 0, false, nullptr},  // the pH has not changed
      {0.5f, 0.001f, false, 0, false, nullptr},  // no dose given: no slope, no message
      {-0.5f, 0.1f, false, 0, false, "pH of sample is not changing"},
      {0.5f, 0.1f, true, 60, false, " pH of sample changed abruptly"},
  };
  ctx.stopOnErrors = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dpH * 1000 + k.dMeq);
    op->clear();
    mem = {};
    mem.PrevEffectiveSlope = k.prev;
    mem.EffectiveSlope = k.prev;
    c.ChkDataExists = k.dataExists;
    c.txtDoseNum = "2";
    c.SetPoint = "7.0000";
    c.TxtContrPar = QString::number(double(0.2f + k.dMeq));
    StableSteps = 0;
    LastDoseTime = clk::Now().addSecs(-20);
    mem.Deriv = 0;
    DoseHistory.assign(4, {});
    DoseHistory[1] = {6.0f, 0.2f, 20};
    // The equilibrium the step itself records: the pH now.
    const QString pH = QString::number(double(6.0f + k.dpH), 'f', 4);
    // Derivatives within the drift: a steady reading before it.
    PhError.fill(float(rt::Val(pH) - 7));
    c.TxtNumMeasThisSetpoint = "5";
    s.MinEqTime = 1;
    const auto r = step(pH);
    ASSERT_TRUE(r.justStable);
    EXPECT_EQ(mem.SlopeOK, k.ok);
    if (k.ok) {
      EXPECT_TRUE(c.ChkDataExists);
      EXPECT_NEAR(mem.EffectiveSlope, 5, 1e-3);
    }
    const QString asked = askedTexts().join("|");
    if (k.message) EXPECT_TRUE(asked.contains(k.message)) << asked.toStdString();
    else EXPECT_FALSE(asked.contains("pH of sample")) << asked.toStdString();
  }
}

TEST_F(TitrationStepTest, PolynomialPredictionFitSizesAndAChangeOfDirection) {
  // Equilibria since dose 1, meq rising by 0.1 and pH by 0.2 a dose (or alternating).
  struct Case {
    int16_t doseNum;
    bool alternate;
    int coefficients;  // 0: no fit
  } cases[] = {{3, false, 2}, {4, false, 2}, {5, false, 3}, {6, false, 3}, {7, false, 4}, {9, false, 4},
               {2, false, 0}, {4, true, 0}};
  ctx.usePolynomialPrediction = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.doseNum * 10 + k.alternate);
    op->clear();
    mem = {};
    mem.FirstFitDose = 1;
    mem.EffectiveSlope = 2;
    c.ChkDataExists = true;
    StableSteps = 0;
    LastDoseTime = clk::Now().addSecs(-100);
    DoseHistory.assign(size_t(k.doseNum + 2), {});
    const auto meq = [&](int i) { return k.alternate ? 0.1f * float(i % 2) : 0.1f * float(i); };
    for (int i = 0; i <= k.doseNum; ++i) DoseHistory[size_t(i)] = {5 + 0.2f * float(i), meq(i), 20};
    c.txtDoseNum = QString::number(k.doseNum);
    c.TxtContrPar = QString::number(double(meq(k.doseNum)));
    step(QString::number(5 + 0.2 * k.doseNum, 'f', 4));
    const bool fitted = !op->asked().empty() && op->asked()[0].title == "Fit to titration data";
    EXPECT_EQ(fitted, k.coefficients > 0);
    if (fitted) {
      const QString table = op->asked()[0].text;
      EXPECT_TRUE(table.contains(QString("Coef(%1)").arg(k.coefficients)));
      EXPECT_FALSE(table.contains(QString("Coef(%1)").arg(k.coefficients + 1)));
      EXPECT_TRUE(table.endsWith("SetPointMeq\t" + rt::Format((7 - 5) / 0.2 * 0.1, "##0.0000")));
      const int rows = std::min(int(k.doseNum) - 1, 6);
      EXPECT_TRUE(table.contains(rt::Format(double(rows), "00") + "\t"));
      EXPECT_FALSE(table.contains(rt::Format(double(rows + 1), "00") + "\t"));
    }
    EXPECT_EQ(askedTexts().contains("PointsSameDirection = false"), k.alternate);
  }
}

TEST_F(TitrationStepTest, DoseLimitsInOrder) {
  // A measured slope of 1 pH/meq; the dose is -ErrorFraction x error.
  struct Case {
    const char* pH;
    float lastDose;
    float cum;
    double dose;
    bool limit;
  } cases[] = {
      {"6", 0.1f, 0, 0.3, false},       // 0.33 x 1 = 0.33, cut to 3 x 0.1
      {"6.5", 0.1f, 0, 0.165, false},   // 0.33 x 0.5, under three times the last dose
      {"6.95", 0, 0, 0.0165, false},    // inside the band, above the minimum
      {"6.995", 0, 0, 0, false},        // inside the band: below the minimum gives 0
      {"6.8", 0, 0, 0.066, false},
      {"6.899", 0, 0, 0.33 * 0.101, false},
      {"6.9995", 0, 0, 0, false},
      {"6.8995", 0, 0, 0.033165, false},
      {"3", 0, 0, 0.8, false},          // the largest dose (MaxMeq - MinMeq) / 25
      {"3", 0, 9.5, 0.5, true},         // the meq limit after the largest dose
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pH);
    mem = {};
    mem.EffectiveSlope = 1;
    mem.PrevEffectiveSlope = 2;  // the slope halved: the steady row of the error fraction
    mem.LastDirection = "Incr";
    mem.LastDoseMeq = k.lastDose;
    c.ChkDataExists = true;
    c.chkLimitCondition = false;
    c.ChkStatusDone = false;
    c.txtNumDosesThisSetpoint = "1";
    c.TxtContrPar = QString::number(double(k.cum));
    c.txtDoseNum = "0";
    StableSteps = 0;
    LastDoseTime = clk::Now().addSecs(-100);
    const auto r = step(k.pH);
    EXPECT_NEAR(r.Dose, k.dose, 1e-6);
    EXPECT_EQ(c.chkLimitCondition, k.limit);
    EXPECT_EQ(c.ChkStatusDone, k.limit);
  }
}

TEST_F(TitrationStepTest, SmallVolumesBeforeAndAfterASlope) {
  // Dose 0.002 meq of 10 N base into 100 ml: 0.02 ul.
  p.ReagentConc = {10, 10, 0};
  step("6.0");
  ASSERT_EQ(dispensed.size(), 1u);
  EXPECT_EQ(dispensed[0].second, "0.2");
  mem.EffectiveSlope = 1000;
  mem.PrevEffectiveSlope = 1000;
  c.ChkDataExists = true;
  StableSteps = 0;
  c.txtDoseNum = "0";
  LastDoseTime = clk::Now().addSecs(-100);
  step("6.0");
  ASSERT_EQ(dispensed.size(), 2u);
  EXPECT_EQ(dispensed[1].second, "0.0");
}

TEST_F(TitrationStepTest, TheSampleVolumeKeepsEveryDoseAndTakesAVolumeTyped) {
  // Doses of 0.04 meq of 1 N base into 100 ml, 4.004 ul each: rounding the box to
  // 0.01 ml at every dose would keep it at 100.00 for good.
  c.ChkDataExists = true;
  const auto dose = [&](const char* pH) {
    mem.EffectiveSlope = mem.PrevEffectiveSlope = 12;
    StableSteps = 0;
    LastDoseTime = clk::Now().addSecs(-100);
    return step(pH);
  };
  double ml = 100;
  for (int i = 0; i < 10; ++i) {
    const auto r = dose("3");
    ASSERT_TRUE(r.dispensed);
    EXPECT_NEAR(r.DoseUl, 0.04 * ml / 0.999, 1e-9);
    ml += r.DoseUl / 1000;
  }
  EXPECT_EQ(c.txtTestSampleVolume, "100.04");
  EXPECT_NEAR(mem.SampleVolumeMl, ml, 1e-12);
  // A volume the operator types is the one the next dose is computed with and added to.
  c.txtTestSampleVolume = "50";
  const auto r = dose("3");
  EXPECT_NEAR(r.DoseUl, 0.04 * 50 / 0.999, 1e-9);
  EXPECT_NEAR(mem.SampleVolumeMl, 50 + r.DoseUl / 1000, 1e-12);
  EXPECT_EQ(c.txtTestSampleVolume, "50.00");
}

TEST_F(TitrationStepTest, TheReagentLimitBox) {
  // 2.95 ml added, limit 3 ml, a dose of 100 ul: 0.1 meq of 1 N base into 100 ml.
  struct Case {
    const char* answer;
    const char* volume;
    float limit;
  } cases[] = {{"", "50.0", 3}, {"5", "100.0", 5}, {"abc", "50.0", 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    op->clear();
    op->answerText(k.answer);
    s.MaxReagentMl = 3;
    c.txtReagentVolume = "2.95";
    c.txtTestSampleVolume = "100";
    c.txtDoseNum = "0";
    StableSteps = 0;
    mem = {};
    // 0.33 x 1.5 / slope = 0.999 meq/l: 100 ul of 1 N base into 100 ml.
    mem.EffectiveSlope = 0.33 * 1.5 / 0.999;
    mem.PrevEffectiveSlope = 1;
    mem.LastDirection = "Incr";
    s.MinMeq = -50;
    s.MaxMeq = 50;
    c.ChkDataExists = true;
    dispensed.clear();
    LastDoseTime = clk::Now().addSecs(-100);
    step("5.5");
    ASSERT_EQ(dispensed.size(), 1u);
    EXPECT_EQ(dispensed[0].second, k.volume);
    EXPECT_FLOAT_EQ(s.MaxReagentMl, k.limit);
    ASSERT_FALSE(op->asked().empty());
    EXPECT_EQ(op->asked()[0].title, "Maximum Reagent Limit");
    EXPECT_EQ(op->asked()[0].defaultText, "3.0");
  }
}

TEST_F(TitrationStepTest, ReadinessAndTheLastPointByType) {
  // pH Stat in band: ready only after a dose at this set point.
  mem.EffectiveSlope = 1;
  step("7.05");
  EXPECT_FALSE(c.ChkStatusSet);
  EXPECT_EQ(dispensed.size(), 1u);
  StableSteps = 0;
  c.txtDoseNum = "1";
  LastDoseTime = clk::Now().addSecs(-100);
  step("7.05");
  EXPECT_TRUE(c.ChkStatusSet);
  EXPECT_EQ(dispensed.size(), 1u);
  EXPECT_FALSE(c.ChkStatusDone);
  c.TxtThisPoint = "3";
  step("7.05");
  EXPECT_TRUE(c.ChkStatusDone);

  // time: ready once the elapsed seconds pass the set point; never dispensed.
  p.type = TitrationType::Time;
  c.ChkStatusSet = false;
  c.ChkStatusDone = false;
  c.TxtThisPoint = "1";
  c.SetPoint = "1000";
  step("7");
  EXPECT_FALSE(c.ChkStatusSet);
  c.SetPoint = "999";
  step("7");
  EXPECT_TRUE(c.ChkStatusSet);
  EXPECT_EQ(dispensed.size(), 1u);
  EXPECT_TRUE(askedTexts().filter("There is no buret").isEmpty());

  // ml: the set point less the total, from reagent A; ready once dosed and stable.
  p.type = TitrationType::Ml;
  s.ReagentsUsed = 1;
  s.MinEqTime = 1;
  c.ChkStatusSet = false;
  c.SetPoint = "0.5";
  c.TxtContrPar = "0.2";
  c.txtNumDosesThisSetpoint = "0";
  c.txtReagentVolume = "0.0";
  StableSteps = 0;
  PhError.fill(7);
  mem.Deriv = mem.SecDeriv = 0;
  c.TxtNumMeasThisSetpoint = "5";
  LastDoseTime = clk::Now().addSecs(-100);
  step("7");
  ASSERT_EQ(dispensed.size(), 2u);
  EXPECT_EQ(dispensed[1], std::make_pair(0, QString("300.0")));
  EXPECT_EQ(c.TxtContrPar, "0.5");
  StableSteps = 0;
  LastDoseTime = clk::Now().addSecs(-100);
  step("7");
  EXPECT_TRUE(c.ChkStatusSet);

  // The operator's stop: the three boxes whatever the pH.
  p.type = TitrationType::PHStat;
  c = {};
  c.txtDoseNum = "0";
  c.TxtContrPar = "0";
  ctx.stopPressed = true;
  step("2");
  EXPECT_TRUE(c.ChkStatusStable && c.ChkStatusSet && c.ChkStatusDone);
}

TEST_F(TitrationStepTest, ARampsOvershootAndTheTimeLimit) {
  p.type = TitrationType::PHRamp;
  s.ProtocolType = "pH ramp";
  InitialPointChecked = true;
  struct Case {
    bool correct;
    bool ready;
    size_t doses;
  } cases[] = {{false, true, 0}, {true, false, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.correct);
    dispensed.clear();
    ctx.correctOvershoots = k.correct;
    mem = {};
    mem.EffectiveSlope = 1;
    c.ChkDataExists = true;
    c.ChkStatusSet = false;
    c.txtNumDosesThisSetpoint = "1";
    c.txtDoseNum = "0";
    StableSteps = 0;
    LastDoseTime = clk::Now().addSecs(-100);
    const auto r = step("7.3");
    EXPECT_EQ(c.ChkStatusSet, k.ready);
    EXPECT_EQ(dispensed.size(), k.doses);
    if (k.ready) EXPECT_EQ(c.statusBar.last(), "pH overshot target but will not be corrected");
    else EXPECT_LT(r.Dose, 0);
    if (!k.ready) EXPECT_EQ(dispensed[0].first, 0);  // acid from burette 1
  }
  // Twice the longest equilibration is not too long; a second more is.
  p.type = TitrationType::PHStat;
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    c.ChkStatusSet = false;
    c.txtNumDosesThisSetpoint = "0";
    StableSteps = 0;
    LastDoseTime = clk::Now().addSecs(-(120 + extra));
    const auto r = step("5");
    EXPECT_EQ(c.ChkStatusSet, extra == 1);
    EXPECT_EQ(r.TestDetails.contains("pH never reached equilibrium, make measurement anyway"), extra == 1);
  }
}

TEST_F(TitrationStepTest, ADoseTheBuretteDidNotTakeIsNotCountedAndStopsTheRun) {
  burettesTake = false;
  mem.LastDoseMeq = 0.05f;
  const auto r = step("5");
  ASSERT_EQ(dispensed.size(), 1u);
  EXPECT_FALSE(r.dispensed);
  EXPECT_EQ(DoseNum, 0);
  EXPECT_EQ(c.txtDoseNum, "0");
  EXPECT_EQ(c.TxtContrPar, "0");
  EXPECT_EQ(c.txtReagentVolume, "0.0");
  EXPECT_EQ(c.txtTestSampleVolume, "100");
  EXPECT_EQ(c.txtNumDosesThisSetpoint, "0");
  EXPECT_FLOAT_EQ(mem.LastDoseMeq, 0.05f);
  EXPECT_EQ(StableSteps, 1);
  EXPECT_EQ(stops, 1);
  const QString asked = askedTexts().join("|");
  EXPECT_TRUE(asked.contains("Burette 2 did not take the dose")) << asked.toStdString();
  EXPECT_TRUE(asked.contains("the points measured so far are kept"));
}

TEST_F(TitrationStepTest, NoDoseWithoutAReagent) {
  struct Case {
    const char* name;
    std::function<void(TitrationStepTest&)> set;
    const char* message;
  } cases[] = {
      {"no concentration", [](TitrationStepTest& t) { t.p.ReagentConc = {1, 0, 0}; },
       "The reagent \"1.0 N KOH\" has no concentration"},
      {"no burette", [](TitrationStepTest& t) { t.p.ReagentBurette = {0, -1, 0}; },
       "There is no buret with required reagent"},
      {"no base", [](TitrationStepTest& t) { t.s.ReagentType = {"Acid", "Acid", ""}; },
       "There is no buret with required reagent"},
      {"ml with both", [](TitrationStepTest& t) {
         t.p.type = TitrationType::Ml;
         t.c.SetPoint = "0.5";
       }, "An ml titration adds one reagent"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    op->clear();
    p.ReagentConc = {1, 1, 0};
    p.ReagentBurette = {0, 1, 0};
    s.ReagentType = {"Acid", "Base", ""};
    p.type = TitrationType::PHStat;
    c.SetPoint = "7.0000";
    c.TxtNumMeasThisSetpoint = "0";
    StableSteps = 0;
    c.ChkAbort = false;
    stops = 0;
    k.set(*this);
    step("5");
    EXPECT_TRUE(dispensed.empty());
    EXPECT_EQ(DoseNum, 0);
    EXPECT_EQ(c.TxtContrPar, "0");
    EXPECT_TRUE(askedTexts().join("|").contains(k.message)) << askedTexts().join("|").toStdString();
    // The titration cannot go on: it aborts and the run is stopped, once.
    EXPECT_TRUE(c.ChkAbort);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(askedTexts().size(), 1u);
  }
}

// A dose is planned only from a set point read as a number, and no index runs past the list:
// each case aborts with one message and stops the run, and nothing is dispensed.
TEST_F(TitrationStepTest, NoDoseWithoutASetPointAndNoIndexPastTheList) {
  struct Case {
    const char* name;
    std::function<void(TitrationStepTest&)> set;
  } cases[] = {
      {"no list", [](TitrationStepTest& t) { t.c.SetPointList.clear(), t.c.SetPoint.clear(); }},
      {"no entry selected", [](TitrationStepTest& t) { t.c.SetPoint.clear(); }},
      {"a word", [](TitrationStepTest& t) { t.c.SetPoint = "abc"; }},
      {"ml without a list", [](TitrationStepTest& t) {
         t.p.type = TitrationType::Ml;
         t.s.ReagentsUsed = 1;
         t.c.SetPointList.clear(), t.c.SetPoint.clear();
       }},
      {"ramp start past the list", [](TitrationStepTest& t) {
         t.p.type = TitrationType::PHRamp;
         t.s.InitialPoint = 4;
       }},
      {"ramp start 0", [](TitrationStepTest& t) {
         t.p.type = TitrationType::PHRamp;
         t.s.InitialPoint = 0;
       }},
      {"ramp list shorter than its count", [](TitrationStepTest& t) {
         t.p.type = TitrationType::PHRamp;
         t.c.SetPointList.removeLast();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    op->clear();
    c.ChkAbort = false;
    stops = 0;
    StableSteps = 0;
    InitialPointChecked = false;
    p.type = TitrationType::PHStat;
    s.InitialPoint = 1;
    s.ReagentsUsed = 3;
    c.SetPointList = {"7.0000", "8.0000", "9.0000"};
    c.SetPoint = "7.0000";
    k.set(*this);
    const auto r = step("5");
    EXPECT_FALSE(r.justStable);
    EXPECT_TRUE(dispensed.empty());
    EXPECT_EQ(DoseNum, 0);
    EXPECT_TRUE(c.ChkAbort);
    EXPECT_EQ(stops, 1);
    ASSERT_EQ(askedTexts().size(), 1u);
    EXPECT_TRUE(askedTexts()[0].endsWith("The titration ends here; nothing more is dosed."));
  }
}

// A pH that does not settle, and doses that grow because the pH does not answer: each is
// told once at a set point, without a box that waits, and again at the next point.
TEST_F(TitrationStepTest, APhThatDoesNotAnswerIsToldOncePerPoint) {
  QStringList toldTexts;
  host.tell = [&](const QString& text) { toldTexts << text; };
  s.Drift = 0;  // never met: the sample is stable only by Max Eq
  // The largest dose, a 25th of the meq range, lets the doses outgrow a third of 3 ml.
  s.MinMeq = -300;
  s.MaxMeq = 300;
  const auto slow = [&] { return toldTexts.filter("did not reach equilibrium within Max Eq, s (60 s)").size(); };
  const auto growing = [&] { return toldTexts.filter("pH of sample is not changing").size(); };
  // The pH stays put: each dose triples the last, from 0.2 ul to 2.4 ml.
  for (int dose = 0; dose < 10; ++dose) {
    LastDoseTime = clk::Now().addSecs(-100);
    step("5");
  }
  EXPECT_EQ(slow(), 1);
  EXPECT_EQ(growing(), 1);
  EXPECT_GT(DoseNum, 2);
  for (const QString& t : askedTexts()) EXPECT_FALSE(t.contains("did not reach equilibrium"));
  // The next point tells again (the walk clears what was told and the equilibrium count).
  told = {};
  StableSteps = 0;
  LastDoseTime = clk::Now().addSecs(-100);
  step("5");
  EXPECT_EQ(slow(), 2);
  // Met criteria tell nothing.
  toldTexts.clear();
  told = {};
  s.Drift = 1;
  s.MaxReagentMl = 1000;
  LastDoseTime = clk::Now().addSecs(-30);
  step("5");
  EXPECT_EQ(slow(), 0);
}

// Doses the pH does not answer (an empty bottle, a burette that does not dispense, a probe
// out of the sample) stop the set point before they book more than its share of the reagent
// limit, 1 ml of 3 ml here; the operator is told once, and the point is not made ready. A pH
// that answers each dose, however little, goes on being dosed.
TEST_F(TitrationStepTest, DosesThePhDoesNotAnswerStopTheSetPointWithinItsShare) {
  s.MinMeq = -300;
  s.MaxMeq = 300;
  const struct {
    const char* name;
    std::function<QString(int dose)> pH;
    int steps;
    bool stops;
  } cases[] = {
      {"the pH stays put", [](int) { return QStringLiteral("5"); }, 30, true},
      // The measured slope keeps the doses from growing: the share is spent dose by dose.
      {"the pH answers once, then stays put", [](int d) { return QString(d < 4 ? "5" : "5.2"); }, 200, true},
      {"the pH answers every dose", [](int d) { return rt::CStr(5 + 0.04 * d); }, 20, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    mem = {};
    told = {};
    c.ChkAbort = false;
    c.ChkDataExists = false;
    c.txtReagentVolume = "0.0";
    c.TxtContrPar = "0";
    c.txtDoseNum = "0";
    c.txtNumDosesThisSetpoint = "0";
    c.txtTestSampleVolume = "100";
    c.ChkStatusSet = c.ChkStatusStable = c.chkLimitCondition = c.ChkStatusDone = false;
    DoseNum = 0;
    DoseHistory = std::vector<titration::DoseRecord>(2);
    StableSteps = 0;
    PhError = {};
    stops = 0;
    op->clear();
    QStringList toldTexts;
    host.tell = [&](const QString& text) { toldTexts << text; };
    double bookedAtChange = 0;
    for (int n = 0; n < k.steps; ++n) {
      LastDoseTime = clk::Now().addSecs(-100);
      if (k.pH(DoseNum) != k.pH(DoseNum - 1)) bookedAtChange = rt::Val(c.txtReagentVolume);
      step(k.pH(DoseNum));
      if (stops) break;
    }
    const QStringList notices = toldTexts.filter("the pH does not answer the doses");
    if (!k.stops) {
      EXPECT_EQ(stops, 0);
      EXPECT_TRUE(notices.isEmpty());
      EXPECT_FALSE(c.ChkAbort);
      continue;
    }
    ASSERT_EQ(stops, 1);
    ASSERT_EQ(notices.size(), 1);
    for (const char* cause : {"reagent bottle is empty", "burette does not dispense", "probe is not in the sample"})
      EXPECT_TRUE(notices[0].contains(cause)) << cause;
    EXPECT_TRUE(notices[0].contains("set point 7.0000 was not reached")) << notices[0].toStdString();
    EXPECT_LE(rt::Val(c.txtReagentVolume) - bookedAtChange, 1.0) << "no more than the point's share";
    EXPECT_TRUE(c.ChkAbort);
    EXPECT_FALSE(c.ChkStatusSet) << "the point is not ready for its record";
    // The next step doses nothing and tells nothing more.
    const size_t doses = dispensed.size();
    LastDoseTime = clk::Now().addSecs(-100);
    step(k.pH(DoseNum));
    EXPECT_EQ(dispensed.size(), doses);
    EXPECT_EQ(toldTexts.filter("the pH does not answer the doses").size(), 1);
    EXPECT_TRUE(askedTexts().filter("does not answer").isEmpty()) << "a notice, not a box that waits";
  }
}

TEST_F(TitrationStepTest, ANoAllowanceLeftMakesThePointTheLast) {
  // The operator types a limit below what was already added.
  op->answerText("1");
  c.txtReagentVolume = "3.5";
  step("5");
  EXPECT_TRUE(dispensed.empty());
  EXPECT_TRUE(c.chkLimitCondition);
  EXPECT_TRUE(c.ChkStatusDone);
  EXPECT_TRUE(c.ChkStatusSet);
  EXPECT_EQ(DoseNum, 0);
  EXPECT_TRUE(c.statusBar.last().contains("reagent limit"));
}

}  // namespace
