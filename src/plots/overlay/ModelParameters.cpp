#include "plots/overlay/ModelParameters.h"

#include "plots/RunPlotState.h"

namespace plots {

std::optional<float> LawValue(LawProperty, float, float, float, float, float, float, float) { return std::nullopt; }
void formula(ModelParameters&, LawProperty, PlotAbort&) {}
ModelParameters calculation_parameters(RunPlotState&) { return {}; }

}  // namespace plots
