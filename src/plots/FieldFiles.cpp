#include "plots/FieldFiles.h"

#include "plots/RunPlotState.h"

namespace plots {

void write_xy_graph(RunPlotState& s, const RunPlotPanel&) { s.plot_type = 4; }
void write_line_graph(RunPlotState& s, const RunPlotPanel&) { s.plot_type = 5; }

}  // namespace plots
