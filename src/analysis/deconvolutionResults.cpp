// The Analysis window's size results: the component tables and the cumulatives, computed
// on its panel and variables.
#include "analysis/deconvolution.h"
#include "analysis/results/ResultSteps.h"

void deconvolution::write_components_files() {
  analysis::EngineRoutines routines(*engine_, state_);
  analysis::WriteComponentsFiles(*this, routines);
}

void deconvolution::calculation_cumulatives() {
  // The View menu asks for them between runs too: the boxes as the operator left them.
  const bool between = !engine_->running();
  if (between) panelFromControls();
  analysis::CalculationCumulatives(*this);
  if (between) controlsFromPanel();
}
