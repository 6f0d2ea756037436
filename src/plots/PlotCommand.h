#pragma once
// PLOT: the data writer of the graph type, the plot script, and the hand-over to the
// plotter: over its link when one answers, else a plotter the settings name, else the
// program's own plot window. It runs to its end before it returns.
#include <QString>
#include <functional>
#include <optional>

#include "plots/RunPlotState.h"
#include "plots/ScriptFile.h"

class FrmRunPlot;

namespace plots {

// The data writers PLOT chooses from by the graph list's text. Each walks the window's
// records and leaves plot_type, record_count and, for the PSD, the sizes it wrote in the
// variables; a writer not installed writes nothing.
enum class DataWriterKind { Psd, Attenuation, YVersusX, LineGraph };
using DataWriter = std::function<void(RunPlotState&, const RunPlotPanel&, PlotVariables&)>;
// Returns the writer it replaces.
DataWriter SetDataWriter(DataWriterKind kind, DataWriter writer);
// The variables of a writer that leaves them in the window's state (plot_type, record_count,
// and the PSD file's smallest and largest diameter), for the script writer.
template <class State>
void TakeWrittenVariables(const State& s, PlotVariables& v) {
  v.plot_type = s.plot_type;
  v.record_count = s.record_count;
  if (s.psd_files.smallest_diameter && s.psd_files.largest_diameter)
    v.psdSizes = {{*s.psd_files.smallest_diameter, *s.psd_files.largest_diameter}};
  else
    v.psdSizes.reset();
}
// Such a writer, `void writer(RunPlotState&, const RunPlotPanel&)`, as PLOT calls it.
template <void (*Writer)(RunPlotState&, const RunPlotPanel&), class State = RunPlotState>
DataWriter StateWriter() {
  return [](RunPlotState& s, const RunPlotPanel& p, PlotVariables& v) {
    Writer(s, p);
    TakeWrittenVariables(static_cast<const State&>(s), v);
  };
}

// "PSD", "Attenuation Spectra", "Y versus X" (and "On-line Option"), "Line Graph"; none
// for any other text.
std::optional<DataWriterKind> WriterOf(const QString& graphText);

// The smallest and largest diameter above 0 of a size file as the PSD writer writes it (the
// first column of each trio of a record's block of 12); none when it holds none or is missing.
// For a writer that hands back only its file.
std::optional<std::pair<float, float>> PsdSizesOfFile(const QString& path);

// The setting that names an outside plotter by its path; empty (the default) shows the
// plot in the program's own window.
inline const QString kPlotterProgramKey = QStringLiteral("PlotterProgram");
QString PlotterProgram();

// The text when the named plotter cannot be started.
QString PlotterNotStarted(const QString& program);

void PLOT(FrmRunPlot& w);

}  // namespace plots
