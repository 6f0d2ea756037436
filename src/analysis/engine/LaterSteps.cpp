// The run's size, zeta and rheology steps; each analysis fills its own.
#include "analysis/engine/AnalysisEngine.h"

namespace analysis {

void AnalysisEngine::psd_fractal() {}
void AnalysisEngine::psd_triple_mixture() {}

}  // namespace analysis
