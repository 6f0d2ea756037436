// The large-particle, scatter-coefficient and fractal searches as the window runs them: the
// boxes they read and report in, their formats and colours.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "analysis/AnalysisFixture.h"
#include "analysis/engine/DispersionTheory.h"
#include "analysis/size/PatternStep.h"
#include "analysis/window/WaterPairTheory.h"
#include "core/CoreState.h"
#include "main/DatabaseFiles.h"
#include "platform/NumberForms.h"

namespace {

using analysis::AnalysisState;

// Drives the engine's search steps on a test host and checks what they leave in the panel's boxes.
// The subclass makes the steps callable from a test. The fixture puts a state, a record and the
// limits into the host and has the spectrum read, then a test runs one step or the dispatcher.
// Host and engine work on one shared state, so a result in that state can be formatted and
// compared with the text of its box. The last test goes through a whole run of a record instead.
class Searching : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::psd_fractal;
  using AnalysisEngine::psd_large;
  using AnalysisEngine::psd_log_scatter;
  using AnalysisEngine::psd_search;
  using AnalysisEngine::read_experiment_spectrum;
};

// Zirconia in water at 10 wt%, a record of twelve points 2..80 MHz read as the run reads it.
class LargeParticleSteps : public AppTest {
 protected:
  // The order matters: assigning the state replaces it whole, so it has to come before the read,
  // which leaves its point count in that same state.
  void SetUp() override {
    AppTest::SetUp();
    const auto at = analysis_test::WaterPairState("Zirconia", 0.1, 3, 0.1);
    ASSERT_TRUE(at);
    host.state() = *at;
    QVariantMap r{{"F_low", 2.0}, {"F_high", 80.0}, {"N_exp", 12.0}, {"V7", QVariant()}};
    for (int i = 1; i <= 12; ++i) r[QStringLiteral("A%1").arg(i)] = 0.05 * i;
    host.setRecords({analysis_test::Record(r)});
    analysis::AnalysisPanel& p = host.panel();
    p.setText("txtFmin", "1");
    p.setText("txtFmax", "100");
    p.setText("txtDmin", "0.001");
    p.setText("txtDmax", "1000");
    p.setText("txtLogSize", "2.5");
    p.setText("txtLogDev", "0.15");
    p.setText("lblSSpeedExp", "1480");
    engine.read_experiment_spectrum();
    ASSERT_EQ(host.state().freq_count, 12);
    // The busy colour is gone once a step returns, because the done colour replaces it. It is
    // therefore sampled while the step yields, and the flag stays true after the first sighting.
    host.onDoEvents = [this](analysis::AnalysisPanel& panel) {
      busySeen = busySeen || panel.ctl("txtScatterAdjust").backColor == kSearchBusyBack;
    };
  }
  void expectDone(const char* box, int index = -1) {
    const analysis::PanelControl& c = host.panel().ctl(box, index);
    EXPECT_EQ(c.backColor, kSearchDoneBack) << box;
    EXPECT_EQ(c.foreColor, kSearchDoneFore) << box;
  }
  // A mismatch is recorded with the text found and the test goes on, so a caller may ignore the
  // returned value.
  bool matches(const char* pattern, const char* box, int index = -1) {
    const QString text = host.panel().text(box, index);
    const bool ok = QRegularExpression(pattern).match(text).hasMatch();
    if (!ok) ADD_FAILURE() << box << " reads " << text.toStdString();
    return ok;
  }
  void expectResultBoxes() {
    const AnalysisState& s = host.state();
    EXPECT_TRUE(busySeen);
    for (const char* b : {"txtLogSize", "txtLogDev", "lblLogErr", "txtScatterAdjust"}) expectDone(b);
    EXPECT_EQ(host.panel().text("txtScatterAdjust"), rt::Format(s.scatter_coefficient, "0.000"));
    EXPECT_EQ(host.panel().text("txtLogSize"), rt::Format(s.lognormal_median, "0.0000"));
    EXPECT_EQ(host.panel().text("txtLogDev"), rt::Format(s.lognormal_st_dev, "0.000"));
    // The error is kept as a fraction and shown times 100: 0.0123 reads "1.2".
    EXPECT_EQ(host.panel().text("lblLogErr"), rt::Format(100 * double(s.lognormal_fit_error), "0.0"));
  }
  // Members are built in the order of their declaration, so the host has to stand before the
  // engine that is constructed from it.
  analysis::NullAnalysisHost host;
  Searching engine{host};
  bool busySeen = false;
};

TEST_F(LargeParticleSteps, ScatterOnlyFitsTheCoefficientForTheBoxesSizes) {
  analysis::AnalysisPanel& p = host.panel();
  p.setTicked("chkScatterAdjust", true, 1);
  host.state().scatter_fitted_flag = 1;
  // The counter runs on from earlier evaluations, so the cost of a search is a difference of two
  // readings: under 300 here, over 6000 for the search with a grid below.
  const int64_t before = host.state().fit_evaluations;
  engine.psd_log_scatter();
  EXPECT_LT(host.state().fit_evaluations - before, 300);  // no grid
  expectResultBoxes();
  EXPECT_EQ(p.text("txtLogSize"), "2.5000");
  EXPECT_EQ(p.text("txtLogDev"), "0.150");
  EXPECT_NE(host.state().scatter_coefficient, 1.0f);
}

TEST_F(LargeParticleSteps, AutomaticScatterSearchWidensTheWindowForItsGrid) {
  analysis::AnalysisPanel& p = host.panel();
  p.setTicked("chkScatterAdjust", true, 0);
  // Zeroed so that the width checked afterwards can come only from the search.
  p.ctl("deconvolution").width = 0;
  const int64_t before = host.state().fit_evaluations;
  engine.psd_log_scatter();
  EXPECT_GT(host.state().fit_evaluations - before, 6000);
  EXPECT_EQ(p.ctl("deconvolution").width, kSearchWindowWidth);
  expectResultBoxes();
  EXPECT_EQ(host.state().freq_count, 12);
}

TEST_F(LargeParticleSteps, LargeParticlesWithAFittedCoefficientKeepIt) {
  AnalysisState& s = host.state();
  s.scatter_fitted_flag = 1;
  // 1.25 is exact in binary, so the kept coefficient formats to "1.250" with no rounding.
  s.scatter_coefficient = 1.25f;
  s.attenuation_peak_frequency = 20;
  engine.psd_large();
  expectResultBoxes();
  EXPECT_EQ(host.panel().text("txtScatterAdjust"), "1.250");
  // 0.001 is the lower limit in txtDmin, so a median stuck at that end would fail.
  EXPECT_GT(s.lognormal_median, 0.001f);
}

TEST_F(LargeParticleSteps, LargeScatterOnlyShowsTheBoxesSizesUnchanged) {
  analysis::AnalysisPanel& p = host.panel();
  p.setTicked("chkScatterAdjust", true, 1);
  AnalysisState& s = host.state();
  s.scatter_fitted_flag = 1;
  s.attenuation_peak_frequency = 20;
  p.ctl("deconvolution").width = 0;
  engine.psd_large();
  expectResultBoxes();
  // The box went in as "2.5" and comes back with four decimals, which shows that the search wrote
  // it again without changing the number.
  EXPECT_EQ(p.text("txtLogSize"), "2.5000");
  EXPECT_EQ(p.text("txtLogDev"), "0.150");
  EXPECT_EQ(p.ctl("deconvolution").width, kSearchWindowWidth);
}

TEST_F(LargeParticleSteps, TheDispatcherHandsLargeAndScatteringParticlesOn) {
  // With box at -1 both comparisons in the loop are false and both boxes end up unticked. The
  // first two rows thus reach the large-particle step by rank alone, and the other two ask for a
  // scatter fit.
  struct {
    int rank;
    int box;  // chkScatterAdjust ticked, -1 none
  } cases[] = {{2, -1}, {7, -1}, {1, 0}, {3, 1}};
  // Copied after SetUp, so it holds the spectrum already read. Putting it back for each row keeps
  // one row's fitted values out of the next.
  const AnalysisState start = host.state();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rank << " " << c.box);
    host.state() = start;
    AnalysisState& s = host.state();
    s.MaterialRank = int16_t(c.rank);
    s.scatter_fitted_flag = 1;
    s.scatter_coefficient = 0.5f;
    s.attenuation_peak_frequency = 20;
    analysis::AnalysisPanel& p = host.panel();
    p.setTicked("chkScatterAdjust", c.box == 0, 0);
    p.setTicked("chkScatterAdjust", c.box == 1, 1);
    // The boxes belong to the panel and not to the state, so restoring the state does not undo the
    // sizes that the previous row's search wrote there.
    p.setText("txtLogSize", "2.5");
    p.setText("txtLogDev", "0.15");
    busySeen = false;
    engine.psd_search();
    EXPECT_TRUE(busySeen);
    expectDone("txtScatterAdjust");
    EXPECT_EQ(p.text("txtScatterAdjust"), rt::Format(s.scatter_coefficient, "0.000"));
    // psd_large keeps a fitted coefficient unless a box asks; psd_log_scatter always fits it.
    if (c.box < 0) {
      EXPECT_EQ(s.scatter_coefficient, 0.5f);
    } else {
      EXPECT_NE(s.scatter_coefficient, 0.5f);
    }
  }
}

TEST_F(LargeParticleSteps, FractalAnalysisFillsTheMonodisperseFrame) {
  AnalysisState& s = host.state();
  s.fractal_dimension = 2.2f;
  s.fractal_particles = 1;
  s.size_min = 0.01f;
  s.size_max = 0.1f;
  engine.psd_fractal();
  const analysis::AnalysisPanel& p = host.panel();
  EXPECT_GE(s.primary_size, 0.01f);
  // The small factor leaves room for float rounding at the upper end of the size range, up to
  // about 0.10001.
  EXPECT_LE(s.primary_size, 0.1f * 1.0001f);
  EXPECT_EQ(p.text("txtVirial", 2), rt::Format(s.primary_size, "0.0000"));
  EXPECT_EQ(p.text("txtDensityFractal", 2), rt::Format(s.primary_size, "0.0000"));
  EXPECT_EQ(p.text("txtDensityFractal", 0), rt::Format(s.aggregate_density, "0.0000"));
  EXPECT_EQ(p.text("txtDensityFractal", 1), rt::Format(s.aggregate_volume_fraction, "0.0000"));
  EXPECT_EQ(p.text("txtSizeMono"), rt::Format(s.mono_size, "0.0000"));
  // No state field is compared here, just the form: "12.345" passes and "12.34" does not.
  matches("^\\d+\\.\\d\\d\\d$", "lblMonoErr");
  EXPECT_GT(s.mono_size, 0);
  EXPECT_TRUE(QFileInfo::exists(QDir(gDataFolder).filePath("amono.dat")));
}

// The run of a record analyses particles of a structure dimension between 1 and 3 as
// aggregates, in the monodisperse frame moved over the log-normal one.
class FractalRun : public analysis_test::EngineTest {};

// The direct test above sets fractal_particles by hand. Here the run itself has to set it from the
// material and the record before the primary size can be found.
TEST_F(FractalRun, TheRunFindsThePrimarySize) {
  host.addMaterial(analysis_test::Material("aggregated silica", 1, 5000, 2.2, {{"Anion Z", 2.2}}));
  QVariantMap r{{"Dispersed Phase", "aggregated silica"}, {"F_low", 2.0}, {"F_high", 80.0}, {"N_exp", 12.0},
                {"min_size", 0.01}, {"max_size", 0.1}};
  for (int i = 1; i <= 12; ++i) r[QStringLiteral("A%1").arg(i)] = 0.05 * i;
  host.setRecords({analysis_test::Record(r)});
  // The engine is a temporary and is gone after this line; its results stay in the host, where the
  // checks below read them.
  analysis::AnalysisEngine(host).a_main_program();
  const analysis::AnalysisPanel& p = host.panel();
  const AnalysisState& s = host.state();
  EXPECT_EQ(s.fractal_particles, 1);
  EXPECT_EQ(p.ctl("frmMono").top, p.ctl("frmlognormal").top);
  EXPECT_GE(s.primary_size, 0.01f);
  EXPECT_EQ(p.text("txtVirial", 2), rt::Format(s.primary_size, "0.0000"));
  EXPECT_EQ(p.text("txtSizeMono"), rt::Format(s.mono_size, "0.0000"));
  EXPECT_GT(s.mono_size, 0);
}

}  // namespace
