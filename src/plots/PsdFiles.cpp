#include "plots/PsdFiles.h"

#include "plots/RunPlotState.h"

namespace plots {

void write_psd_graph(RunPlotState& s, const RunPlotPanel&) { s.plot_type = 3; }

}  // namespace plots
