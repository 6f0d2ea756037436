/*
 * Connects the result calculations to a host: it reads their inputs from record and panel, runs
 * them on the host's state and puts the answers back into the boxes. Each read and each write is a
 * Step of its own, so one control that fails costs only its own value. The engine overrides merely
 * forward.
 */
#include "analysis/results/ResultSteps.h"

#include "analysis/size/RunAbort.h"

namespace analysis {

namespace {

bool Step(const std::function<void()>& statement) { return EngineStep(statement); }

}  // namespace

// The engine's monodisperse search and fitting errors belong to the size searches; until
// they are there these lay the distribution on the 21-class grid and leave the theory as
// the last evaluation left it.
void EngineRoutines::calculation_monodisperse() { engine_.monodisperse_scan(); }

// No Step here: what the engine throws goes on to the caller.
void EngineRoutines::fit_error_lognormal() { engine_.fit_error_lognormal(); }

void EngineRoutines::fit_error_bimodal() { engine_.fit_error_bimodal(); }

ComponentInputs ComponentInputsOf(AnalysisHost& host) {
  ComponentInputs in;
  // An input whose read fails keeps the default ComponentInputs gives it.
  Step([&] { in.v7 = host.field("V7"); });
  Step([&] { in.measured_sound_speed = host.panel().text("lblSSpeedExp"); });
  Step([&] { in.triple_mixture = host.panel().ticked("chkTripleMixture"); });
  return in;
}

void WriteComponentsFiles(AnalysisHost& host, SizeRoutines& routines) {
  write_components_files(host.state(), routines, ComponentInputsOf(host));
}

CumulativeInputs CumulativeInputsOf(const AnalysisPanel& p) {
  CumulativeInputs in;
  Step([&] { in.unimodal = p.ticked("mnulognormalonly"); });
  Step([&] { in.bimodal = p.ticked("mnubimodalonly"); });
  Step([&] { in.bySize = p.ticked("optSize", 0); });
  Step([&] { in.byPercent = p.ticked("optSize", 1); });
  for (int k = 0; k < 9; ++k) {
    Step([&] { in.userSize[size_t(k)] = p.text("txtUserSize", k); });
    Step([&] { in.userCum[size_t(k)] = p.text("txtUserCum", k); });
  }
  return in;
}

void ShowCumulatives(AnalysisPanel& p, const CumulativeOutputs& out) {
  // The outputs are optional: one that is not set leaves its box as it stands, which keeps what
  // the user typed there.
  if (out.decades)
    for (int j = 0; j < 5; ++j) Step([&] { p.setText("txtCumDecades", (*out.decades)[size_t(j)], j); });
  if (out.mean) Step([&] { p.setText("lblMean", *out.mean); });
  for (int k = 0; k < 9; ++k) {
    const size_t i = size_t(k);
    if (out.userSize[i]) Step([&] { p.setText("txtUserSize", *out.userSize[i], k); });
    if (out.userCum[i]) Step([&] { p.setText("txtUserCum", *out.userCum[i], k); });
    if (out.userSizeColour[i]) Step([&] { p.setForeColor("txtUserSize", *out.userSizeColour[i], k); });
    if (out.userCumColour[i]) Step([&] { p.setForeColor("txtUserCum", *out.userCumColour[i], k); });
  }
}

void CalculationCumulatives(AnalysisHost& host) {
  // The user boxes are both input and output, so all of them are read before the calculation and
  // none is written until it has finished.
  ShowCumulatives(host.panel(), calculation_cumulatives(host.state(), CumulativeInputsOf(host.panel())));
}

}  // namespace analysis
