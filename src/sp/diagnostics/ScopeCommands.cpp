// The oscilloscope: the sweep of the conversion-gate delay drawn on GraScope, its menu
// states, its settings window, the two pulse responses that run it, and the signal-time file.
#include <QAction>
#include <QCheckBox>

#include "core/ErrorReport.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "sp/SpPointChart.h"
#include "sp/SpState.h"
#include "sp/diagnostics/ScopeCapture.h"
#include "sp/diagnostics/SweepCommands.h"
#include "sp/diagnostics/SweepFiles.h"
#include "sp/diagnostics/TestCommand.h"
#include "sp/diagnostics/frmScope.h"
#include "sp/frmSignalProcessor.h"

namespace sp {

namespace {

// This tick carries the stop request: the click flips it, scopecapture reads it after each point,
// and mnuTOTrigger_Click clears it when the sweeps are over.
const char* const kStop = "mnuTOStop";
const char* const kSingleSweep = "mnuTOTriggerMode";
const char* const kTrigger = "mnuTOTrigger";
const char* const kDemod = "mnuTDDisablePhaseDemod";

struct ScopePoint {
  int delay100ns;
  double magnitude;
  double phase;
};

// Magnitude goes in as the graph and phase as its overlay, over the delay as x. The point number
// is set before the three values that belong to it, counting from 1, and the draw mode comes last,
// when all points are in.
void DrawSweep(frmSignalProcessor& w, const std::vector<ScopePoint>& points) {
  ui::Chart* chart = GraScope(w);
  chart->setOverlayType(2);
  chart->setNumPoints(int(points.size()));
  chart->setNumSets(1);
  chart->setAutoInc(0);
  chart->setThisSet(1);
  for (size_t i = 0; i < points.size(); ++i) {
    chart->setThisPoint(int(i) + 1);
    chart->setXPosData(points[i].delay100ns);
    chart->setGraphData(points[i].magnitude);
    chart->setOverlayData(points[i].phase);
  }
  chart->setDrawMode(3);
}

}  // namespace

ui::Chart* GraScope(frmSignalProcessor& w) { return w.ctl<ui::Chart>("GraScope"); }

// Repeats whole sweeps until single sweep or stop is ticked, the settings give no point, or the
// run is no longer alive. It returns only then, so callers can put their controls back straight
// after it.
void scopecapture(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".scopecapture"));
  for (;;) {
    run.step([](frmSignalProcessor& w) { GraScope(w)->DataReset(); });
    // Waiting events are handled here, between the sweeps, so the run is checked again before it
    // goes on.
    clk::DoEvents();
    if (!run.alive()) return;
    // A copy for the whole sweep: settings changed meanwhile count from the next repetition, and
    // the points of one sweep stay evenly spaced.
    const ScopeSettingsRecord settings = ScopeSettings;
    const int n = ScopePointCount(settings);
    // Settings that give no point make no sweep, and so no repetition either.
    if (n <= 0) return;
    QString remembered;
    // The delay is kept as the plain form of its number, so a panel text of "12.0" comes back as
    // "12".
    run.step([&](frmSignalProcessor& w) { remembered = rt::CStr(rt::Val(w.panelText(PanelField::CGDelay))); });
    std::vector<ScopePoint> points;
    bool stopped = false;
    for (int i = 1; i <= n && !stopped && run.alive(); ++i) {
      ScopePoint p{ScopePointDelay(settings, i), 0, 0};
      // The order matters: the collection has to run with the new delay in the panel, and the
      // labels are read only after it, 2 for the magnitude and 5 for the phase.
      run.step([&](frmSignalProcessor& w) { w.setPanelText(PanelField::CGDelay, QString::number(p.delay100ns)); });
      run.step([](frmSignalProcessor& w) { w.CmdCollectNoPulses_Click(); });
      run.step([&](frmSignalProcessor& w) {
        p.magnitude = rt::Val(w.lblOutputData(2)->text());
        p.phase = rt::Val(w.lblOutputData(5)->text());
      });
      points.push_back(p);
      // Asked after the point is stored, so a stopped sweep keeps what it has collected and is
      // still drawn.
      run.step([&](frmSignalProcessor& w) { stopped = w.ticked(kStop); });
    }
    // Restored before the drawing and before any repetition, as the next pass reads the panel's
    // delay again to remember it.
    run.step([&](frmSignalProcessor& w) { w.setPanelText(PanelField::CGDelay, remembered); });
    run.step([&](frmSignalProcessor& w) { DrawSweep(w, points); });
    // Starts as false, so the loop also ends when the step that reads the ticks does not run.
    bool again = false;
    run.step([&](frmSignalProcessor& w) { again = !w.ticked(kSingleSweep) && !w.ticked(kStop); });
    if (!again || !run.alive()) return;
  }
}

void mnuTOTrigger_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".mnuTOTrigger_Click"));
  // Disabled before anything else, because scopecapture handles events between sweeps and a second
  // trigger click could otherwise start a sweep inside the running one.
  run.step([](frmSignalProcessor& w) { w.menu(kTrigger)->setEnabled(false); });
  run.step([](frmSignalProcessor& w) {
    w.menu(kStop)->setEnabled(true);
    w.menu(kStop)->setVisible(true);
  });
  run.step([](frmSignalProcessor& w) { scopecapture(w); });
  // Left ticked, the stop would end the next sweep after its first point.
  run.step([](frmSignalProcessor& w) { w.setTicked(kStop, false); });
  run.step([](frmSignalProcessor& w) { w.menu(kStop)->setVisible(false); });
  run.step([](frmSignalProcessor& w) { w.menu(kTrigger)->setEnabled(true); });
}

// Takes effect at the end of the current sweep, where scopecapture decides on a repetition; the
// stop below already acts after the current point.
void mnuTOTriggerMode_Click(frmSignalProcessor& w) { w.setTicked(kSingleSweep, !w.ticked(kSingleSweep)); }
void mnuTOStop_Click(frmSignalProcessor& w) { w.setTicked(kStop, !w.ticked(kStop)); }
void mnuTOSetup_Click(frmSignalProcessor&) { ShowScopeSetupModal(); }

// Runs the same sweep as mnuTSPTimePlot_Click but leaves the phase demodulation tick and the
// Random box as they are.
void mnuTRefChanTimePlot_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".mnuTRefChanTimePlot_Click"));
  run.step([](frmSignalProcessor& w) { w.ctl<QWidget>("Frame2")->setEnabled(false); });
  run.step([](frmSignalProcessor& w) { scopecapture(w); });
}

// The demodulation tick and the Random box are set before the sweep, since each collection runs
// under them. Afterwards both get fixed values, not remembered ones.
void mnuTSPTimePlot_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".mnuTSPTimePlot_Click"));
  run.step([](frmSignalProcessor& w) { w.ctl<QWidget>("Frame2")->setEnabled(false); });
  run.step([](frmSignalProcessor& w) { w.setTicked(kDemod, true); });
  // Each change of the box runs its click, which sets or clears the board's Random bit.
  run.step([](frmSignalProcessor& w) { w.check("ChkRandom")->setChecked(false); });
  run.step([](frmSignalProcessor& w) { scopecapture(w); });
  run.step([](frmSignalProcessor& w) { w.setTicked(kDemod, false); });
  run.step([](frmSignalProcessor& w) { w.check("ChkRandom")->setChecked(true); });
  run.step([](frmSignalProcessor& w) { w.ctl<QWidget>("Frame2")->setEnabled(true); });
}

void mnuWriteSignalTimeFile_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".mnuWriteSignalTimeFile_Click"));
  std::vector<QPointF> written;
  // The points come from the time plot Graph3, not from GraScope. If they cannot be fetched, the
  // handler returns before the file is touched.
  if (!run.step([&](frmSignalProcessor& w) { written = w.pointChart("Graph3")->writtenPoints(); })) return;
  run.step([&] { WriteLinesWhole(paths::DataFile(QStringLiteral("signal_time.csv")), SignalTimeLines(written)); });
}

}  // namespace sp
