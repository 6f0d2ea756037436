// The size search dispatcher: which searches run for the option boxes and the material's
// rank, the best of the three starts, and what the unimodal boxes show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "analysis/AnalysisFixture.h"
#include "analysis/engine/DispersionTheory.h"
#include "analysis/window/WaterPairTheory.h"
#include "analysis/size/FitError.h"
#include "analysis/size/OrderedTrials.h"
#include "analysis/size/SizeSearch.h"
#include "core/CoreState.h"
#include "main/DatabaseFiles.h"
#include <QDir>
#include <QFile>
#include "platform/NumberForms.h"

namespace {

using analysis::AnalysisState;

// The engine with its later searches recorded instead of run.
class Dispatching : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  using AnalysisEngine::psd_search;
  // Names of the stubs in the order they were called. Searches not overridden here, such as
  // psd_log_search, still run for real and leave no entry, so the tests recognise them by their
  // effect on the state.
  QStringList ran;

 protected:
  // Each stub below adds its name and leaves the state and panel alone, so the sizes found after a
  // run come from the code that was not replaced.
  void psd_large() override { ran << "psd_large"; }
  void psd_log_scatter() override { ran << "psd_log_scatter"; }
  void psd_thexp() override { ran << "psd_thexp"; }
  void psd_log_thexp() override { ran << "psd_log_thexp"; }
  void psd_structure() override { ran << "psd_structure"; }
  void psd_microviscosity() override { ran << "psd_microviscosity"; }
  void psd_log_structure() override { ran << "psd_log_structure"; }
  void psd_vfr() override { ran << "psd_vfr"; }
  void psd_log_vfr() override { ran << "psd_log_vfr"; }
  void psd_bi_select_start(BimodalAhead*) override { ran << "psd_bi_select_start"; }
  void psd_bi_directions(BimodalAhead*) override { ran << "psd_bi_directions"; }
  void choose_best_psd() override { ran << "choose_best_psd"; }
};

// The host is a member, and gtest builds a new fixture object for each test, so no state or box
// text passes from one test to the next. Within a test it does persist, which is why the loops
// below reset what they compare.
class SizeSearch : public AppTest {
 protected:
  // Alumina in water at 5 wt%, 18 points 1..100 MHz measured from 0.5 micron / 0.15.
  void SetUp() override {
    AppTest::SetUp();
    gDataFolder = dataFolder();  // the scan's "amono.dat" goes to the test's own folder
    // The state comes back as a copy, so it stays valid after the pair and its theory are gone. A
    // missing material gives none, and the assertion then ends the set-up before the test body
    // runs.
    const auto at = analysis_test::WaterPairState("Alumina", 0.05, 0.5, 0.15);
    ASSERT_TRUE(at);
    AnalysisState& s = host.state();
    s = *at;
    s.freq_count = 18;
    // Even steps in the logarithm, stored from index 1: k = 1 gives 10^0 = 1, k = 18 gives 10^2 =
    // 100, and neighbours differ by a factor of about 1.31.
    for (int k = 1; k <= 18; ++k) s.frequency[size_t(k)] = float(std::pow(10.0, 2.0 * (k - 1) / 17));
    Theory th{s, s.psd, s, s.frequency, {}};
    // Called for its side effect: it fills theory_attenuation from the trial median and deviation
    // that came with the copied state. The returned error is dropped, as the measured values are
    // not set yet. The state is also passed as the fit variables, so evaluations are counted in
    // it.
    FitErrorLognormal(th, s, s, 0.001f, 1000);
    // The fitting error is divided by this sum, so it has to be rebuilt from zero together with
    // the measured values.
    s.exp_attenuation_sum = 0;
    for (int k = 1; k <= 18; ++k) {
      s.exp_attenuation[size_t(k)] = s.theory_attenuation[size_t(k)];
      s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
    }
    // Set by hand to the median the spectrum was made from, since this set-up runs no scan.
    s.mono_size = 0.5f;
    // Clears what the evaluation above counted, so that a count above zero later means that a
    // search evaluated the theory.
    s.fit_evaluations = 0;
    host.panel().setText("txtDmin", "0.001");
    host.panel().setText("txtDmax", "1000");
  }
  analysis::NullAnalysisHost host;
};

// One engine run per row. For "medium rank with a scatter box" the row's own list is empty, so the
// expected calls are psd_bi_select_start, psd_bi_directions and choose_best_psd, and the general
// search is recognised by its evaluation count.
TEST_F(SizeSearch, OptionBoxesAndRankChooseTheSearches) {
  struct {
    const char* name;
    int rank;
    // Box name and the index within its control array.
    std::vector<std::pair<const char*, int>> ticked;
    QStringList ran;     // before the output steps
    bool general;        // the three starts ran
    bool bimodal;        // the bimodal search followed
  } cases[] = {
      {"porous with a scatter box", 7, {{"chkScatterAdjust", 0}}, {"psd_large"}, false, true},
      {"large", 2, {}, {"psd_large"}, false, true},
      {"rigid with a scatter box", 1, {{"chkScatterAdjust", 1}}, {"psd_log_scatter"}, false, true},
      {"medium rank with a scatter box", 4, {{"chkScatterAdjust", 0}}, {}, true, true},
      {"from the sound speed only", 1, {{"chkVFRsearch", 2}}, {}, false, false},
      {"structure around the given", 1, {{"chkVirial", 1}}, {"psd_structure"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.state().MaterialRank = int16_t(c.rank);
    // Marks the thermal expansion as fitted. The flag takes part in the choice of the follow-up
    // search, and the rank 4 row expects none with this value.
    host.state().thexp_fitted_flag = 1;
    // The host is shared by the rows, so without this reset the evaluations of the rank 4 row
    // would make the later rows look as if the general search had run.
    host.state().fit_evaluations = 0;
    analysis::AnalysisPanel fresh;
    // Replacing the whole panel drops the ticks and the changed width of the row before. It also
    // drops the size limits from the set-up, so they are written again.
    host.panel() = fresh;
    host.panel().setText("txtDmin", "0.001");
    host.panel().setText("txtDmax", "1000");
    // Chosen away from the 0.5 / 0.15 of the spectrum, so the result tells its source: 0.5 was
    // searched, 0.7 was taken from the boxes.
    host.panel().setText("txtLogSize", "0.7");
    host.panel().setText("txtLogDev", "0.2");
    // Read before the run, because a run that uses the given distribution widens this control to
    // 12700.
    const int width = host.panel().ctl("deconvolution").width;
    for (const auto& [box, index] : c.ticked) host.panel().setTicked(box, true, index);
    Dispatching engine(host);
    engine.psd_search();
    QStringList expected = c.ran;
    if (c.bimodal) expected << "psd_bi_select_start" << "psd_bi_directions";
    expected << "choose_best_psd";
    EXPECT_EQ(engine.ran, expected);
    // The general search is not a stub and the stubs evaluate nothing, so the count tells whether
    // it ran.
    EXPECT_EQ(host.state().fit_evaluations > 0, c.general);
    if (c.general) {
      EXPECT_NEAR(host.state().lognormal_median, 0.5, 0.005);
      EXPECT_EQ(host.panel().ctl("deconvolution").width, width);
    }
    if (!c.bimodal) {
      // The given distribution from the boxes.
      EXPECT_FLOAT_EQ(host.state().lognormal_median, 0.7f);
      EXPECT_FLOAT_EQ(host.state().lognormal_st_dev, 0.2f);
      EXPECT_EQ(host.panel().ctl("deconvolution").width, 12700);
    }
    EXPECT_TRUE(host.calls().contains("write_report"));
  }
}

TEST_F(SizeSearch, GeneralSearchShowsItsResultAndAnExtraPhaseShows1000) {
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    host.state().MaterialRank = 1;
    host.state().mixture_kind = int16_t(kind);
    Dispatching engine(host);
    engine.psd_search();
    const AnalysisState& s = host.state();
    EXPECT_NEAR(s.lognormal_median, 0.5, 0.005);
    EXPECT_NEAR(s.lognormal_st_dev, 0.15, 0.01);
    EXPECT_EQ(host.panel().text("txtLogSize"), rt::Format(s.lognormal_median, "0.0000"));
    EXPECT_EQ(host.panel().text("txtLogDev"), rt::Format(s.lognormal_st_dev, "0.000"));
    // The state keeps the error as a fraction and the label shows percent: 0.012 would read "1.2".
    // With mixture_kind 1 the label shows 1000 instead, while the median and deviation are still
    // the fitted ones.
    EXPECT_EQ(host.panel().text("lblLogErr"),
              kind == 1 ? QString("1000") : rt::Format(100 * double(s.lognormal_fit_error), "0.0"));
    // The boxes are back to their normal look.
    EXPECT_EQ(host.panel().ctl("txtLogSize").backColor, 0x80000005u);
    EXPECT_EQ(host.panel().ctl("txtLogSize").foreColor, analysis::kBlue);
    // Without a fitted thermal expansion a rigid particle has no follow-up.
    EXPECT_FALSE(engine.ran.contains("psd_log_vfr"));
  }
}

// The general search's starts on the cores: every turn of the event loop sees the boxes
// the one-core search showed at that turn, and the state, results and boxes at the end
// are its bits; an edit of the size box during the first start reaches the later ones.
TEST_F(SizeSearch, GeneralSearchOnTheCoresIsTheOneCoreSearch) {
  // TheoryThreads() hands out a reference to a shared setting, so the old value is kept to be put
  // back after the two runs.
  const int threads = TheoryThreads();
  // Both runs start from these copies; otherwise the second would begin with the first one's
  // results and box texts.
  const AnalysisState start = host.state();
  const analysis::AnalysisPanel panel = host.panel();
  // 0 means no edit: the turn count is compared after a turn has been added, so it is at least 1.
  // With 5 the size box changes during the fifth turn.
  for (const int editAt : {0, 5}) {
    SCOPED_TRACE(editAt);
    struct Seen {
      QStringList turns;
      QString boxes;
      std::unique_ptr<AnalysisState> state;
    };
    const auto search = [&](int cores) {
      Seen seen;
      TheoryThreads() = cores;
      host.state() = start;
      host.state().MaterialRank = 1;
      host.panel() = panel;
      host.onDoEvents = [&](analysis::AnalysisPanel& p) {
        QString turn;
        // Colours are recorded with the texts, so a box that is highlighted at a different turn
        // also counts as a difference.
        for (const char* box : {"txtLogSize", "txtLogDev", "lblLogErr"})
          turn += p.text(box) + QString::number(p.ctl(box).backColor) + " ";
        seen.turns << turn;
        // The edit comes after the turn is recorded, as a user's typing would arrive while events
        // are processed.
        if (seen.turns.size() == editAt) p.setText("txtDmin", "0.3");
      };
      Dispatching engine(host);
      engine.psd_search();
      // The callback holds references to locals of this lambda and must not stay in the host after
      // it returns.
      host.onDoEvents = nullptr;
      for (const char* box : {"txtLogSize", "txtLogDev", "lblLogErr", "txtDmin"}) seen.boxes += host.panel().text(box) + " ";
      // A copy is needed because the next run overwrites the host's state.
      seen.state = std::make_unique<AnalysisState>(host.state());
      return seen;
    };
    const Seen one = search(1), many = search(8);
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise pass
    // 8 threads on to later tests.
    TheoryThreads() = threads;
    // Keeps the comparison from passing on two empty lists, and makes sure that the fifth turn,
    // where the edit happens, was reached.
    ASSERT_GT(one.turns.size(), 20);
    EXPECT_TRUE(many.turns == one.turns);
    EXPECT_EQ(many.boxes, one.boxes);
    const AnalysisState &a = *one.state, &b = *many.state;
    EXPECT_EQ(std::memcmp(&a.psd, &b.psd, sizeof a.psd), 0);
    // The theory's variables member by member: the copies' padding is no part of them.
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    EXPECT_TRUE(same(a.freq_index, b.freq_index) && same(a.theory_attenuation, b.theory_attenuation) &&
                same(a.viscous_attenuation, b.viscous_attenuation) &&
                same(a.intrinsic_attenuation, b.intrinsic_attenuation) &&
                same(a.scattering_attenuation, b.scattering_attenuation) &&
                same(a.thermal_attenuation, b.thermal_attenuation) && same(a.theory_sound_speed, b.theory_sound_speed));
    EXPECT_TRUE(same(a.particle_layer_ratio, b.particle_layer_ratio) && same(a.shell_layer_ratio, b.shell_layer_ratio) &&
                same(a.shell_layer_gap, b.shell_layer_gap) && same(a.drag_re, b.drag_re) && same(a.drag_im, b.drag_im) &&
                same(a.class_drag_re, b.class_drag_re) && same(a.class_drag_im, b.class_drag_im));
    EXPECT_TRUE(same(a.shell_exponent, b.shell_exponent) && same(a.shell_coefficient, b.shell_coefficient) &&
                same(a.scattering_table, b.scattering_table));
    // Compared as bytes, so even a difference in the last bit of a float fails, where a tolerance
    // would hide it.
    EXPECT_EQ(std::memcmp(&a.lognormal_median, &b.lognormal_median, sizeof a.lognormal_median), 0);
    EXPECT_EQ(std::memcmp(&a.lognormal_st_dev, &b.lognormal_st_dev, sizeof a.lognormal_st_dev), 0);
    EXPECT_EQ(std::memcmp(&a.lognormal_fit_error, &b.lognormal_fit_error, sizeof a.lognormal_fit_error), 0);
    // Work spread over the cores has to be counted as the one-core search counts it; extra
    // evaluations would show here.
    EXPECT_EQ(a.fit_evaluations, b.fit_evaluations);
  }
}

// The window's label decides the restriction, read when the search starts.
TEST_F(SizeSearch, TheRedDeviationLabelReleasesTheLimits) {
  AnalysisState& s = host.state();
  // A fine, wide distribution replaces the set-up's spectrum. Its deviation lies above the upper
  // limit for such a small median, so the held and the released search must end differently.
  s.psd.trial_median = 0.05f;
  s.psd.trial_st_dev = 0.5f;
  Theory th{s, s.psd, s, s.frequency, {}};
  FitErrorLognormal(th, s, s, 0.001f, 1000);
  for (int k = 1; k <= 18; ++k) s.exp_attenuation[size_t(k)] = s.theory_attenuation[size_t(k)];
  s.exp_attenuation_sum = 0;
  for (int k = 1; k <= 18; ++k) s.exp_attenuation_sum += s.exp_attenuation[size_t(k)];
  float dev[2] = {0, 0}, median[2] = {0, 0};
  for (const int red : {0, 1}) {
    host.panel().ctl("Label39", 1).foreColor = red ? analysis::kRed : analysis::kWindowText;
    // The search moves the trial values, so both colours are given the same start again.
    // psd_log_search is called directly, without the three starts, and begins from these.
    s.psd.trial_median = 0.05f;
    s.psd.trial_st_dev = 0.1f;
    Dispatching engine(host);
    engine.psd_log_search();
    dev[red] = s.lognormal_st_dev;
    median[red] = s.lognormal_median;
  }
  // The limit depends on the median, so each deviation is held against the limit at the median
  // found with it. Red lifts this limit, but the deviation still stays below 0.6.
  EXPECT_LE(dev[0], UpperDeviationLimit(median[0]) + 0.001f);
  EXPECT_GT(dev[1], UpperDeviationLimit(median[1]));
  EXPECT_LT(dev[1], 0.6f);
  // While it searched the boxes showed white on blue; now blue on the window's background.
  EXPECT_EQ(host.panel().ctl("lblLogErr").backColor, 0x80000005u);
  // The red run came last, so the box shows its deviation.
  EXPECT_EQ(host.panel().text("txtLogDev"), rt::Format(dev[1], "0.000"));
}

TEST_F(SizeSearch, SilicaSetsTheLowerSizeBox) {
  host.panel().setText("lblDispersedPhase", "silica, Ludox");
  host.state().weight_fraction = 0.1f;
  host.panel().setTicked("chkPrediction", true);
  Dispatching engine(host);
  engine.psd_search();
  EXPECT_EQ(host.panel().text("txtDmin"), "0.01");
  // Just outside the weight fractions, or another spelling, leaves the box.
  for (const auto& [name, w] : {std::pair{"silica, Ludox", 0.095f}, std::pair{"Silica, Ludox", 0.1f}}) {
    // The run before may have left 0.01 in the box; it has to hold another value for "unchanged"
    // to mean anything. The same engine is used again, so the name and weight fraction must be
    // read anew at each search.
    host.panel().setText("txtDmin", "0.001");
    host.panel().setText("lblDispersedPhase", name);
    host.state().weight_fraction = w;
    engine.psd_search();
    EXPECT_EQ(host.panel().text("txtDmin"), "0.001") << name << " " << w;
  }
}

TEST(SizeSearchChoice, BestOfThreeStarts) {
  struct {
    const char* name;
    float errors[3];
    int winner;  // 0-based start
  } cases[] = {
      {"starts 2 and 3 worse", {0.1f, 0.2f, 0.3f}, 0},
      {"start 2 better", {0.2f, 0.1f, 0.3f}, 1},
      {"start 3 ties the best", {0.1f, 0.2f, 0.1f}, 2},
      {"start 2 ties start 1", {0.1f, 0.1f, 0.3f}, 0},
  };
  for (const bool silica : {false, true})
    for (const auto& c : cases) {
      std::vector<std::pair<float, float>> starts;
      int turns = 0;
      const auto search = [&](float P, float s) {
        StartOutcome o;
        o.trial_median = P;
        o.trial_st_dev = s;
        // The number of starts stored so far is the index of the current one, so this has to come
        // before emplace_back.
        o.result.lognormal_fit_error = c.errors[starts.size()];
        // The median carries the index of the start, which lets the check below see whose result
        // was returned.
        o.result.lognormal_median = float(starts.size());
        starts.emplace_back(P, s);
        return o;
      };
      const StartOutcome best = BestOfThreeStarts(0.7f, silica, search, [&] { ++turns; });
      EXPECT_EQ(int(best.result.lognormal_median), c.winner) << c.name;
      ASSERT_EQ(starts.size(), 3u);
      // The first start takes the one-size diameter passed in. The other two have fixed medians,
      // and silica changes just the third one's deviation, from 0.3 to 0.05.
      EXPECT_EQ(starts[0], std::make_pair(0.7f, 0.05f));
      EXPECT_EQ(starts[1], std::make_pair(3.0f, 0.1f));
      EXPECT_EQ(starts[2], std::make_pair(0.1f, silica ? 0.05f : 0.3f));
      // The callback runs once for the whole set of starts, not once per start.
      EXPECT_EQ(turns, 1);
    }
}

TEST(SizeSearchChoice, FollowUps) {
  SearchOptions vfr, structure, thexpLog;
  vfr.vfrSearch[0] = true;
  structure.virial[0] = true;
  thexpLog.thExpLog = true;
  // Ticked together with thExpLog to show which one takes precedence: at rank 1 and fitted,
  // vfrSearch alone gives LogVfr, but with thExpLog the answer is None.
  thexpLog.vfrSearch[0] = true;
  struct {
    SearchOptions o;
    int rank;
    int16_t fitted;
    FollowUp expected;
  } cases[] = {
      {vfr, 1, 0, FollowUp::None},        // not fitted: no vfr or structure
      {structure, 3, 0, FollowUp::LogThExp},
      {vfr, 6, 0, FollowUp::LogThExp},
      {vfr, 1, 1, FollowUp::LogVfr},
      {structure, 1, 1, FollowUp::LogStructure},
      {thexpLog, 1, 1, FollowUp::None},   // asked for, but rank 1 has none
      {thexpLog, 3, 1, FollowUp::LogThExp},
      {{}, 1, 1, FollowUp::None},
  };
  for (const auto& c : cases) EXPECT_EQ(FollowUpSearch(c.o, c.rank, c.fitted), c.expected) << c.rank << c.fitted;
}

// The whole run of a record of particles on the null host: the spectrum of 0.5 micron /
// 0.15 of alumina in water at 5 wt% comes back as that size.
class SizeSearchRecord : public AppTest {};

TEST_F(SizeSearchRecord, ARecordIsAnalysedBackToItsSize) {
  const auto pair = analysis_test::MakeWaterPair("Alumina", 0.05, 0.5, 0.15);
  ASSERT_TRUE(pair);
  // A reference into the pair, which must outlive it, as the theory refers to the rows the pair
  // holds.
  analysis::DispersionTheory& theory = *pair->theory;
  QVariantMap fields{{"Dispersed Phase", "Alumina"}, {"Medium", "water"}, {"Weight_Fraction", 0.05},
                     {"Temp", 25.0},          {"F_low", 1.0},      {"F_high", 100.0},
                     {"N_exp", 18.0},         {"V7", QVariant()},  {"min_size", 0.001},
                     {"max_size", 1000.0}};
  for (int i = 1; i <= 18; ++i) {
    // The record holds no frequencies, just the two ends and the count, so these points must be
    // the same logarithmic steps from F_low to F_high that the fields describe.
    const double f = std::exp(std::log(100.0) * (i - 1) / 17);
    const auto p = theory.at(f, 25);
    ASSERT_TRUE(p) << f;
    // The fields A1 to A18 hold attenuation per MHz, hence the division: 20 dB/cm at 10 MHz is
    // stored as 2.
    fields[QStringLiteral("A%1").arg(i)] = p->attenuationDbPerCm / f;
  }
  analysis::NullAnalysisHost host;
  // The host gets the same material rows that made the spectrum, so the analysis works with the
  // same properties and can return to the size given.
  for (const QSqlRecord* row : {&pair->medium, &pair->dispersed}) {
    QVariantMap r;
    for (int i = 0; i < row->count(); ++i) r.insert(row->fieldName(i), row->value(i));
    host.addMaterial(r);
  }
  host.setRecords({analysis_test::Record(fields)});
  Dispatching engine(host);
  engine.a_main_program();
  const AnalysisState& s = host.state();
  EXPECT_EQ(s.freq_count, 18);
  EXPECT_GT(s.mono_size, 0.1f);
  // The later searches are stubs, so these values come from the general search, and the record's
  // PSM field must carry the same median.
  EXPECT_NEAR(s.lognormal_median, 0.5, 0.005);
  EXPECT_NEAR(s.lognormal_st_dev, 0.15, 0.01);
  EXPECT_NEAR(host.recordField(0, "PSM").toDouble(), 0.5, 0.005);
  EXPECT_TRUE(QFile::exists(QDir(gDataFolder).filePath("amono.dat")));
}

}  // namespace
