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
