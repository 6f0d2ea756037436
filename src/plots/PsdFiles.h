#pragma once
// The data files of the "PSD" graph: "qpsd.dat", four curves of three columns for every
// selected record, and "qcum.dat", the five percentile diameters of a single plotted record.
// Both lie in the data folder and are written whole when the writer ends.
#include <array>
#include <optional>

namespace plots {

struct RunPlotState;
struct RunPlotPanel;

// What the PSD writer keeps in the window from one plot to the next.
struct PsdFileState {
  // Indices 1..5: the diameters at 10, 16, 50, 84 and 90 %; zeros until a single record
  // is plotted.
  std::array<double, 11> percentile_sizes{};
  // The smallest and largest diameter above 0 the last write put in "qpsd.dat" (the plot's
  // X range); none when it wrote none.
  std::optional<float> smallest_diameter, largest_diameter;
};

// Writes "qpsd.dat" and "qcum.dat" for the records selected in `p`, sets plot_type 3 and
// record_count, and leaves DataTitle on its first record. Faults go to the runner
// "write_psd_graph" under "Graph Error"; 3021 shows "there is no record in the query".
void write_psd_graph(RunPlotState& s, const RunPlotPanel& p);

}  // namespace plots
