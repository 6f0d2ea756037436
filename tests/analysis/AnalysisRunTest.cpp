/*
 * Runs the whole analysis on a host without windows and checks its order of work: repair of size
 * bounds, batches, second passes, locking, abort and skipped records. The host logs calls by name,
 * and its onDoEvents hook runs whenever the analysis yields, which lets a test read the panel or
 * interfere in mid-run. ElectricEngine replaces the electroacoustic input and the zeta search so
 * that a run can be steered from record fields alone.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisFixture.h"
#include "analysis/size/RunAbort.h"
#include "core/CoreState.h"

namespace {

using analysis_test::Record;

// The electroacoustic inputs as the record gives them; the search itself may abort.
class ElectricEngine : public analysis::AnalysisEngine {
 public:
  using AnalysisEngine::AnalysisEngine;
  // Makes the search ask the operator; the answer queued by the test decides what follows.
  bool abortInSearch = false;
  int searches = 0;

 protected:
  // Takes the current from C1 and the magnitudes of V15 to V17 straight from the record. Signs are
  // dropped, which is why the -30 row below behaves like the 30 row.
  void read_cvi_experiment() override {
    const auto abs = [&](const char* name) { return std::fabs(host_.field(name).toFloat()); };
    s_.cvi_magnitude = host_.field("C1").toFloat();
    s_.record_v15_abs = abs("V15");
    s_.record_v16_abs = abs("V16");
    s_.record_v17_abs = abs("V17");
  }
  void zeta_search() override {
    // Counted before the question, so an aborted search is included.
    ++searches;
    if (abortInSearch) AskAbortRetryIgnore("CVI kernel", "zeta");
  }
};

class AnalysisRun : public analysis_test::EngineTest {
 protected:
  // The host logs setup_form once for each pass that gets that far; a record skipped for its
  // material does not.
  int passes() const { return int(host.calls().count("setup_form")); }
};

// An upper bound of 0 becomes 1000. A lower bound of 0, or one above the upper bound as in 20 and
// 10, becomes 0.001. A sound pair is left alone.
TEST_F(AnalysisRun, SizeBoundsAreRepairedBeforeUse) {
  struct {
    double lower, upper;
    QString lowerText, upperText;
  } cases[] = {
      {5, 0, "5", "1000"},
      {20, 10, "0.001", "10"},
      {0, 50, "0.001", "50"},
      {0.02, 50, "0.02", "50"},
  };
  for (const auto& c : cases) {
    analysis::NullAnalysisHost fresh;
    fresh.setRecords({Record({{"Weight_Fraction", 0.0}, {"min_size", c.lower}, {"max_size", c.upper}})});
    QString lower, upper;
    fresh.onDoEvents = [&](analysis::AnalysisPanel& p) {
      // The hook runs at several yields; the first non-empty reading is kept.
      if (!lower.isEmpty()) return;
      lower = p.text("txtDmin");
      upper = p.text("txtDmax");
    };
    analysis::AnalysisEngine(fresh).a_main_program();
    EXPECT_EQ(lower, c.lowerText) << c.lower << " " << c.upper;
    EXPECT_EQ(upper, c.upperText) << c.lower << " " << c.upper;
  }
}

TEST_F(AnalysisRun, ABatchGivesEveryRecordTheFirstRecordsWindowAndBounds) {
  // The second record has different limits throughout, so every stored value checked below must
  // have come from the first.
  host.setRecords({Record({{"F_min", 5.0}, {"F_max", 40.0}, {"min_size", 0.02}, {"max_size", 50.0}}),
                   Record({{"F_min", 2.0}, {"F_max", 80.0}, {"min_size", 0.5}, {"max_size", 5.0}})});
  host.panel().setTicked("run_recordset", true);
  std::vector<QString> seen;
  host.onDoEvents = [&](analysis::AnalysisPanel& p) { seen.push_back(p.text("txtFmin") + "/" + p.text("txtDmax")); };
  analysis::AnalysisEngine(host).a_main_program();
  EXPECT_EQ(passes(), 2);
  EXPECT_EQ(host.position(), 0);
  const struct {
    const char* field;
    double value;
  } stored[] = {{"F_min", 5}, {"F_max", 40}, {"min_size", 0.02}, {"max_size", 50}};
  for (const auto& f : stored) EXPECT_NEAR(host.recordField(1, f.field).toDouble(), f.value, 1e-6) << f.field;
  // The turn on arriving shows the second record's own values, the next one the first's.
  const auto arrived = std::find(seen.begin(), seen.end(), "2/5");
  // Both checks stop the test before the iterator after the match is read, which might otherwise
  // be the end.
  ASSERT_NE(arrived, seen.end());
  ASSERT_NE(arrived + 1, seen.end());
  // The leading spaces belong to the expected text.
  EXPECT_EQ(*(arrived + 1), " 5/ 50");
}

TEST_F(AnalysisRun, TheGivenElectroacousticValuesAskForASecondPass) {
  struct {
    double v15, v16, v17;
    int passes;
  } cases[] = {
      {30, 0.5, 0.2, 2},
      {-30, -0.5, -0.2, 2},
      {30, 0.5, 0.8, 1},
      {0, 0.5, 0.2, 1},
  };
  for (const auto& c : cases) {
    analysis::NullAnalysisHost fresh;
    // The fixture filled its own host, so each fresh one needs the materials again.
    fresh.addMaterial(analysis_test::Material("water", 4, 1497, 1.0));
    fresh.addMaterial(analysis_test::Material("silica", 1, 5000, 2.2));
    fresh.setRecords({Record({{"C1", 1.0}, {"V15", c.v15}, {"V16", c.v16}, {"V17", c.v17}})});
    ElectricEngine engine(fresh);
    engine.a_main_program();
    EXPECT_EQ(int(fresh.calls().count("setup_form")), c.passes) << c.v15 << " " << c.v16 << " " << c.v17;
    EXPECT_EQ(engine.searches, 1);
    // Weight fraction and current without attenuation select type 4.
    EXPECT_EQ(fresh.state().analysis_type, 4);
    EXPECT_EQ(fresh.panel().ctl("deconvolution").width, 10900);
  }
}

// A View menu item or the record list used while the run yields would run the analysis again
// and land its results in another record.
TEST_F(AnalysisRun, ASecondRunIsRefusedAndNavigationLockedWhileOneWorks) {
  host.setRecords({Record()});
  analysis::AnalysisEngine engine(host);
  bool viewEnabled = true, listEnabled = true;
  host.onDoEvents = [&](analysis::AnalysisPanel& p) {
    // Each flag turns false once its control is seen disabled and stays so. It would remain true
    // if the hook never ran.
    viewEnabled = viewEnabled && p.ctl("mnuView").enabled;
    listEnabled = listEnabled && p.ctl("lstMeasDate").enabled;
    // Starts a run from inside the running one. It has to return at once, or each yield would nest
    // another run and the pass count would exceed 1.
    engine.a_main_program();
  };
  engine.a_main_program();
  EXPECT_EQ(passes(), 1);
  EXPECT_FALSE(viewEnabled);
  EXPECT_FALSE(listEnabled);
  EXPECT_TRUE(host.panel().ctl("mnuView").enabled);
  EXPECT_TRUE(host.panel().ctl("lstMeasDate").enabled);
  EXPECT_FALSE(engine.running());
}

TEST_F(AnalysisRun, AbortEndsTheRunThroughItsClosingSteps) {
  host.setRecords({Record({{"C1", 1.0}}), Record({{"C1", 1.0}})});
  host.panel().setTicked("run_recordset", true);
  // One answer is enough for two records, because the abort ends the batch as well as the current
  // search.
  op->answer(prompts::Abort);
  ElectricEngine engine(host);
  engine.abortInSearch = true;
  engine.a_main_program();
  EXPECT_EQ(engine.searches, 1);  // the batch went no further
  EXPECT_EQ(op->asked().size(), 1u);
  for (const char* name : {"Data1", "CommandPSD", "Frame8", "mnufile", "cmdOverlay", "chkPrediction", "run_recordset"})
    EXPECT_TRUE(host.panel().ctl(name).enabled) << name;
  EXPECT_EQ(host.panel().ctl("txtLogSize").foreColor, analysis::kBlue);
  // Restoring the pointer is the last call of the closing steps, so its place at the end of the
  // log shows they were completed.
  EXPECT_EQ(host.calls().last(), "MousePointer 0");
  EXPECT_FALSE(engine.running());
}

TEST_F(AnalysisRun, AMissingMaterialSkipsItsRecordAndTheBatchGoesOn) {
  host.setRecords({Record({{"Dispersed Phase", "unobtainium"}, {"C1", 1.0}}), Record({{"C1", 1.0}})});
  host.panel().setTicked("run_recordset", true);
  ElectricEngine engine(host);
  engine.a_main_program();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_TRUE(op->asked()[0].text.contains("unobtainium"));
  EXPECT_EQ(passes(), 1);  // the second record only
  EXPECT_EQ(engine.searches, 1);
  // Silica's 5000 is held multiplied by 100, so this value comes from the second record and not
  // from the one that was skipped.
  EXPECT_FLOAT_EQ(host.state().particle_sound_speed, 500000);
}

TEST_F(AnalysisRun, AnOpenDataViewIsSearchedAfterASecond) {
  for (bool open : {false, true}) {
    // A new host for each turn keeps the call log free of the turn before.
    analysis::NullAnalysisHost fresh;
    fresh.setRecords({Record({{"Weight_Fraction", 0.0}})});
    gDataViewOpen = open;
    analysis::AnalysisEngine(fresh).a_main_program();
    const QStringList& calls = fresh.calls();
    EXPECT_EQ(calls.contains("SleepMs 1000"), open);
    EXPECT_EQ(calls.contains("DataViewSearch"), open);
    if (open) EXPECT_LT(calls.indexOf("SleepMs 1000"), calls.indexOf("DataViewSearch"));
  }
  // The flag is global and would otherwise add the wait and the search to later runs.
  gDataViewOpen = false;
}

}  // namespace
