// The record's size: the monodisperse scan, the unimodal search and the dispatcher that
// chooses the searches and hands their results to the window's output steps.
#include <QDir>
#include <memory>

#include "analysis/engine/AnalysisEngine.h"
#include "analysis/size/BimodalAhead.h"
#include "analysis/size/FitError.h"
#include "analysis/size/MonodisperseScan.h"
#include "analysis/size/RunAbort.h"
#include "analysis/size/SearchAhead.h"
#include "analysis/size/SizeSearch.h"
#include "analysis/size/UnimodalSearch.h"
#include "core/CoreState.h"
#include "platform/NumberForms.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

// A condition that throws inside EngineStep leaves holds at true, so the guarded branch is taken.
// In psd_search an unreadable chkPrediction therefore leads into the prediction branch and its
// early return.
bool Test(const std::function<bool()>& condition) {
  bool holds = true;
  EngineStep([&] { holds = condition(); });
  return holds;
}

constexpr uint32_t kWhite = 0xFFFFFF;
// Colours are stored blue, green, red from the high byte down, so 0x80FFFF is full red and green
// with half blue, which is yellow.
constexpr uint32_t kLightYellow = 0x80FFFF;
// The high bit marks a Windows system colour; the low byte is its index, 5 for the window
// background.
constexpr uint32_t kWindowBackground = 0x80000005;
const char* const kBimodalResults[] = {"txtMode1Size", "txtMode2Size", "txtMode1Dev", "txtMode2Dev", "txtMode2Fr",
                                       "lblBiErr"};

// The lognormal result the state holds now: what a search starts from and a start gives.
UnimodalResult LognormalNow(const AnalysisState& s) {
  // The values are matched by position, so their order has to follow the declaration of
  // UnimodalResult.
  return {s.lognormal_median, s.lognormal_st_dev, s.lognormal_fit_error, s.reported_shell};
}

}  // namespace

// Copies the scan's inputs out of the state and its results back in. mono_size later places the
// starts of the general search in psd_search, so the scan has to come before it.
void AnalysisEngine::calculation_monodisperse() {
  MonoScanInput in;
  in.size_min = s_.size_min;
  in.size_max = s_.size_max;
  in.fractal_particles = s_.fractal_particles;
  Step([&] { in.path = QDir(gDataFolder).filePath(QStringLiteral("amono.dat")); });
  in.yield = [&] { Step([&] { host_.DoEvents(); }); };
  Theory th = theory();
  const MonoScanResult r = CalculationMonodisperse(th, s_, s_, in);
  s_.mono_dmin = r.mono_dmin;
  s_.mono_dmax = r.mono_dmax;
  s_.mono_grid_count = r.mono_grid_count;
  s_.mono_best_index = r.mono_best_index;
  s_.mono_size = r.mono_size;
  s_.mono_fit_error = r.mono_fit_error;
}

// A limit box that fails to read leaves its limit at 0, and the fit error is still computed with
// it.
void AnalysisEngine::fit_error_lognormal() {
  float dmin = 0, dmax = 0;
  Step([&] { dmin = rt::CSng(p_.value("txtDmin")); });
  Step([&] { dmax = rt::CSng(p_.value("txtDmax")); });
  Theory th = theory();
  FitErrorLognormal(th, s_, s_, dmin, dmax);
}

void AnalysisEngine::fit_error_bimodal() {
  // Stays empty unless prediction is ticked and mixture_kind is 1, so an empty value tells
  // FitErrorBimodal that no separate deviation was given for the second mode.
  std::optional<float> mode2Dev;
  Step([&] {
    if (p_.ticked("chkPrediction") && s_.mixture_kind == 1) mode2Dev = rt::CSng(p_.value("txtMode2Dev"));
  });
  Theory th = theory();
  FitErrorBimodal(th, s_, s_, mode2Dev, [&](Theory&) { Step([&] { attenuation_bimodal_mixture(); }); });
}

// Both psd_log_search and searchAhead take their limits from here, so a start computed ahead works
// with the same boxes as one computed in turn.
UnimodalInput AnalysisEngine::log_search_input() {
  UnimodalInput in;
  Step([&] { in.dmin_box = rt::CSng(p_.value("txtDmin")); });
  Step([&] { in.dmax_box = rt::CSng(p_.value("txtDmax")); });
  // The operator releases the limits by turning the label red; read once, at the start.
  Step([&] { in.restricted = p_.ctl("Label39", 1).foreColor == kWindowText; });
  return in;
}

// Runs one start from the trial median and deviation that the caller has put in s_.psd. With ahead
// the result is fetched from it, without ahead it is computed here; either way it ends in the
// lognormal fields of the state.
void AnalysisEngine::psd_log_search(SearchAhead* ahead) {
  UnimodalInput in = log_search_input();
  in.yield = [&] { Step([&] { host_.DoEvents(); }); };
  in.mark = [&](bool searching) {
    Step([&] {
      for (const char* box : {"txtLogSize", "txtLogDev"}) {
        PanelControl& c = p_.ctl(box);
        c.foreColor = searching ? kWhite : kBlue;
        c.backColor = searching ? kBlue : kWindowBackground;
      }
      PanelControl& e = p_.ctl("lblLogErr");
      e.foreColor = searching ? kLightGrey : kBlue;
      e.backColor = searching ? kBlue : kWindowBackground;
    });
  };
  // The error is a fraction and is shown in percent: 0.034 appears as 3.4.
  in.show = [&](float median, float dev, float error) {
    Step([&] { p_.setText("txtLogSize", rt::Format(median, "0.0000")); });
    Step([&] { p_.setText("txtLogDev", rt::Format(dev, "0.000")); });
    Step([&] { p_.setText("lblLogErr", rt::Format(100 * double(error), "0.0")); });
  };
  // Taken before the call, because the search is handed s_ itself.
  const UnimodalResult previous = LognormalNow(s_);
  Theory th = theory();
  const UnimodalResult r =
      ahead ? ahead->nextStart(th, s_, s_, in, previous) : PsdLogSearch(th, s_, s_, in, previous);
  s_.lognormal_median = r.lognormal_median;
  s_.lognormal_st_dev = r.lognormal_st_dev;
  s_.lognormal_fit_error = r.lognormal_fit_error;
  s_.reported_shell = r.reported_shell;
}

// Prepares the general search's starts, and the bimodal stages when nothing can change their
// input. The trials come from the same mono_size and silica that psd_search gives
// BestOfThreeStarts, which keeps the nextStart calls in step with them. The returned object owns
// the bimodal part.
std::unique_ptr<SearchAhead> AnalysisEngine::searchAhead(const SearchOptions& o, bool silica) {
  const PsdModel& m = s_.psd;
  // A follow-up search or a simulated spectrum changes what the bimodal stages start from,
  // so none is computed then.
  std::unique_ptr<BimodalAhead> bimodal;
  // Test gives true when the box cannot be read, so after the negation a failed read also means
  // that no bimodal stage is computed ahead.
  if (FollowUpSearch(o, s_.MaterialRank, s_.thexp_fitted_flag) == FollowUp::None && !o.prediction &&
      !Test([&] { return p_.ticked("chkBimodalSimulation"); })) {
    // With a fixed first mode, psd_search reloads bimodal_size1 from its box just before the
    // bimodal stages. Reading the box here gives the stages computed ahead that same entry value.
    float entryP1 = m.bimodal_size1;
    if (s_.Mode1SizeFixed == 1) {
      entryP1 = 0;  // what a box that fails to read gives
      Step([&] { entryP1 = rt::CSng(p_.value("txtMode1Size")); });
    }
    bimodal = std::make_unique<BimodalAhead>(theory(), s_, s_, bimodal_input(), entryP1);
  }
  return std::make_unique<SearchAhead>(theory(), s_, s_, log_search_input(), LognormalNow(s_),
                                       StartTrials(s_.mono_size, silica), std::move(bimodal));
}

// Chooses one unimodal path from the options and the material, then runs the bimodal stages unless
// that path rules them out. Each exit writes the report, and all but the one for too few
// frequencies run the output steps first.
void AnalysisEngine::psd_search() {
  PsdModel& m = s_.psd;
  const auto outputSteps = [&] {
    Step([&] { host_.write_components_files(); });
    Step([&] { choose_best_psd(); });
    Step([&] { host_.draw_psd_graph(); });
    if (Test([&] { return p_.ticked("mnulognormalonly") || p_.ticked("mnubimodalonly"); })) {
      Step([&] { p_.setVisible("frmUserDefinedOutput", true); });
      Step([&] { host_.calculation_cumulatives(); });
    } else {
      Step([&] { p_.setVisible("frmUserDefinedOutput", false); });
    }
  };

  // With 0 or 1 frequencies there is nothing to fit, so only the report is written.
  if (Test([&] { return s_.freq_count < 2; })) {
    Step([&] { host_.write_report(); });
    return;
  }
  if (Test([&] { return s_.fractal_particles == 1; })) {
    outputSteps();
    Step([&] { host_.write_report(); });
    return;
  }

  bool silica = false;
  Step([&] { silica = SilicaCase(p_.text("lblDispersedPhase"), s_.weight_fraction); });
  // Has to precede the searches, since log_search_input reads the lower limit back from this box.
  if (silica) Step([&] { p_.setText("txtDmin", "0.01"); });
  Step([&] { p_.setVisible("frmlognormal", true); });
  Step([&] { p_.setVisible("frmbimodal", true); });
  Step([&] { p_.ctl("frmlognormal").backColor = kLightYellow; });

  SearchOptions o;
  Step([&] { o.prediction = p_.ticked("chkPrediction"); });
  Step([&] { o.scatterAdjust = p_.ticked("chkScatterAdjust", 0) || p_.ticked("chkScatterAdjust", 1); });
  Step([&] { o.thExp = p_.ticked("chkThExp"); });
  Step([&] { o.thExpLog = p_.ticked("chkThExpLog"); });
  for (int i = 0; i < 3; ++i) {
    Step([&] { o.virial[i] = p_.ticked("chkVirial", i); });
    Step([&] { o.vfrSearch[i] = p_.ticked("chkVFRsearch", i); });
  }
  // Gives 0 when the box cannot be read, so a caller overwrites its variable even then.
  const auto box = [&](const char* name) {
    float v = 0;
    Step([&] { v = rt::CSng(p_.value(name)); });
    return v;
  };
  const auto widen = [&] { Step([&] { p_.ctl("deconvolution").width = 12700; }); };

  // The general search's starts and bimodal stages computed on the cores; each then takes
  // its turn as in order.
  std::unique_ptr<SearchAhead> ahead;
  bool bimodalSteps = true;
  switch (UnimodalRuleFor(o, s_.MaterialRank)) {
    // Nothing is searched: the typed median and deviation become both the result and the trial.
    // The chkPrediction test further down then ends the run before any bimodal search.
    case UnimodalRule::Prediction:
      s_.lognormal_median = box("txtLogSize");
      s_.lognormal_st_dev = box("txtLogDev");
      m.trial_median = s_.lognormal_median;
      m.trial_st_dev = s_.lognormal_st_dev;
      break;
    case UnimodalRule::Large:
      Step([&] { psd_large(); });
      break;
    case UnimodalRule::Scatter:
      widen();
      Step([&] { psd_log_scatter(); });
      break;
    case UnimodalRule::AroundGiven:
      // One read of the box sets both the result and the trial, so the two cannot differ when the
      // search begins.
      s_.lognormal_median = m.trial_median = box("txtLogSize");
      s_.lognormal_st_dev = m.trial_st_dev = box("txtLogDev");
      widen();
      switch (AroundGivenSearch(o)) {
        case AroundGiven::ThExp: Step([&] { psd_thexp(); }); break;
        case AroundGiven::Structure: Step([&] { psd_structure(); }); break;
        case AroundGiven::Microviscosity: Step([&] { psd_microviscosity(); }); break;
        case AroundGiven::Vfr: Step([&] { psd_vfr(); }); break;
        case AroundGiven::None: break;
      }
      // These searches skip the bimodal stages but still reach the output steps and the report.
      bimodalSteps = false;
      break;
    case UnimodalRule::General: {
      // Cleared before searchAhead, which is handed the state and must see the same value as the
      // starts run in turn.
      s_.hooke_coefficient = 0;
      ahead = searchAhead(o, silica);
      // Runs one start and reports the trial as it stands afterwards, read from the model and not
      // from the arguments, so a change made during the search is kept.
      const auto start = [&](float median, float dev) {
        m.trial_median = median;
        m.trial_st_dev = dev;
        Step([&] { psd_log_search(ahead.get()); });
        StartOutcome out;
        out.trial_median = m.trial_median;
        out.trial_st_dev = m.trial_st_dev;
        out.result = LognormalNow(s_);
        return out;
      };
      const StartOutcome best =
          BestOfThreeStarts(s_.mono_size, silica, start, [&] { Step([&] { host_.DoEvents(); }); });
      // After the last start the state holds that start's values, which need not be the best, so
      // the winner's trial and result are put back before anything else uses them.
      m.trial_median = best.trial_median;
      m.trial_st_dev = best.trial_st_dev;
      s_.lognormal_median = best.result.lognormal_median;
      s_.lognormal_st_dev = best.result.lognormal_st_dev;
      s_.lognormal_fit_error = best.result.lognormal_fit_error;
      // The boxes still show the last start's progress and are rewritten with the winner. With
      // mixture_kind 1 the error label reads 1000 whatever the fit error is; the state keeps the
      // real one.
      Step([&] { p_.setText("txtLogSize", rt::Format(s_.lognormal_median, "0.0000")); });
      Step([&] { p_.setText("txtLogDev", rt::Format(s_.lognormal_st_dev, "0.000")); });
      Step([&] {
        p_.setText("lblLogErr", s_.mixture_kind == 1 ? QStringLiteral("1000")
                                                      : rt::Format(100 * double(s_.lognormal_fit_error), "0.0"));
      });
      // searchAhead makes the same choice and leaves out the bimodal part when a follow-up is due.
      switch (FollowUpSearch(o, s_.MaterialRank, s_.thexp_fitted_flag)) {
        case FollowUp::LogThExp: Step([&] { psd_log_thexp(); }); break;
        case FollowUp::LogVfr: Step([&] { psd_log_vfr(); }); break;
        case FollowUp::LogStructure: Step([&] { psd_log_structure(); }); break;
        case FollowUp::None: break;
      }
      break;
    }
  }

  const auto normalLook = [&] {
    // Each control has its own step, so one that fails does not keep the others from being
    // restored.
    for (const char* name : kBimodalResults)
      Step([&] {
        PanelControl& c = p_.ctl(name);
        c.backColor = kWindowBackground;
        c.foreColor = kBlue;
      });
    Step([&] { host_.DoEvents(); });
  };
  if (bimodalSteps) {
    if (Test([&] { return p_.ticked("chkBimodalSimulation"); })) {
      m.bimodal_size1 = box("txtMode1Size");
      m.bimodal_size2 = box("txtMode2Size");
      m.bimodal_fraction2 = box("txtMode2Fr");
      m.bimodal_dev = box("txtMode1Dev");
      // Has to run before the copy below, which takes theory_attenuation as the new measured
      // spectrum. Entries 1 to 21 at most are replaced: with 25 frequencies, the last four are not
      // copied.
      Step([&] { fit_error_bimodal(); });
      // The fits below then see the simulated spectrum.
      for (int i = 1; i <= s_.freq_count && i <= 21; ++i) s_.exp_attenuation[size_t(i)] = s_.theory_attenuation[size_t(i)];
    }
    if (Test([&] { return p_.ticked("chkPrediction"); })) {
      m.bimodal_size1 = box("txtMode1Size");
      m.bimodal_size2 = box("txtMode2Size");
      m.bimodal_dev = box("txtMode1Dev");
      // For any other mixture_kind the fraction already in the model is kept and the box is
      // ignored.
      if (s_.mixture_kind == 0) m.bimodal_fraction2 = box("txtMode2Fr");
      outputSteps();
      Step([&] { host_.write_report(); });
      // Returning here needs no normalLook, because the result boxes are only highlighted below.
      return;
    }
    for (const char* name : kBimodalResults)
      Step([&] {
        PanelControl& c = p_.ctl(name);
        c.backColor = kBlue;
        c.foreColor = kLightGrey;
      });
    Step([&] { host_.DoEvents(); });
    if (s_.Mode1SizeFixed == 1) m.bimodal_size1 = box("txtMode1Size");
    // Borrowed from ahead, which lives until psd_search returns. It is null when the path was not
    // the general one or when no bimodal part was prepared.
    BimodalAhead* const bimodal = ahead ? ahead->bimodal() : nullptr;
    // The start is chosen first and the directions follow from it; both steps draw on the same
    // precomputed stages.
    Step([&] { psd_bi_select_start(bimodal); });
    Step([&] { psd_bi_directions(bimodal); });
  }
  normalLook();
  outputSteps();
  Step([&] { host_.write_report(); });
}

}  // namespace analysis
