#pragma once
// The plot script of a run plot: `write_script_file` writes the script of the plot type the
// data writer left, and the commands with which PLOT makes the plotter open it.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "plots/GraphTypes.h"
#include "plots/RunPlotState.h"

namespace plots {

// The window variables PLOT, its data writers and the script writer share; they live as
// long as the window.
struct PlotVariables {
  // Left by the data writer that ran last: 1 attenuation, 3 PSD, 4 Y versus X, 5 line graph.
  int16_t plot_type = 0;
  int16_t record_count = 0;
  // The PSD writer's smallest and largest diameter above 0 (micrometres); none when it
  // wrote none.
  std::optional<std::pair<float, float>> psdSizes;
  // Left by the script writer.
  QString dde_command;
  QString shell_command;
  int16_t curve_slots = 0;
  // The records selected beyond the curve table, which the script leaves out.
  int records_left_out = 0;
  // The script written, as it is on disk; empty when none was.
  QString script;
  // What each curve statement of that script draws, in the script's order ("PSD",
  // "Cumulative", "measured", "theory, lognormal"; empty for an error-bar statement), for
  // the program's own plot window, whose legends would otherwise name only the record.
  std::vector<QString> curve_kinds;
};

inline constexpr const char* kPlotterExecutable = "C:\\ZUDEDUV\\ZUDEDUV.EXE";
inline constexpr int kNamedTokens = 30;

// The token of the i-th plotted record (from 1): the first 30 named, then empty ones up to
// `tableSize`; beyond it raises 9.
QString RecordToken(int i, int tableSize);
// The one message when a plot leaves records out: how many it shows of how many selected.
QString RecordsLeftOut(int shown, int leftOut);

// The axis titles by the option chosen (0 to 3; any other gives the empty title).
QString AttenuationTitle(int option);
QString PsdTitle(int option, bool histogram, bool perBin);
QString CumulativeTitle(int option);

// Writes the script of `v.plot_type` (1, 3, 4 or 5; any other writes none and hands nothing
// over) into the data folder, walking the records of `s.DataTitle`; sets the commands and
// curve_slots. The curve boxes (0) and (1) of `panel` end as the script leaves them, for the
// caller to write back. Errors go to the error box, "Sub write_script_file", "Graph Error".
void write_script_file(RunPlotState& s, RunPlotPanel& panel, const std::array<QString, kCurveCount>& curveCaptions,
                       PlotVariables& v);

}  // namespace plots
