/*
 * Carries out the PLOT command from the window's present controls to a displayed plot. PLOT picks
 * a data writer by the graph list's text, lets it write its data, then has the script written from
 * the variables that writer left, so the two steps can't be swapped. The finished script goes to
 * the first taker: the plotter link, the program named in the settings, or the program's own plot
 * window. The writers sit in one shared table that SetDataWriter can change.
 */
#include "plots/PlotCommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <array>
#include <utility>

#include "core/CoreState.h"
#include "core/SettingsKeys.h"
#include "db/Database.h"
#include "platform/Events.h"
#include "platform/PlotterLink.h"
#include "platform/Prompts.h"
#include "plots/FrmPlotView.h"
#include "plots/FrmPlotViewData.h"
#include "plots/AttenuationFile.h"
#include "plots/FieldFiles.h"
#include "plots/FrmRunPlot.h"
#include "plots/PsdFiles.h"
#include "plots/overlay/RecordInputs.h"

namespace plots {

namespace {

// The attenuation file with the theory from each record's own parameters, its materials
// read on one connection for the whole file.
void WriteAttenuationWithTheory(RunPlotState& s, const RunPlotPanel& p) {
  // Stays empty when the database can't be opened; the callback then passes a null connection. The
  // callback only borrows it, so it must not be kept after this function returns.
  std::optional<db::Connection> materials;
  try {
    materials.emplace(gDatabasePath, db::Connection::ReadOnly);
  } catch (const rt::RuntimeError&) {
    // The parameters open their own connection and report what fails there.
  }
  write_att_graph(s, p, [&](RunPlotState& state, OverlayInputs& in) {
    return RecordOverlayInputs(state, in, materials ? &*materials : nullptr);
  });
}

// The entries stand in the order of DataWriterKind, which indexes them. The reference is writable
// so that SetDataWriter can swap an entry for the rest of the run.
std::array<DataWriter, 4>& Writers() {
  static std::array<DataWriter, 4> writers = {
      StateWriter<write_psd_graph>(),
      StateWriter<WriteAttenuationWithTheory>(),
      StateWriter<write_xy_graph>(),
      StateWriter<write_line_graph>(),
  };
  return writers;
}

// The link sequence; the first step that fails ends it.
bool HandedOverByLink(plotter::PlotterLink& link, const QString& ddeCommand) {
  return link.openLink(plotter::kLinkTopic) && link.activate(plotter::kWindowTitle) &&
         link.sendKeys(plotter::kMaximizeKeys) && link.execute(ddeCommand) && link.sendKeys(plotter::kCloseKeys);
}

}  // namespace

DataWriter SetDataWriter(DataWriterKind kind, DataWriter writer) {
  return std::exchange(Writers()[size_t(kind)], std::move(writer));
}

// Compares the exact text, case included. The list's index would not do, because the window sets
// it back to -1 after each set-up.
std::optional<DataWriterKind> WriterOf(const QString& graphText) {
  if (graphText == QLatin1String("PSD")) return DataWriterKind::Psd;
  if (graphText == QLatin1String("Attenuation Spectra")) return DataWriterKind::Attenuation;
  if (graphText == QLatin1String("On-line Option") || graphText == QLatin1String("Y versus X"))
    return DataWriterKind::YVersusX;
  if (graphText == QLatin1String("Line Graph")) return DataWriterKind::LineGraph;
  return std::nullopt;
}

std::optional<std::pair<float, float>> PsdSizesOfFile(const QString& path) {
  const std::optional<DataTable> t = ReadDataTable(path);
  if (!t) return std::nullopt;
  std::optional<std::pair<float, float>> span;
  for (const auto& row : t->rows)
    for (size_t c = 0; c < row.size(); c += 3) {
      // Written as a negated test so that NaN is skipped along with zero and negative sizes.
      // First-column values 0.2, 0 and 1.5 give the span 0.2 to 1.5.
      if (!row[c] || !(*row[c] > 0)) continue;
      const float d = float(*row[c]);
      span = span ? std::pair(std::min(span->first, d), std::max(span->second, d)) : std::pair(d, d);
    }
  return span;
}

QString PlotterProgram() { return GetConfig(kPlotterProgramKey, QString()).trimmed(); }

QString PlotterNotStarted(const QString& program) {
  return "The plotter \"" + program + "\" (setting " + kPlotterProgramKey +
         ") could not be started. The plot is shown in the program's own window.";
}

void PLOT(FrmRunPlot& w) {
  RunPlotState& s = w.state();
  PlotVariables& v = w.plotVariables();
  s.curve_table_size = 100;
  // Emptied before the writer runs, so that materials noted by an earlier plot don't carry over.
  s.missing_materials.clear();
  if (const auto kind = WriterOf(w.cmbGraph()->currentText()))
    if (const DataWriter& writer = Writers()[size_t(*kind)]) writer(s, w.panel(), v);
  RunPlotPanel panel = w.panel();
  std::array<QString, kCurveCount> captions;
  for (int k = 0; k < kCurveCount; ++k) captions[size_t(k)] = w.chkCurve(k)->text();
  write_script_file(s, panel, captions, v);
  // Copies the panel's first two ticks back to the window, even when the next line ends the
  // command.
  for (int k : {0, 1}) w.setCurveTicked(k, panel.curveTicked[size_t(k)]);
  if (s.abort.requested || v.script.isEmpty()) return;
  if (v.records_left_out > 0)
    prompts::MsgBox(RecordsLeftOut(s.curve_table_size, v.records_left_out), prompts::OKOnly | prompts::Information);
  plotter::PlotterLink& link = plotter::Current();
  if (HandedOverByLink(link, v.dde_command)) return;
  // The fallback: one start at most, and the link is not tried again.
  if (const QString program = PlotterProgram(); !program.isEmpty()) {
    // A successful start ends the command; a failed one is reported and goes on to the program's
    // own window.
    if (link.start(program, {QStringLiteral("-Quiet"), v.script})) return;
    prompts::MsgBox(PlotterNotStarted(program), prompts::OKOnly | prompts::Exclamation);
  }
  // The script's fixed X range is the outside plotter's; here the axes fit what was written.
  const QString graph = w.cmbGraph()->currentText();
  const std::optional<DataWriterKind> kind = WriterOf(graph);
  // An unknown graph text gives false here and an empty graph name below.
  const bool fitX = kind && *kind != DataWriterKind::Attenuation;
  ui::Forms::get<FrmPlotView>().showPlot(v.script, kind ? graph : QString(), fitX, &w, v.curve_kinds);
}

}  // namespace plots
