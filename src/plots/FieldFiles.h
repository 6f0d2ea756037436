#pragma once
// The data files of the "Y versus X" and "Line Graph" graphs: one print-form line a selected
// record, its fields chosen by the axis lists. Each file lies in the data folder and is
// written whole when its writer ends.
namespace plots {

struct RunPlotState;
struct RunPlotPanel;

// "qxy.dat": the X and Y values of every selected record that has both; plot_type 4.
void write_xy_graph(RunPlotState& s, const RunPlotPanel& p);
// "QLINE.DAT": the running number among the selected records and the X value; plot_type 5.
void write_line_graph(RunPlotState& s, const RunPlotPanel& p);
// Both leave record_count at 1 after a whole write and DataTitle on its first record.
// Faults go to the runners "write_xy_graph" / "write_line_graph" under "Graph Error"; 3021
// shows "There is no record in the query".

}  // namespace plots
