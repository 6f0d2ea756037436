// The bimodal scan and refinement, the choice of unimodal or bimodal, the theory of a
// mixture of materials and the triple-mixture search, on spectra the theory makes itself.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <cmath>

#include "analysis/engine/AnalysisEngine.h"
#include "analysis/engine/DispersionTheory.h"
#include "analysis/engine/NullAnalysisHost.h"
#include "analysis/size/BestChoice.h"
#include "analysis/size/BimodalSearch.h"
#include "analysis/size/FitError.h"
#include "analysis/size/MixtureAttenuation.h"
#include "analysis/size/Polydisperse.h"
#include "analysis/size/SizeGrid.h"
#include "analysis/size/TripleSearch.h"
#include "core/CoreState.h"
#include "main/DatabaseFiles.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "support/Fixture.h"

namespace {

using analysis::AnalysisState;

// Makes spectra from the theory itself, copies them in as the measurement and then asks the
// fitting code to find the parameters they came from, so each expected answer is known beforehand.
// One state and one set of fit results are shared by the helpers: parameters are set, an
// evaluation fills the theory spectrum, and only then is it copied to the measured one. The rules
// for choosing between unimodal and bimodal are tested on small hand-made spectra instead. The
// last tests run the engine's own steps against a host without a window and read results back from
// its panel, record and state.
class BimodalFit : public AppTest {
 protected:
  // The main database must be installed before sample() reads its material rows. A failed ASSERT
  // here keeps the test body from running on an unfilled state.
  void SetUp() override {
    AppTest::SetUp();
    dbfiles::EnsureStandardDatabase();
    dbfiles::InstallMainDatabase(dbfiles::StandardDatabasePath(), dbfiles::MainDatabasePath());
    gDataFolder = dataFolder();
    ASSERT_TRUE(sample("Alumina", 0.05));
  }

  // A shipped phase in water at 25 C, the 18 frequencies 1..100 MHz, and a second phase of
  // silica's properties ready for the mixtures.
  bool sample(const char* dispersed, double weightFraction) {
    // A material without a row gives false, which fails SetUp.
    const auto m = analysis::MaterialRow(dbfiles::MainDatabasePath(), "water");
    const auto d = analysis::MaterialRow(dbfiles::MainDatabasePath(), dispersed);
    if (!m || !d) return false;
    analysis::DispersionTheory theory(*m, *d, weightFraction, 1, 0.1);
    const AnalysisState* at = theory.stateAt(25);
    if (!at) return false;
    // The whole state is copied while the local theory still exists. This overwrites every field
    // of s, so whatever a test or derived fixture sets must be set afterwards.
    s = *at;
    s.freq_count = 18;
    // Spectra are filled from index 1. The steps are even in the logarithm: k = 1 gives 10^0 = 1
    // MHz, k = 18 gives 10^2 = 100 MHz.
    for (int k = 1; k <= 18; ++k) s.frequency[size_t(k)] = float(std::pow(10.0, 2.0 * (k - 1) / 17));
    // The triple-mixture test weighs this density against extra_density when it works out the
    // density of mode 3.
    s.particle1_density = s.particle_density;
    s.extra_density = 2.2f;
    s.extra_sound_speed = 5.9e5f;
    s.extra_heat_capacity = 0.75f;
    s.extra_thermal_conductivity = 0.014f;
    s.extra_thermal_expansion = 1.5e-6f;
    s.extra_scatter_coefficient = 1;
    return true;
  }
  // Tests keep one Theory while they change s.psd between evaluations, and expect each evaluation
  // to use the values then in s.
  Theory th() { return Theory{s, s.psd, s, s.frequency, {}}; }
  // Copies whatever theory spectrum was evaluated last, so an evaluation must come first. The sum
  // restarts from zero because the helper may run several times on the same state. Evaluating the
  // same parameters again then gives an error of exactly 0.
  void measuredFromTheory() {
    s.exp_attenuation_sum = 0;
    for (int k = 1; k <= s.freq_count; ++k) {
      s.exp_attenuation[size_t(k)] = s.theory_attenuation[size_t(k)];
      s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
    }
  }
  // Only stores the parameters; the theory spectrum stays as it was until the next evaluation.
  void setBimodal(float P1, float P2, float F, float dev) {
    s.psd.bimodal_size1 = P1;
    s.psd.bimodal_size2 = P2;
    s.psd.bimodal_fraction2 = F;
    s.psd.bimodal_dev = dev;
  }
  // The evaluation is run for its spectrum: the error it leaves in fit was taken against the
  // earlier measurement. Afterwards s.psd still holds the answer, so a test that wants another
  // starting point must call setBimodal again.
  void measuredBimodal(float P1, float P2, float F, float dev) {
    setBimodal(P1, P2, F, dev);
    Theory t = th();
    FitErrorBimodal(t, s, fit, std::nullopt, AttenuationBimodalMixture);
    measuredFromTheory();
  }
  BimodalInput input() {
    BimodalInput in;
    in.mixture = AttenuationBimodalMixture;
    return in;
  }

  // Both are written by every evaluation. The counter in fit keeps running through set-up and
  // earlier cases, which is why the tests compare differences and not totals.
  AnalysisState s;
  FitVariables fit;
};

// Counts evaluations to prove which candidates the scan admits, then checks what it shows, what it
// writes to the state and which values it must leave alone.
TEST_F(BimodalFit, ScanCandidatesByTheEvaluationCounter) {
  measuredBimodal(0.21f, 2.1f, 0.3f, 0.1f);
  // The expected counts are products of candidates. In the emulsion case 4 sizes of mode 1, 8 of
  // mode 2 and 9 shares give 288. With the extra phase the share is held, leaving 81 + 73 = 154
  // size pairs; the default case tries nine shares for each pair, 154 * 9 = 1386.
  struct {
    const char* name;
    int emulsion, kind;
    bool scatterBox, keep;
    float entryP1, entryF;
    int64_t evaluations;
  } cases[] = {
      {"default", 0, 0, false, false, 0, 0, 1386},
      // None in the first decade, P1 = 0.51 .. 0.81 with P2 from 1.1 in the second.
      {"emulsion", 1, 0, false, false, 0, 0, 4 * 8 * 9},
      // P1 = 0.6 .. 0.9 against 1 .. 9, then 1.01 .. 8.01 against 10.1 .. 80.1.
      {"emulsion with a scatter box", 1, 0, true, false, 0, 0, 4 * 9 * 9 + 8 * 8 * 9},
      {"mode 1 held", 0, 0, false, true, 0.05f, 0, 2 * 81},
      {"extra phase", 0, 1, false, false, 0, 0.37f, 81 + 73},
      {"no candidate", 0, 0, false, true, 50, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The state is carried from case to case, so flags and starting values are all written anew.
    // The 9 and the 0.3 are mere entry values that a scan with candidates must replace.
    s.emulsion_flag = int16_t(c.emulsion);
    s.mixture_kind = int16_t(c.kind);
    setBimodal(c.entryP1, 9, c.entryF, 0.3f);
    BimodalInput in = input();
    in.scatterAdjust = c.scatterBox;
    in.keepMode1 = c.keep;
    int shows = 0;
    BimodalBest shown;
    // Keeps the last values shown, to be compared with the returned best; the count proves that
    // the scan reports once and not at each improvement.
    in.show = [&](float P1, float P2, float F, float dev, float error) {
      ++shows;
      shown = {P1, P2, F, dev, error};
    };
    Theory t = th();
    const int64_t before = fit.fit_evaluations;
    const BimodalBest best = PsdBiSelectStart(t, s, fit, in);
    EXPECT_EQ(fit.fit_evaluations - before, c.evaluations);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(shown.P1, best.P1);
    EXPECT_EQ(shown.error, best.error);
    // Compared exactly, since a held value must come through untouched and not merely be found
    // again.
    if (c.keep && c.evaluations > 0) EXPECT_EQ(s.psd.bimodal_size1, c.entryP1);
    if (c.kind != 0) EXPECT_EQ(s.psd.bimodal_fraction2, c.entryF);
    if (c.evaluations == 0) {
      // Nothing admissible: the zeros are shown and written, the error stays at 1000.
      EXPECT_EQ(best.error, 1000.0f);
      EXPECT_EQ(s.psd.bimodal_size1, 0.0f);
      EXPECT_EQ(s.psd.bimodal_size2, 0.0f);
      EXPECT_EQ(s.psd.bimodal_fraction2, 0.0f);
      EXPECT_EQ(s.psd.bimodal_dev, 0.0f);
    } else {
      // The entry value was 0.3, so 0.1 can only have been written by the scan.
      EXPECT_EQ(s.psd.bimodal_dev, 0.1f);
      EXPECT_LT(best.error, 1000.0f);
    }
    if (c.emulsion) EXPECT_GT(best.P1, 0.5f);
    if (c.kind != 0 || c.keep) {
      // Neither the held size nor the sample's share moves in the refinement.
      const float P1 = s.psd.bimodal_size1, F = s.psd.bimodal_fraction2;
      // After an empty scan the state holds sizes of zero, which are no starting point for a
      // refinement.
      if (c.evaluations > 0) {
        PsdBiDirections(t, s, fit, in);
        if (c.keep) EXPECT_EQ(s.psd.bimodal_size1, P1);
        if (c.kind != 0) EXPECT_EQ(s.psd.bimodal_fraction2, F);
      }
    }
  }
}

// The scan must find a spectrum's own parameters, and the refinement must return to them from
// nearby and stay when it starts on them.
TEST_F(BimodalFit, RoundTripsOnTheoryMadeSpectra) {
  measuredBimodal(0.21f, 2.1f, 0.3f, 0.1f);
  Theory t = th();
  // On the scan's lattice.
  const BimodalBest scan = PsdBiSelectStart(t, s, fit, input());
  // The tolerances leave room for single-precision rounding of the candidates, far less than the
  // distance to a neighbouring one.
  EXPECT_NEAR(scan.P1, 0.21, 1e-5);
  EXPECT_NEAR(scan.P2, 2.1, 1e-5);
  EXPECT_NEAR(scan.F, 0.3, 1e-6);
  EXPECT_LT(scan.error, 1e-4);

  // From a neighbour the refinement comes back, never worse than where it started.
  setBimodal(0.22f, 2.2f, 0.32f, 0.11f);
  // Evaluated only to learn the error of the starting point, which the refinement has to beat.
  FitErrorBimodal(t, s, fit, std::nullopt, AttenuationBimodalMixture);
  const float startError = fit.fit_error;
  const BimodalBest refined = PsdBiDirections(t, s, fit, input());
  EXPECT_LT(refined.error, startError);
  // Within 3 %: 0.21 may be off by 0.0063, so the start at 0.22 would not pass.
  EXPECT_NEAR(s.psd.bimodal_size1, 0.21, 0.03 * 0.21);
  EXPECT_NEAR(s.psd.bimodal_size2, 2.1, 0.03 * 2.1);

  // A start at the optimum stays: no move beats its error of 0.
  setBimodal(0.21f, 2.1f, 0.3f, 0.1f);
  const int64_t before = fit.fit_evaluations;
  const BimodalBest kept = PsdBiDirections(t, s, fit, input());
  // Exact equality holds because the measurement was copied from an evaluation at these very
  // values, and an unbeaten start must be handed back bit for bit.
  EXPECT_EQ(kept.error, 0.0f);
  EXPECT_EQ(s.psd.bimodal_size1, 0.21f);
  EXPECT_EQ(s.psd.bimodal_size2, 2.1f);
  EXPECT_EQ(s.psd.bimodal_fraction2, 0.3f);
  EXPECT_EQ(s.psd.bimodal_dev, 0.1f);
  // The entry and one pass of at most eight trials.
  EXPECT_LE(fit.fit_evaluations - before, 9);
}

// Theories three points apart beyond the uncertainty, the bimodal one on the measurement.
SpectrumVariables ApartSpectra() {
  SpectrumVariables sp;
  sp.freq_count = 3;
  // Index 0 stays unused, as in the real spectra. The theories differ by 1 against an uncertainty
  // of 0.1, and the bimodal one meets the measurement exactly.
  for (size_t k = 1; k <= 3; ++k) {
    sp.theory_unimodal[k] = 1;
    sp.theory_bimodal[k] = 2;
    sp.exp_attenuation[k] = 2;
    sp.PointFlag[k] = 0.1f;
  }
  return sp;
}

// An input in which the errors alone decide: both sizes lie inside the Dmin and Dmax boxes and
// mode 2 has a share of 30 %. Errors are given in percent and stored as fractions, and
// error_select is the lead in percentage points that bimodal needs: 5.2 beats 3.1 + 2 = 5.1, while
// 5.0 does not.
ChoiceInput Bimodal(float unimodalPercent, float bimodalPercent) {
  ChoiceInput in;
  in.error_select = 2;
  in.dmin_box = 0.001f;
  in.dmax_box = 1000;
  in.lognormal_median = 0.5f;
  in.lognormal_st_dev = 0.2f;
  in.lognormal_fit_error = unimodalPercent / 100;
  in.bimodal_size1 = 0.2f;
  in.bimodal_size2 = 2;
  in.bimodal_fraction2 = 0.3f;
  in.bimodal_fit_error = bimodalPercent / 100;
  in.particle_density = 3.9f;
  return in;
}

// Nearly every case changes one thing in an input whose outcome is otherwise clear, so the changed
// rule must cause the result. Cases that meet two rules fix their order: kind 1 wins over a worse
// bimodal error, but not over theories that agree within the uncertainty, nor over a Dmax below
// P2.
TEST(BestChoice, RulesInOrder) {
  const SpectrumVariables apart = ApartSpectra();
  SpectrumVariables same = apart;
  for (size_t k = 1; k <= 3; ++k) same.theory_bimodal[k] = 1.05f;  // within every uncertainty
  struct {
    const char* name;
    const SpectrumVariables* sp;
    ChoiceInput in;
    bool bimodal;
  } cases[] = {
      {"5.2 against 3.1 + 2", &apart, Bimodal(5.2f, 3.1f), true},
      {"5.0 against 3.1 + 2", &apart, Bimodal(5.0f, 3.1f), false},
      {"identical theories", &same, Bimodal(50, 1), false},
      {"kind 1 within the uncertainty", &same, [] { auto c = Bimodal(50, 1); c.mixture_kind = 1; return c; }(), false},
      {"mode 2 of 2 %", &apart, [] { auto c = Bimodal(50, 1); c.bimodal_fraction2 = 0.02f; return c; }(), false},
      {"silica-like at 0.03 micron", &apart,
       [] { auto c = Bimodal(50, 1); c.particle_density = 2.2f; c.lognormal_median = 0.03f; return c; }(), false},
      {"density near 2.2", &apart,
       [] { auto c = Bimodal(50, 1); c.particle_density = 2.21f; c.lognormal_median = 0.03f; return c; }(), true},
      {"Dmax below P2", &apart, [] { auto c = Bimodal(50, 1); c.dmax_box = 1.9f; return c; }(), false},
      {"Dmin above P1", &apart, [] { auto c = Bimodal(50, 1); c.dmin_box = 0.3f; return c; }(), false},
      {"fractal", &apart, [] { auto c = Bimodal(50, 1); c.fractal_particles = 1; return c; }(), false},
      {"kind 1", &apart, [] { auto c = Bimodal(1, 50); c.mixture_kind = 1; return c; }(), true},
      {"empty unimodal", &apart, [] { auto c = Bimodal(1, 50); c.lognormal_st_dev = 0; return c; }(), true},
      {"kind 1 with Dmax below P2", &apart,
       [] { auto c = Bimodal(1, 50); c.mixture_kind = 1; c.dmax_box = 1; return c; }(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BimodalChosen(*c.sp, c.in), c.bimodal);
  }
  // 5 % against 3 % + 2 is a tie as singles (not as doubles): unimodal.
  ChoiceInput tie = Bimodal(0, 0);
  tie.lognormal_fit_error = 0.05f;
  tie.bimodal_fit_error = 0.03f;
  // Makes sure the example can tell the two apart: in doubles 0.05f gives 5.00000007 and 0.03f
  // gives 4.99999993 with the margin, so a comparison widened to double would choose bimodal.
  ASSERT_GT(100 * double(tie.lognormal_fit_error), 100 * double(tie.bimodal_fit_error) + 2);
  EXPECT_FALSE(BimodalChosen(apart, tie));
  // The bimodal theory must explain the difference: far from the measurement, D is not above B.
  SpectrumVariables unexplained = apart;
  // The bimodal theory now misses the measurement by 2 while the two theories are only 1 apart, so
  // an error of 1 % against 50 % is not enough.
  for (size_t k = 1; k <= 3; ++k) unexplained.exp_attenuation[k] = 4;
  EXPECT_FALSE(BimodalChosen(unexplained, Bimodal(50, 1)));
}

// As the dispatcher calls it: the spectra in dB/cm/MHz, the uncertainties in the reduced
// unit. Whether the theories differ beyond the uncertainty is asked in that one unit.
TEST(BestChoice, TheUncertaintiesDecideInTheReducedUnit) {
  constexpr float kSpeed = 149700, kFraction = 0.1f;  // cm/s
  // The factor from the reduced unit to dB/cm/MHz, here about 4.2. Theories 1 apart become 4.2
  // apart, so comparing them unconverted with an uncertainty of 1.1 would wrongly find a
  // difference; that case expects unimodal.
  const double toDb = 2 * 3.14159 * 1e6 * kFraction / kSpeed;
  struct {
    float uncertainty;  // reduced unit; the theories lie 1 apart in it
    bool bimodal;
  } cases[] = {{0.1f, true}, {0.9f, true}, {1.1f, false}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uncertainty);
    SpectrumVariables sp = ApartSpectra();
    for (size_t k = 1; k <= 3; ++k) {
      // Only the spectra are scaled; the uncertainty below stays in the reduced unit, which gives
      // the mixed units under test.
      for (auto* spectrum : {&sp.theory_unimodal, &sp.theory_bimodal, &sp.exp_attenuation})
        (*spectrum)[k] = float((*spectrum)[k] * toDb);
      sp.PointFlag[k] = c.uncertainty;
    }
    ChoiceInput in = Bimodal(50, 1);
    // Speed and volume fraction are what the choice needs to convert between the two units.
    in.medium_sound_speed = kSpeed;
    in.volume_fraction = kFraction;
    EXPECT_EQ(BimodalChosen(sp, in), c.bimodal);
    in.mixture_kind = 1;  // forces bimodal only where the theories differ beyond the uncertainty
    EXPECT_EQ(BimodalChosen(sp, in), c.bimodal);
  }
}

// The using declarations make single steps of the engine callable, so a test can run one of them
// without a whole analysis.
class Choosing : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::choose_best_psd;
  using AnalysisEngine::psd_bi_directions;
  using AnalysisEngine::psd_bi_select_start;
  using AnalysisEngine::psd_triple_mixture;
};

// Here the choice is fed from the state and the panel's boxes, and must come out alike in the
// menus, the frames, their colours, the choice box and the record.
TEST(BestChoiceWindow, MenusFramesAndTheRecordField) {
  analysis::NullAnalysisHost host;
  host.setRecords({QVariantMap{{"VN20", QVariant()}}});
  AnalysisState& s = host.state();
  // The cast assigns only the spectrum part of the state and leaves its other fields alone.
  static_cast<SpectrumVariables&>(s) = ApartSpectra();
  const ChoiceInput in = Bimodal(50, 1);
  // The engine takes no ChoiceInput, so the same values are laid out where it reads them: these in
  // the state, the limits in the boxes.
  s.lognormal_median = in.lognormal_median;
  s.lognormal_st_dev = in.lognormal_st_dev;
  s.psd.bimodal_size1 = in.bimodal_size1;
  s.psd.bimodal_size2 = in.bimodal_size2;
  s.psd.bimodal_fraction2 = in.bimodal_fraction2;
  s.particle_density = in.particle_density;
  analysis::AnalysisPanel& p = host.panel();
  p.setText("txtDmin", "0.001");
  p.setText("txtDmax", "1000");
  p.setTicked("mnulognormalbimodal", true);
  struct {
    float unimodal, bimodal;
    bool triple;
    const char* choice;
  } cases[] = {{0.5f, 0.01f, false, "1"}, {0.01f, 0.5f, false, "0"}, {0.01f, 0.5f, true, "1"}};
  // The panel is not reset between cases, so the second also proves that a bimodal display is
  // turned back to unimodal. The third has the same errors as the second; only the ticked triple
  // mixture makes it bimodal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    s.lognormal_fit_error = c.unimodal;
    s.bimodal_fit_error = c.bimodal;
    p.setTicked("chkTripleMixture", c.triple);
    Choosing engine(host);
    engine.choose_best_psd();
    const bool bi = QString(c.choice) == "1";
    EXPECT_EQ(p.ticked("mnubimodalonly"), bi);
    EXPECT_EQ(p.ticked("mnulognormalonly"), !bi);
    // The request for both was ticked before the first case; a choice must end with just one of
    // the three menus ticked.
    EXPECT_FALSE(p.ticked("mnulognormalbimodal"));
    EXPECT_EQ(p.visible("frmbimodal"), bi);
    EXPECT_EQ(p.visible("frmlognormal"), !bi);
    EXPECT_TRUE(p.visible("frmUserDefinedOutput"));
    const uint32_t colour = bi ? 0xFFC0FF : 0x80FFFF;
    EXPECT_EQ(p.ctl("Label17", 5).backColor, colour);
    EXPECT_EQ(p.ctl("optSize", 1).backColor, colour);
    EXPECT_EQ(p.text("txtPsdChoice"), c.choice);
    host.Update();
    EXPECT_EQ(host.recordField(0, "VN20").toString(), c.choice);
  }
  // An empty threshold box is 0.
  p.setText("txtErrorSelect", "");
  // Unticked because the triple mixture would force "1" by itself. With a threshold of 0 a lead of
  // 3.1 % against 3.0 % is enough, where a threshold of 2 would keep unimodal.
  p.setTicked("chkTripleMixture", false);
  s.lognormal_fit_error = 0.031f;
  s.bimodal_fit_error = 0.03f;
  Choosing(host).choose_best_psd();
  EXPECT_EQ(p.text("txtPsdChoice"), "1");
}

TEST_F(BimodalFit, ScanShowsItsBestInTheBoxes) {
  analysis::NullAnalysisHost host;
  // The engine works on the host's own state, so the fixture's must be copied in, and copied again
  // below once a new measurement is made. The reference hs remains good through both copies.
  host.state() = s;
  analysis::AnalysisState& hs = host.state();
  // Mode 1 held above every mode-2 candidate: nothing is evaluated.
  hs.Mode1SizeFixed = 1;
  hs.psd.bimodal_size1 = 50;
  Choosing(host).psd_bi_select_start();
  const analysis::AnalysisPanel& p = host.panel();
  EXPECT_EQ(p.text("txtMode1Size"), "0.0000");
  EXPECT_EQ(p.text("txtMode2Size"), "0.0000");
  EXPECT_EQ(p.text("txtMode1Dev"), "0.000");
  EXPECT_EQ(p.text("txtMode2Dev"), "0.000");
  EXPECT_EQ(p.text("txtMode2Fr"), "0.00");
  // The untouched starting error of 1000, shown in percent.
  EXPECT_EQ(p.text("lblBiErr"), "100000.0");
  EXPECT_TRUE(host.calls().contains("DoEvents"));

  // Free: the scan and the refinement find the measured bimodal and show where they end.
  measuredBimodal(0.21f, 2.1f, 0.3f, 0.1f);
  host.state() = s;
  hs.Mode1SizeFixed = 0;
  // The refinement starts from the values that the scan leaves in the host's state, so the order
  // of the two calls matters.
  Choosing engine(host);
  engine.psd_bi_select_start();
  engine.psd_bi_directions();
  EXPECT_NEAR(hs.psd.bimodal_size1, 0.21, 0.002);
  EXPECT_NEAR(hs.psd.bimodal_size2, 2.1, 0.02);
  // Compared with the state and not with 0.21, to prove that the box shows where the refinement
  // really ended.
  EXPECT_EQ(p.text("txtMode1Size"), rt::Format(hs.psd.bimodal_size1, "0.0000"));
  EXPECT_EQ(p.text("txtMode2Size"), rt::Format(hs.psd.bimodal_size2, "0.0000"));
  EXPECT_EQ(p.text("txtMode2Dev"), rt::Format(hs.psd.bimodal_dev, "0.000"));
  EXPECT_EQ(p.text("txtMode2Fr"), rt::Format(hs.psd.bimodal_fraction2, "0.00"));
  EXPECT_EQ(p.text("lblBiErr"), "0.0");
}

// The mixture theory against the one-phase polydisperse one on the same grid and drags.
struct Terms {
  // Points are numbered from 1, so element 0 is not compared.
  std::array<float, 22> total{}, viscous{}, scattering{}, thermal{};
};

class Mixture : public BimodalFit {
 protected:
  // Evaluates one model on the current state and returns copies of its four spectra, so the next
  // evaluation cannot change them. The kind of mixture must be set beforehand. Pass false for
  // bimodalGrid when PsdTriple has already filled the size classes, since building the bimodal
  // grid would overwrite them.
  Terms terms(const std::function<void(Theory&)>& model, bool bimodalGrid = true) {
    Theory t = th();
    if (bimodalGrid) {
      s.psd.class_count = 21;
      PsdBimodal(s.psd, s.volume_fraction);
    }
    SpectrumFitError(t, s, fit, true, model);
    return {s.theory_attenuation, s.viscous_attenuation, s.scattering_attenuation, s.thermal_attenuation};
  }
  static void ExpectClose(const std::array<float, 22>& a, const std::array<float, 22>& b, double rel) {
    // The small absolute part lets two terms pass when the expected one is zero, where a relative
    // tolerance alone would demand equality.
    for (size_t k = 1; k <= 18; ++k) EXPECT_NEAR(a[k], b[k], rel * std::fabs(b[k]) + 1e-9) << "point " << k;
  }
};

// Mode 2 has a size but a share of 0, so the extra material is defined yet absent, and the mixture
// must fall back to the one-phase result in each term as well as in the total.
TEST_F(Mixture, ExtraShareZeroIsTheOnePhaseTheory) {
  setBimodal(0.3f, 2, 0, 0.15f);
  s.mixture_kind = 0;
  const Terms one = terms(AttenuationPolydisperse);
  s.mixture_kind = 1;
  const Terms two = terms(AttenuationBimodalMixture);
  ExpectClose(two.total, one.total, 1e-5);
  ExpectClose(two.viscous, one.viscous, 1e-5);
  ExpectClose(two.scattering, one.scattering, 1e-5);
  ExpectClose(two.thermal, one.thermal, 1e-5);
}

TEST_F(Mixture, TwoIdenticalMaterialsAreOneHoldingAllClasses) {
  // All six properties have to match: one left different would keep the extra phase a separate
  // material, and its 40 % share would then show in the spectra.
  s.extra_density = s.particle_density;
  s.extra_sound_speed = s.particle_sound_speed;
  s.extra_heat_capacity = s.particle_heat_capacity;
  s.extra_thermal_conductivity = s.particle_thermal_conductivity;
  s.extra_thermal_expansion = s.particle_thermal_expansion;
  s.extra_scatter_coefficient = s.scatter_coefficient;
  setBimodal(0.3f, 2, 0.4f, 0.15f);
  s.mixture_kind = 0;
  const Terms one = terms(AttenuationPolydisperse);
  s.mixture_kind = 1;
  const Terms two = terms(AttenuationBimodalMixture);
  ExpectClose(two.viscous, one.viscous, 1e-4);
  ExpectClose(two.scattering, one.scattering, 1e-4);
  ExpectClose(two.thermal, one.thermal, 1e-4);
  ExpectClose(two.total, one.total, 1e-4);
}

// Compares the same size classes with and without mode 3's fractions, so a difference can come
// only from the third material.
TEST_F(Mixture, ThirdMaterialScattersButHasNoThermalTerm) {
  s.mixture_kind = 2;
  PsdModel& m = s.psd;
  m.mode1_size = 0.3f;
  m.mode2_size = 1;
  m.mode3_size = 4;
  m.mode1_dev = m.mode2_dev = m.mode3_dev = 0.1f;
  m.mode2_share = 0.2f;
  m.mode3_share = 0.3f;
  m.mode3_material_density = 3;
  m.mode3_sound_speed = 8e5f;
  // Turns the sizes and shares into class fractions, so it must follow all the mode settings
  // above.
  PsdTriple(m, s.volume_fraction);
  const auto withThird = terms(AttenuationBimodalMixture, false);
  // Saved because the next line clears the fractions, and the later comparisons need them back.
  const auto shares = m.mode3_class_fraction;
  m.mode3_class_fraction.fill(0);
  const auto withoutThird = terms(AttenuationBimodalMixture, false);
  ExpectClose(withThird.thermal, withoutThird.thermal, 1e-6);
  // Point 18 is the top frequency, 100 MHz; the third material must add more than 1 % to the
  // scattering there.
  EXPECT_GT(withThird.scattering[18], 1.01 * withoutThird.scattering[18]);

  // No speed: the compressibility part of its contrast is 1/3, as for a vanishing one.
  m.mode3_class_fraction = shares;
  m.mode3_sound_speed = 0;
  const auto noSpeed = terms(AttenuationBimodalMixture, false);
  // Compressibility falls with the square of the speed, so at 1e15 nothing of it is left. A speed
  // of 0 must give the same result and not a division by zero.
  m.mode3_sound_speed = 1e15f;
  const auto stiff = terms(AttenuationBimodalMixture, false);
  ExpectClose(noSpeed.scattering, stiff.scattering, 1e-6);
  // Guards the comparison above: the speed must matter at all, or the two equal results would
  // prove nothing.
  EXPECT_NE(noSpeed.scattering[18], withThird.scattering[18]);
  // Kind 1 ignores the third material altogether.
  s.mixture_kind = 1;
  // Mode 3's class fractions are still filled at this point, so only the kind can be what leaves
  // them out.
  const auto kind1 = terms(AttenuationBimodalMixture, false);
  ExpectClose(kind1.total, withoutThird.total, 1e-6);
}

class TripleMixture : public BimodalFit {
 protected:
  // The base SetUp replaces the whole state, so the kind and the share can only be set after it.
  void SetUp() override {
    BimodalFit::SetUp();
    s.mixture_kind = 2;
    s.psd.bimodal_fraction2 = 0.3f;
  }
  // The share of phase two travels in s.psd and not in the returned input, so this call also
  // changes the state and must come before measuredPlain, which reads it.
  TripleInput input(float fb) {
    s.psd.bimodal_fraction2 = fb;
    TripleInput in;
    in.D1 = 0.3f;
    in.D2 = 1;
    in.s1 = 0.1f;
    in.s2 = 0.1f;
    in.mixture = AttenuationBimodalMixture;
    return in;
  }
  // The measured spectrum of the plain bimodal result: mode 3 empty.
  void measuredPlain(const TripleInput& in) {
    PsdModel& m = s.psd;
    m.mode1_size = in.D1;
    m.mode2_size = in.D2;
    // Mode 3 is laid on mode 2 with a share of 0. It adds nothing, and a search that starts from
    // the plain bimodal result starts with an error of 0.
    m.mode3_size = in.D2;
    m.mode1_dev = in.s1;
    m.mode2_dev = m.mode3_dev = in.s2;
    m.mode2_share = m.bimodal_fraction2;
    m.mode3_share = 0;
    Theory t = th();
    FitErrorBimodal(t, s, fit, std::nullopt, AttenuationBimodalMixture);
    measuredFromTheory();
  }
};

// The two shares lie on either side of the limit of 0.04. As nothing can beat an error of 0, the
// number of evaluations before the first yield tells whether phase 1 ran: just 1, the start
// itself, means that it was skipped.
TEST_F(TripleMixture, PhaseOneRunsOnlyWithEnoughOfPhaseTwo) {
  for (const float fb : {0.039f, 0.045f}) {
    SCOPED_TRACE(fb);
    TripleInput in = input(fb);
    measuredPlain(in);
    // Below zero means no turn has come yet, so only the first one is recorded.
    int64_t atFirstTurn = -1;
    const int64_t before = fit.fit_evaluations;
    in.yield = [&] {
      if (atFirstTurn < 0) atFirstTurn = fit.fit_evaluations - before;
    };
    Theory t = th();
    PsdTripleSearch(t, s, fit, in);
    // Nothing beats the plain start, so the first turn is the one after phase 1.
    if (fb < 0.04f)
      EXPECT_EQ(atFirstTurn, 1);
    else
      EXPECT_GT(atFirstTurn, 1);
  }
}

TEST_F(TripleMixture, NoImprovementKeepsThePlainBimodalAndTheShareStepsAsWritten) {
  TripleInput in = input(0.039f);  // phase 1 skipped
  measuredPlain(in);
  int shows = 0;
  bool firstShow = false;
  in.show = [&](float, float, float, float, float, bool first) {
    if (shows++ == 0) firstShow = first;
  };
  // The shares of every evaluation, taken at its first frequency.
  std::vector<std::pair<float, float>> evaluated;
  // Installed after the measurement was made, so that evaluation is not listed. The model runs
  // once for each frequency; noting only the first gives one entry per evaluation.
  in.mixture = [&](Theory& x) {
    if (x.t.freq_index == 1) evaluated.emplace_back(x.psd.mode2_share, x.psd.mode3_share);
    AttenuationBimodalMixture(x);
  };
  Theory t = th();
  const TripleResult r = PsdTripleSearch(t, s, fit, in);
  // 100 % of both materials is free, that is, none is bound in a mode 3, whose size and width are
  // simply those of mode 2.
  EXPECT_EQ(r.free1, 100.0f);
  EXPECT_EQ(r.free2, 100.0f);
  EXPECT_EQ(r.D3, in.D2);
  EXPECT_EQ(r.s3, in.s2);
  EXPECT_EQ(r.error, 0.0f);
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(firstShow);
  // The share's block admits neither side of the plain start; the step back without an
  // evaluation (half of mode 3's span is below mode 2's upper end) and the return to the
  // start leave the share one step above it, where the block of mode 3's share tries 0.01.
  float X = 0.039f, h = 0.01f;
  // The steps are repeated one by one in single precision, 0.039, 0.049, 0.029, 0.039, 0.049,
  // because the comparison is exact and a directly written 0.049f could differ in the last bit.
  X = X + h;
  h = -h;
  X = X + 2 * h;
  X = X - h;
  X = X - h;
  const float fb = 0.039f;
  // The start, the one admissible trial and the return to the start, in that order.
  const std::vector<std::pair<float, float>> expected = {{fb, 0}, {X, 0.01f}, {fb, 0}};
  EXPECT_EQ(evaluated, expected);
  // The result's own theory is the last one evaluated, as the graphs show it.
  EXPECT_EQ(fit.fit_error, 0.0f);
  EXPECT_EQ(s.psd.mode2_share, fb);
  EXPECT_EQ(s.psd.mode3_share, 0.0f);
}

TEST_F(TripleMixture, FindsAThirdModeAndNeverEndsWorseThanThePlainFit) {
  TripleInput in = input(0.3f);
  PsdModel& m = s.psd;
  m.mode1_size = in.D1;
  m.mode2_size = in.D2;
  m.mode1_dev = in.s1;
  m.mode2_dev = in.s2;
  m.mode3_dev = in.s2;
  // Of the second material's 0.3, half stays in mode 2 and 0.15 goes to mode 3, which takes
  // another 0.15 of the first. Its density is therefore the plain mean of the two: 3.9 and 2.2
  // would give 3.05.
  m.mode2_share = 0.15f;
  m.mode3_share = 0.3f;
  m.mode3_size = 1.6f;
  m.mode3_sound_speed = s.extra_sound_speed;
  m.mode3_material_density =
      float((1 / 0.3) * ((0.3 + 0.15 - 0.3) * s.particle1_density + (0.3 - 0.15) * s.extra_density));
  Theory t = th();
  FitErrorBimodal(t, s, fit, std::nullopt, AttenuationBimodalMixture);
  measuredFromTheory();
  in = input(0.3f);
  const TripleResult r = PsdTripleSearch(t, s, fit, in);
  EXPECT_GT(r.F3, 0.0f);
  EXPECT_LT(r.error, 0.05f);
  EXPECT_EQ(fit.fit_error, r.error);  // the restore evaluates the best once more
}

// Adds a host to the triple mixture. Its boxes repeat the sizes and widths of input(), so the
// engine starts from the same bimodal result as the measured spectrum. Each test must copy s into
// the host after measuring.
class TripleWindow : public TripleMixture {
 protected:
  void SetUp() override {
    TripleMixture::SetUp();
    host.setRecords({QVariantMap{{"D15", QVariant()}, {"D50", QVariant()}, {"D85", QVariant()},
                                 {"SQR(D85/D16)", QVariant()}, {"PSM_1", QVariant()}, {"PSM_2", QVariant()},
                                 {"PSW_1", QVariant()}, {"PSW_2", QVariant()}, {"Cont_2", QVariant()},
                                 {"ERR_BI", QVariant()}, {"VN20", QVariant()}}});
    analysis::AnalysisPanel& p = host.panel();
    p.setText("txtMode1Size", "0.3");
    p.setText("txtMode2Size", "1");
    p.setText("txtMode1Dev", "0.1");
    p.setText("txtMode2Dev", "0.1");
    p.setTicked("chkTripleMixture", true);
    p.setText("txtDmin", "0.001");
    p.setText("txtDmax", "1000");
  }
  analysis::NullAnalysisHost host;
};

TEST_F(TripleWindow, RecordFieldsFileAndChoice) {
  measuredPlain(input(0.3f));
  host.state() = s;
  Choosing(host).psd_triple_mixture();
  const auto number = [&](const char* name) { return host.recordField(0, name).toDouble(); };
  // The record's field names do not tell what they hold here. The values agree with a search that
  // kept its start: both free shares 100, then mode 3's size 1 and width 0.1.
  EXPECT_EQ(number("D15"), 100);
  EXPECT_EQ(number("D50"), 100);
  EXPECT_EQ(number("D85"), 1);
  // Equality with the double 0.1 is meant: 0.1f simply widened would be 0.10000000149.
  EXPECT_EQ(number("SQR(D85/D16)"), 0.1);
  EXPECT_EQ(number("PSM_1"), 0.3);
  EXPECT_EQ(number("PSW_2"), 0.1);
  EXPECT_EQ(number("Cont_2"), 0.3);
  EXPECT_EQ(number("ERR_BI"), 0);
  // An unset field also reads as 0, so only this shows that the error was really written.
  EXPECT_TRUE(host.recordField(0, "ERR_BI").isValid());
  EXPECT_EQ(host.panel().text("txtMode3Dev"), "0.10");
  EXPECT_EQ(host.panel().text("txtMode1Free"), "100.0");
  EXPECT_EQ(host.panel().ctl("lblBiErr").foreColor, analysis::kBlue);
  // The triple mixture is reported as the bimodal result, back in dB/cm/MHz.
  const AnalysisState& hs = host.state();
  EXPECT_EQ(hs.dbi[21], hs.psd.class_diameter[21]);
  // The fixture's s still holds the reduced unit, so the expected value is worked out from it with
  // the usual factor.
  EXPECT_NEAR(hs.exp_attenuation[5], s.exp_attenuation[5] / s.medium_sound_speed * 1e6 * 2 * 3.14159 * s.volume_fraction,
              1e-5 * hs.exp_attenuation[5]);
  // Exact, because the fit ended with an error of 0 and both spectra went through the same
  // conversion.
  EXPECT_EQ(hs.theory_bimodal[5], hs.exp_attenuation[5]);
  EXPECT_EQ(host.panel().text("txtPsdChoice"), "1");
  EXPECT_TRUE(host.calls().contains("draw_psd_graph"));

  QFile file(paths::DataFile("spsd_tri.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QTextStream(&file).readAll().split('\n', Qt::SkipEmptyParts);
  // A header and one line for each of the 21 size classes; empty parts are skipped so that a final
  // line break does not count.
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines[0], R"("d","psd","psd1","psd2","psd3")");
  EXPECT_EQ(lines[21].split(',').size(), 5);
}

// In prediction the typed values are taken as they stand and no search is run. With both materials
// 100 % free nothing is left for mode 3, yet an error of 0 must still be shown and stored.
TEST_F(TripleWindow, PredictionWithoutModeThreeEvaluatesNothing) {
  measuredPlain(input(0.3f));
  host.state() = s;
  analysis::AnalysisPanel& p = host.panel();
  p.setTicked("chkPrediction", true);
  p.setText("txtMode1Free", "100");
  p.setText("txtMode2Free", "100");
  p.setText("txtMode3Size", "2");
  p.setText("txtMode3Dev", "0.1");
  const int64_t before = host.state().fit_evaluations;
  Choosing(host).psd_triple_mixture();
  EXPECT_EQ(host.state().fit_evaluations, before);
  EXPECT_EQ(p.text("lblBiErr"), "0.00");
  EXPECT_EQ(host.recordField(0, "ERR_BI").toDouble(), 0);
  EXPECT_TRUE(host.recordField(0, "ERR_BI").isValid());
  // With a mode 3 the typed values are evaluated once.
  p.setText("txtMode1Free", "50");
  Choosing(host).psd_triple_mixture();
  // Counted from before the first run, so this also confirms that the first added nothing.
  EXPECT_EQ(host.state().fit_evaluations, before + 1);
  // The first material holds 0.7 of the particles and half of it is bound: 0.7 * 0.5 = 0.35. The
  // second is still fully free and adds nothing.
  EXPECT_NEAR(host.state().psd.mode3_share, 0.35, 1e-6);
}

}  // namespace
