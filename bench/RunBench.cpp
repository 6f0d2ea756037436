// The start-up attenuation grid (18 frequencies 3.01-99.5 MHz by 21 gaps and the reference)
// measured through the grid window's Start on the simulated signal processor and motor and
// reduced, on the virtual clock. Reported per grid: real time (the benchmark's own), the
// program-clock seconds the grid stands for, the reduction's real share and apart from it
// the graphs the reduction builds ("Constructing Graphs ..." up to its next status).
// Target: under 1 real second per grid, the reduction under 5 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "gridview/frmGrid.h"
#include "main/SharedState.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "protocol/MeasurementProtocol.h"
#include "support/RunStandInMain.h"
#include "support/SimulatedInstrument.h"

static void BM_DefaultAttenuationGridMeasuredAndReduced(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  SimulatedInstrument instrument;
  instrument.install();
  SetDefaultProtocol();
  m.CurrentGrid = 1;
  frmGrid& grid = ui::Forms::get<frmGrid>();

  double programSeconds = 0, reductionMs = 0;
  qint64 chartNs = 0;
  for (auto _ : state) {
    ThisGrid = GridDef(1);
    ThisGrid.SNTarget = 30;
    ThisGrid.SNAbort = 3;
    ThisGrid.ITMax = 10;
    ThisGrid.RunLevel = 0;
    const qint64 start = clk::ElapsedMs();
    QElapsedTimer reduction, charts;
    qint64 reductionNs = 0;
    bool charting = false;
    const auto conn = QObject::connect(&grid, &frmGrid::statusPrinted, [&](const QString& text) {
      if (!grid.reducing()) return;
      const bool chartStarts = text.startsWith(QLatin1String("Constructing Graphs"));
      const bool done = text == QLatin1String("Finished Calculating Arrays");
      if (charting && !chartStarts) {
        chartNs += charts.nsecsElapsed();
        charting = false;
        reduction.restart();
      } else if (!charting && (chartStarts || done)) {
        reductionNs += reduction.nsecsElapsed();
      }
      if (chartStarts && !charting) {
        charting = true;
        charts.restart();
      }
      if (done) reduction.invalidate();
    });
    // The reduction starts when the loop leaves its last point.
    const auto begin = QObject::connect(&grid, &frmGrid::statusPrinted, [&](const QString&) {
      if (ThisGrid.gn == ThisGrid.gnum && ThisGrid.fn == ThisGrid.fnum && !grid.reducing()) reduction.restart();
    });
    ui::press(grid.ctl<QPushButton>("cmdStart"));
    QObject::disconnect(conn);
    QObject::disconnect(begin);
    programSeconds += double(clk::ElapsedMs() - start) / 1000;
    reductionMs += double(reductionNs) / 1e6;
  }
  state.counters["program_s_per_grid"] = benchmark::Counter(programSeconds / double(state.iterations()));
  state.counters["reduction_ms_per_grid"] = benchmark::Counter(reductionMs / double(state.iterations()));
  state.counters["reduction_goal_ms"] = 5;
  state.counters["graphs_ms_per_grid"] = benchmark::Counter(double(chartNs) / 1e6 / double(state.iterations()));
  ui::Forms::unloadAll();
  instrument.remove();
  prompts::Install(nullptr);
  ResetSharedState();
}
BENCHMARK(BM_DefaultAttenuationGridMeasuredAndReduced)->Unit(benchmark::kMillisecond)->Iterations(3);
