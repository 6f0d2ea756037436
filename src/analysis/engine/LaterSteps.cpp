// The run's size, zeta and rheology steps; each analysis fills its own.
#include "analysis/engine/AnalysisEngine.h"

namespace analysis {

}  // namespace analysis
