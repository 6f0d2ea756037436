/*
 * Runs the analysis as a chain of small guarded statements, so one that fails is skipped and the
 * run goes on. a_main_program locks the navigation, has startSteps take the bounds from the
 * window, then calls recordSteps for the current record and, in a batch, for those after it.
 * recordSteps prepares the material values and hands on to passSteps, which reads the spectrum,
 * searches for the size and then for zeta. The procedures pass their results through the shared
 * state s_ and panel p_, so their order matters. RunAborted leaves the loop at once and still
 * reaches closingSteps.
 */
#include "analysis/engine/AnalysisEngine.h"

#include "analysis/engine/AnalysisType.h"
#include "analysis/size/RunAbort.h"
#include "core/CoreState.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

namespace analysis {

namespace {

// The result tells whether the statement went through; a_main_program uses it to end a batch when
// a move fails. RunAborted is not held back here, so it unwinds to a_main_program.
bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

// A test whose evaluation fails goes on with the first step it guards.
bool Test(const std::function<bool()>& condition) {
  // This value stands when the condition throws, so a guard of the form "if not Test, return" does
  // not return after a failed evaluation.
  bool holds = true;
  EngineStep([&] { holds = condition(); });
  return holds;
}

// The closing steps run whatever happens, an abort included.
void Closing(const std::function<void()>& statement) {
  try {
    EngineStep(statement);
  } catch (const RunAborted&) {
  }
}
bool ClosingTest(const std::function<bool()>& condition) {
  bool holds = true;
  Closing([&] { holds = condition(); });
  return holds;
}

const char* const kSizeResults[] = {"lblLogErr",  "txtLogSize", "txtLogDev",  "txtMode1Size", "txtMode2Size",
                                    "txtMode1Dev", "txtMode2Dev", "txtMode2Fr", "lblBiErr"};
const char* const kRunControls[] = {"Data1", "CommandPSD", "Frame8"};
// What could move the record or start another run while this one yields.
const char* const kNavigation[] = {"mnuView", "mnuRecalculate", "lstMeasDate", "lstSampleID",
                                   "lstRecordSelect", "lstFieldSelect", "cmbQuery"};

const QString kCompositionMessage = QStringLiteral(
    "Particle size can not be determined due to wrongfully specified sample composition on the Home page. "
    "Intrinsic attenuation exceeds experimental attenuation. This may be due to the incorrectly specified "
    "weight fraction, or incorrect intrinsic attenuation of the oil phase for emulsions");

}  // namespace

AnalysisEngine::AnalysisEngine(AnalysisHost& host) : host_(host), s_(host.state()), p_(host.panel()) {}

void AnalysisEngine::clear_psd_results() {
  for (const char* name : kSizeResults) Step([&] { p_.setForeColor(name, kLightGrey); });
}

void AnalysisEngine::lockNavigation(bool locked) {
  if (locked) {
    lockedControls_.clear();
    for (const char* name : kNavigation) {
      if (!p_.has(name)) continue;
      // The enabled state is kept with the name, so a control that was already disabled before the
      // run is still disabled after it.
      lockedControls_.emplace_back(name, p_.ctl(name).enabled);
      p_.setEnabled(name, false);
    }
  } else {
    for (const auto& [name, enabled] : lockedControls_) p_.setEnabled(name, enabled);
    lockedControls_.clear();
  }
}

void AnalysisEngine::a_main_program() {
  if (running_) return;
  // Set before anything that yields: DoEvents can deliver another press of CommandPSD, and this
  // flag makes the nested call return at once.
  running_ = true;
  lockNavigation(true);
  try {
    startSteps();
    for (;;) {
      if (recordSteps() == RecordEnd::Stop) break;
      for (const char* name : kRunControls) Step([&] { p_.setEnabled(name, true); });
      if (!Test([&] { return p_.ticked("run_recordset"); })) break;
      // Starts true, so a failed MoveNext or AtEnd counts as the end of the set: the batch goes
      // back to the first record and stops.
      bool atEnd = true;
      if (Step([&] { host_.MoveNext(); }) && Step([&] { atEnd = host_.AtEnd(); }) && !atEnd) {
        Step([&] { host_.DoEvents(); });
        continue;
      }
      Step([&] { host_.MoveFirst(); });
      break;
    }
  } catch (const RunAborted&) {
  }
  closingSteps();
  // Comes after closingSteps, which yields through DoEvents while printing; unlocking earlier
  // would let the operator change the record in the middle of it.
  lockNavigation(false);
  running_ = false;
}

void AnalysisEngine::startSteps() {
  Step([&] { host_.setMousePointer(11); });
  Step([&] { p_.setText("lblGeneralInfo", rt::FormatDate(clk::Now(), "General Date"), 5); });
  Step([&] { host_.setWindowNormal(); });
  for (const char* name : {"mnufile", "cmdOverlay", "chkPrediction", "run_recordset"})
    Step([&] { p_.setEnabled(name, false); });
  Step([&] { s_.mono_size = 0; });
  Step([&] { s_.freq_min_entry = rt::CSng(p_.value("txtFmin")); });
  Step([&] { s_.freq_max_entry = rt::CSng(p_.value("txtFmax")); });
  // The upper bound is settled first because the lower one is compared with it. With maximum 0 and
  // minimum 5, the maximum becomes 1000 and 5 stands; with maximum 2 and minimum 5, the minimum
  // becomes 0.001.
  if (Test([&] { return !(p_.value("txtDmax") > 0); })) Step([&] { p_.setText("txtDmax", "1000"); });
  if (Test([&] { return !(p_.value("txtDmax") > p_.value("txtDmin")) || !(p_.value("txtDmin") > 0); }))
    Step([&] { p_.setText("txtDmin", "0.001"); });
  Step([&] { host_.DoEvents(); });
  Step([&] { s_.size_max = rt::CSng(p_.value("txtDmax")); });
  Step([&] { s_.size_min = rt::CSng(p_.value("txtDmin")); });
}

AnalysisEngine::RecordEnd AnalysisEngine::recordSteps() {
  s_.clearSizeResults();
  // Every record of a batch gets the window and bounds of the record the run began on.
  Step([&] { p_.setText("txtFmin", rt::StrSng(s_.freq_min_entry)); });
  // Moving to a record refreshes these bound boxes from its fields, hence the rewriting. setText
  // marks a box only where the text differs, and the next move then stores the run's value in that
  // record.
  Step([&] { p_.setText("txtFmax", rt::StrSng(s_.freq_max_entry)); });
  Step([&] { p_.setText("txtDmax", rt::StrSng(s_.size_max)); });
  Step([&] { p_.setText("txtDmin", rt::StrSng(s_.size_min)); });
  Step([&] { host_.DoEvents(); });
  for (const char* name : kRunControls) Step([&] { p_.setEnabled(name, false); });

  const auto W = [&] { return p_.value("lblWeightFraction"); };
  if (Test([&] { return W() < 0.001; })) {
    Step([&] { s_.volume_fraction = 0; });
  } else {
    clear_psd_results();
    // A record whose materials cannot be read gets no size or zeta search; Next lets the batch go
    // on to the following one.
    if (!read_material_properties()) return RecordEnd::Next;
    // A positive value left by the record before would make passSteps return ahead of the
    // electroacoustic step.
    Step([&] { s_.record_v15_abs = 0; });
  }

  RecordEnd end = RecordEnd::Next;
  passSteps(end);
  return end;
}

void AnalysisEngine::passSteps(RecordEnd& end) {
  const auto W = [&] { return p_.value("lblWeightFraction"); };
  // A second pass at most: the first pass's electroacoustic inputs ask for it.
  for (int pass = 0; pass < 2; ++pass) {
    Step([&] { s_.attenuation_sum = 0; });
    // Only positive readings count: 0.5, -0.2 and 1.25 give 1.75. Each box has its own Step, so
    // one that fails to read leaves the others in the sum.
    for (int i = 0; i <= 15; ++i)
      Step([&] {
        const float a = rt::CSng(p_.value("attenuation", i));
        if (a > 0) s_.attenuation_sum = rt::CSng(double(s_.attenuation_sum) + a);
      });
    Step([&] {
      s_.analysis_type =
          AnalysisTypeOf(s_.attenuation_sum, W(), p_.value("lblCVI"), p_.value("txtConductivity"));
    });
    Step([&] { host_.setup_form(); });

    if (!Test([&] { return !(s_.attenuation_sum > 0); })) {
      Step([&] { read_experiment_spectrum(); });
      // Fewer than two points end the whole batch, not just this record, since Stop breaks the
      // loop in a_main_program.
      if (Test([&] { return s_.freq_count < 2; })) {
        end = RecordEnd::Stop;
        return;
      }
      Step([&] { host_.draw_attenuation_graph(); });
      // Below a weight fraction of 0.001 no size is searched; the spectrum serves the intrinsic
      // attenuation fit instead, and only while both electroacoustic frames are hidden. The end
      // stays Next, so a batch goes on.
      if (Test([&] { return W() < 0.001; })) {
        if (Test([&] { return !p_.visible("frmCVIexperiment") && !p_.visible("frmConductivity"); }))
          Step([&] { attenuation_intrinsic_fit(); });
        return;
      }
      if (Test([&] {
            return !(s_.medium_kinematic_viscosity > 0) || s_.medium_kinematic_viscosity > 10000 ||
                   !(s_.mixture_sound_speed > 0);
          })) {
        end = RecordEnd::Stop;
        return;
      }
      if (!compositionCheck()) {
        end = RecordEnd::Stop;
        return;
      }
      if (Test([&] { return !p_.ticked("chkTripleMixture"); })) {
        // A dimension strictly between 1 and 3 selects the fractal branch: 2.4 gives 1, while 3
        // gives 0 and leads to the monodisperse calculation.
        Step([&] { s_.fractal_particles = (1 < s_.fractal_dimension && s_.fractal_dimension < 3) ? 1 : 0; });
        if (Test([&] { return s_.fractal_particles == 1; })) {
          Step([&] {
            PanelControl& mono = p_.ctl("frmMono");
            const PanelControl& log = p_.ctl("frmlognormal");
            mono.top = log.top;
            mono.left = log.left;
          });
          Step([&] { psd_fractal(); });
        } else {
          Step([&] {
            // An earlier fractal record may have moved this frame onto the place of frmlognormal,
            // so its own position is set again.
            PanelControl& mono = p_.ctl("frmMono");
            mono.top = 15;
            mono.left = 12900;
          });
          Step([&] { calculation_monodisperse(); });
        }
        Step([&] { psd_search(); });
        Step([&] { host_.draw_attenuation_graph(); });
        Step([&] { p_.setVisible("grpPSD", true); });
      } else {
        Step([&] { calculation_monodisperse(); });
        Step([&] { psd_triple_mixture(); });
        Step([&] { host_.draw_attenuation_graph(); });
      }
    }

    // The electroacoustic step.
    if (Test([&] { return W() < 0.001 || s_.record_v15_abs > 0; })) return;
    Step([&] { read_cvi_experiment(); });
    if (Test([&] { return p_.value("txtConductivity") > 0 && s_.medium_permittivity > 0; }))
      Step([&] { zeta_calculation_conductivity(); });
    if (Test([&] { return s_.cvi_magnitude != 0; })) {
      if (Test([&] { return !(s_.attenuation_sum > 0); })) Step([&] { p_.ctl("deconvolution").width = 10900; });
      Step([&] { zeta_search(); });
      if (Test([&] { return s_.zeta_second_pass == 1; })) Step([&] { zeta_search(); });
    }

    // All three values must lie inside their open ranges for a second pass, for example 50, 1 and
    // 0.3; a record_v17_abs of 0.8 ends the record. In the second pass a record_v15_abs still
    // above 0 returns before the CVI data is read again.
    if (!Test([&] {
          return 0 < s_.record_v15_abs && s_.record_v15_abs < 200 && 0.01 < s_.record_v16_abs &&
                 s_.record_v16_abs < 100 && 0.01 < s_.record_v17_abs && s_.record_v17_abs < 0.8;
        }))
      return;
  }
}

bool AnalysisEngine::compositionCheck() {
  const auto count = [&] { return std::min<int>(s_.freq_count, 21); };
  Step([&] { s_.intrinsic_excess = 0; });
  for (int i = 1; i <= count(); ++i) {
    if (!Test([&] { return s_.frequency[size_t(i)] > 20; })) continue;
    Step([&] { s_.freq_index = int16_t(i); });
    Step([&] { calculation_intrinsic_attenuation(); });
    // The signed differences are summed, so an excess at one frequency can be balanced at another:
    // 0.4 and -0.6 give -0.2, and the composition is accepted.
    Step([&] {
      s_.intrinsic_excess = rt::CSng(double(s_.intrinsic_excess) + s_.intrinsic_attenuation[size_t(i)] -
                                     s_.exp_attenuation[size_t(i)]);
    });
  }
  if (!Test([&] { return s_.intrinsic_excess > 0; })) return true;
  Step([&] { prompts::MsgBox(kCompositionMessage, prompts::OKOnly); });
  Step([&] {
    ChartSet measured, intrinsic;
    for (int i = 1; i <= count(); ++i) {
      const double f = s_.frequency[size_t(i)];
      measured.x.push_back(f);
      measured.y.push_back(s_.exp_attenuation[size_t(i)]);
      intrinsic.x.push_back(f);
      // At 20 MHz and below the loop above calculates nothing, so 0 is plotted instead of whatever
      // the array holds.
      intrinsic.y.push_back(f > 20 ? s_.intrinsic_attenuation[size_t(i)] : 0.0);
    }
    host_.setChartData("grpAttenuation", {measured, intrinsic});
  });
  Step([&] {
    ChartSet empty;
    for (int i = 1; i <= count(); ++i) {
      empty.x.push_back(s_.frequency[size_t(i)]);
      empty.y.push_back(0);
    }
    host_.setChartData("grpPSD", {empty});
  });
  return false;
}

void AnalysisEngine::closingSteps() {
  for (const char* name : kRunControls) Closing([&] { p_.setEnabled(name, true); });
  for (const char* name : kSizeResults) Closing([&] { p_.setForeColor(name, kBlue); });
  for (const char* name : {"mnufile", "mnuFSaveAttPSD", "mnuSaveAs", "mnuFOpenLastAttFile", "mnuFOpenLastPSDfile"})
    Closing([&] { p_.setEnabled(name, true); });

  if (ClosingTest([&] { return p_.ticked("mnuAutoPrint"); })) {
    // An index of -1 names a single control; optOverlay is an array and needs both elements
    // listed. The same list serves hiding and showing, so the two loops stay matched.
    const std::pair<const char*, int> hidden[] = {{"mnufile", -1},    {"mnuView", -1},    {"mnuRecalculate", -1},
                                                  {"CommandPSD", -1}, {"chkPrediction", -1}, {"cmdOverlay", -1},
                                                  {"optOverlay", 0},  {"optOverlay", 1}};
    for (const auto& [name, index] : hidden) Closing([&] { p_.setVisible(name, false, index); });
    // The event loop has to turn here so that the window is shown without these controls before
    // PrintForm takes it.
    Closing([&] { host_.DoEvents(); });
    Closing([&] { host_.WriteExcelFiles(); });
    Closing([&] { host_.PrintForm(); });
    for (const auto& [name, index] : hidden) Closing([&] { p_.setVisible(name, true, index); });
    Closing([&] { host_.DoEvents(); });
  }

  for (const char* name : {"cmdOverlay", "chkPrediction", "run_recordset"}) Closing([&] { p_.setEnabled(name, true); });
  Closing([&] { p_.setText("lblFileName", " "); });
  if (ClosingTest([&] { return p_.ticked("mnuReport"); })) Closing([&] { host_.setup_Report(); });

  Closing([&] { host_.setMousePointer(0); });
  if (gDataViewOpen) {
    Closing([&] { host_.SleepMs(1000); });
    Closing([&] { host_.DataViewSearch(); });
  }
}

}  // namespace analysis
