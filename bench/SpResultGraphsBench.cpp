#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "acquisition/PointMeasurement.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "platform/NumberForms.h"
#include "sp/SpPointChart.h"
#include "sp/diagnostics/ResultHistogram.h"
#include "sp/diagnostics/SpHistogramChart.h"
#include "sp/frmSignalProcessor.h"

namespace {

// The signal-processor window loaded without a board, its extra display shown.
frmSignalProcessor& ExtraDisplayWindow() {
  gUserPriviledges |= UserRight::Service;
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  frmSignalProcessor& w = ui::Forms::get<frmSignalProcessor>();
  w.configureForm();
  w.show();
  w.mnuTPolarDisplay_Click();
  return w;
}

void Finish() {
  ui::Forms::unloadAll();
  clk::UseVirtualTime(false);
}

}  // namespace

// The append step of one collection with the polar plot and both time plots full (5999
// points each, every append overwriting the last), its drawing included. Target: 5 ms a
// collection.
static void BM_AppendStepFullCharts(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  frmSignalProcessor& w = ExtraDisplayWindow();
  w.Command3_Click();  // the time plots shown too
  w.Command2_Click();
  for (const char* name : {"Graph1", "Graph3", "Graph4"}) {
    SpPointChart* chart = w.pointChart(name);
    for (int k = 1; k <= 5999; ++k) chart->setPoint(k, 0.001 * (k % 97), 0.001 * (k % 89));
    chart->setNumPoints(5999);
  }
  QCoreApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    w.lblOutputData(0)->setText(QString::number(0.001 * (i % 50), 'f', 7));
    w.lblOutputData(1)->setText(QString::number(0.001 * (i % 31), 'f', 7));
    ++i;
    ExtraDisplay(w);
    QCoreApplication::processEvents();
  }
  state.SetLabel("ms per collection");
  Finish();
}
BENCHMARK(BM_AppendStepFullCharts)->Unit(benchmark::kMillisecond);

// "Histogram" over 5998 points spread so that both axes need close to 5999 bins. Target:
// 100 ms a press.
static void BM_HistogramOf5998Points(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  frmSignalProcessor& w = ExtraDisplayWindow();
  SpPointChart* polar = w.pointChart("Graph1");
  for (int k = 1; k <= 5998; ++k)
    polar->setPoint(k, kHistogramBinVolts * (k - 1), kHistogramBinVolts * ((k * 7919) % 5998));
  polar->setNumPoints(5999);
  for (auto _ : state) w.Command1_Click();
  const HistogramCounts counts = w.histogramChart()->counts();
  if (counts.points != 5998 || counts.sets < 5990) state.SkipWithError("the histogram did not take the bins");
  state.SetLabel("ms per histogram");
  Finish();
}
BENCHMARK(BM_HistogramOf5998Points)->Unit(benchmark::kMillisecond);
