// The property searches as the window runs them: the boxes they report in, their colours and
// the window's width, and the spectrum reduced again for each volume fraction as a fresh read would.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>

#include "analysis/AnalysisFixture.h"
#include "analysis/engine/DispersionTheory.h"
#include "analysis/size/PatternStep.h"
#include "analysis/size/VolumeFractionSearch.h"
#include "analysis/window/WaterPairTheory.h"
#include "main/DatabaseFiles.h"
#include "platform/NumberForms.h"

namespace {

using analysis::AnalysisState;

// Runs the property searches through the engine and checks both what they show in the panel and
// what they leave in the state. The fixture puts a state and a record into the host, reads the
// spectrum and sets a trial distribution; a test then calls one step directly or ticks a box and
// goes through the dispatcher. The volume-fraction tests also compare against a copy of the state
// taken beforehand, because that search changes the sample while it runs and has to give it back.
class Searching : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::psd_microviscosity;
  using AnalysisEngine::psd_search;
  using AnalysisEngine::psd_thexp;
  using AnalysisEngine::psd_vfr;
  using AnalysisEngine::read_experiment_spectrum;
};

// Alumina in water at 5 wt%, a record of twelve points 2..80 MHz read as the run reads it.
class PropertySteps : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    const auto at = analysis_test::WaterPairState("Alumina", 0.05, 0.5, 0.15);
    ASSERT_TRUE(at);
    host.state() = *at;
    QVariantMap r{{"F_low", 2.0}, {"F_high", 80.0}, {"N_exp", 12.0}, {"V7", QVariant()}};
    for (int i = 1; i <= 12; ++i) r[QStringLiteral("A%1").arg(i)] = 0.1 * i;
    // The negative mark drops the third point, which is why SetUp expects 11 points from a record
    // of twelve.
    r["N3"] = -0.1;  // a point left out: each reduction must start from the marks as read
    host.setRecords({analysis_test::Record(r)});
    host.panel().setText("txtFmin", "1");
    host.panel().setText("txtFmax", "100");
    host.panel().setText("txtDmin", "0.001");
    host.panel().setText("txtDmax", "1000");
    engine.read_experiment_spectrum();
    AnalysisState& s = host.state();
    s.saved_volume_fraction = s.volume_fraction;
    // Set after the read and straight in the state, because the steps called directly use this
    // distribution. The dispatcher test fills the size boxes instead.
    s.psd.trial_median = 0.5f;
    s.psd.trial_st_dev = 0.15f;
    ASSERT_EQ(s.freq_count, 11);
  }
  void expectDone(const char* box, int index = -1) {
    const analysis::PanelControl& c = host.panel().ctl(box, index);
    EXPECT_EQ(c.backColor, kSearchDoneBack) << box;
    EXPECT_EQ(c.foreColor, kSearchDoneFore) << box;
  }
  analysis::NullAnalysisHost host;
  Searching engine{host};
};

TEST_F(PropertySteps, VolumeFractionAloneColoursItsBoxAndGivesTheSampleBack) {
  AnalysisState& s = host.state();
  const AnalysisState before = s;
  bool busySeen = false;
  host.onDoEvents = [&](analysis::AnalysisPanel& p) {
    busySeen = busySeen || p.ctl("txtVFRsearch").backColor == kSearchBusyBack;
  };
  engine.psd_vfr();
  EXPECT_TRUE(busySeen);
  expectDone("txtVFRsearch");
  EXPECT_EQ(host.panel().ctl("deconvolution").width, kSearchWindowWidth);
  EXPECT_TRUE(QRegularExpression("^0\\.\\d\\d\\d$").match(host.panel().text("txtVFRsearch")).hasMatch())
      << host.panel().text("txtVFRsearch").toStdString();
  EXPECT_EQ(s.volume_fraction, before.volume_fraction);
  EXPECT_EQ(s.dispersion_density, before.dispersion_density);
  EXPECT_EQ(s.mixture_bulk_modulus, before.mixture_bulk_modulus);
  EXPECT_EQ(s.mixture_sound_speed, before.mixture_sound_speed);
  // Exact equality is meant: reducing the spectrum once more at the sample's own fraction has to
  // reproduce the same floats, and their sum as well.
  EXPECT_EQ(s.exp_attenuation, before.exp_attenuation);
  EXPECT_EQ(s.exp_attenuation_sum, before.exp_attenuation_sum);
  EXPECT_EQ(s.shell_exponent, 1);
}

TEST_F(PropertySteps, VolumeFractionAloneFindsWhatFreshReadsFind) {
  AnalysisState& s = host.state();
  const AnalysisState before = s;
  engine.psd_vfr();
  // Both texts are saved before the second search, which works on the same state and has to start
  // from the same copy.
  const QString fraction = host.panel().text("txtVFRsearch"), error = host.panel().text("lblLogErr");
  // The same search with the record read afresh for every fraction.
  s = before;
  SearchHooks io;
  io.dmin_box = 0.001f;
  io.dmax_box = 1000;
  QString freshFraction, freshError;
  // Values are formatted with the format the search hands over, so the comparison below is between
  // texts as a user would see them.
  io.show = [&](ResultBox b, double value, const char* format) {
    if (QString(b.name) == "txtVFRsearch") freshFraction = rt::Format(value, format);
    if (QString(b.name) == "lblLogErr") freshError = rt::Format(value, format);
  };
  int reads = 0;
  Theory th = engine.theory();
  // The state is passed twice, as the sample and as the holder of the fit variables. The reader
  // goes back to the record at each call, 600 times for the trials and once to restore the sample.
  PsdVfr(th, s, s, io, [&] {
    ++reads;
    engine.read_experiment_spectrum();
  });
  EXPECT_EQ(reads, 601);
  EXPECT_EQ(freshFraction, fraction);
  EXPECT_EQ(freshError, error);
  EXPECT_EQ(s.exp_attenuation, before.exp_attenuation);
}

TEST_F(PropertySteps, VolumeFractionFromTheSoundSpeedShowsItWithTwoDecimals) {
  AnalysisState& s = host.state();
  const AnalysisState before = s;
  s.volume_fraction = 0.12f;
  VolumeFractionUpdate(s, {});
  // From cm/s in the state to the m/s in which the measured speed is given. The state is then put
  // back, so the fraction 0.12 has to be found from the speed alone.
  const float speedMs = 0.01f * s.mixture_sound_speed;
  s = before;
  s.sspeed_measured_corrected = speedMs;
  engine.psd_vfr_sspeed();
  EXPECT_FLOAT_EQ(s.volume_fraction, 0.12f);
  EXPECT_EQ(host.panel().text("txtVFRsearch"), "0.12");
  // Just the leading "0." is checked, meaning an error below 1 whatever its decimals.
  EXPECT_EQ(host.panel().text("lblLogErr").left(2), "0.");
  expectDone("txtVFRsearch");
}

TEST_F(PropertySteps, ThermalExpansionAndMicroviscosityShowTheirResults) {
  AnalysisState& s = host.state();
  engine.psd_thexp();
  EXPECT_EQ(host.panel().text("lblThExp"), rt::Format(s.particle_thermal_expansion, "0.000"));
  EXPECT_GT(s.particle_thermal_expansion, 0);
  expectDone("lblThExp");
  EXPECT_EQ(host.panel().ctl("deconvolution").width, kSearchWindowWidth);

  // Runs on the state the expansion search left behind, so it already uses the fitted expansion.
  engine.psd_microviscosity();
  EXPECT_FLOAT_EQ(s.microviscosity, 100 * s.medium_kinematic_viscosity * s.medium_density);
  EXPECT_EQ(host.panel().text("txtVirial", 3), rt::Format(s.microviscosity, "0.00"));
  EXPECT_FLOAT_EQ(s.medium_viscosity, s.medium_kinematic_viscosity * s.medium_density);
  expectDone("txtVirial", 3);
}

TEST_F(PropertySteps, TheDispatcherRunsEachSearchOnTheGivenDistribution) {
  // A row names the box that asks for a search and the box where its result appears, each with its
  // index; -1 goes with a control that has no index.
  struct {
    const char* box;
    int index;
    const char* result;
    int resultIndex;
  } cases[] = {
      {"chkThExp", -1, "lblThExp", -1},
      {"chkVirial", 1, "txtVirial", 0},
      {"chkVirial", 2, "txtVirial", 3},
      {"chkVFRsearch", 1, "txtVFRsearch", -1},
  };
  const AnalysisState start = host.state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    host.state() = start;
    analysis::AnalysisPanel& p = host.panel();
    // The ticks live in the panel and survive the restored state, so the boxes of the other rows
    // are cleared before this row's own is set.
    for (const auto& other : cases) p.setTicked(other.box, false, other.index);
    p.setTicked(c.box, true, c.index);
    p.setText("txtLogSize", "0.5");
    p.setText("txtLogDev", "0.15");
    // This text cannot match the number pattern below, so a search that was not run is noticed.
    p.setText(c.result, "unset", c.resultIndex);
    p.ctl("deconvolution").width = 0;
    engine.psd_search();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+$").match(p.text(c.result, c.resultIndex)).hasMatch())
        << p.text(c.result, c.resultIndex).toStdString();
    expectDone(c.result, c.resultIndex);
    EXPECT_EQ(p.ctl("deconvolution").width, kSearchWindowWidth);
    // 0.5 is exact in float and in the box, so the given median can be compared without a
    // tolerance.
    EXPECT_EQ(host.state().lognormal_median, 0.5f);  // the given distribution stands
  }
}

}  // namespace
