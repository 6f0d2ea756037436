#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "acquisition/PointMeasurementWindow.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "sp/diagnostics/frmGraph.h"

namespace {

// The continuous-test window shown with a full record (4999 points over the 13
// attenuator numbers), "vs Time" selected when `vsTime`.
frmGraph& FullRecordWindow(bool vsTime) {
  frmGraph& g = ui::Forms::get<frmGraph>();
  g.show();
  g.ResetRecord();
  ui::Chart& record = *g.graUtility();
  record.setAutoInc(0);
  record.setNumPoints(kContinuousRecordCap);
  for (int i = 1; i <= kContinuousRecordCap; ++i) {
    const int att = 1 + (i / 101) % 13;
    record.setThisPoint(i);
    record.setXPosData(att);
    record.setGraphData(-8.0 * att + 0.01 * (i % 17));
    record.setPointFlag(0);
  }
  record.setDrawMode(3);
  if (vsTime) g.optXaxis_Click(1);
  QCoreApplication::processEvents();
  return g;
}

void Finish() {
  ui::Forms::unloadAll();
  clk::UseVirtualTime(false);
}

}  // namespace

// One recording of a pass with the record full, its redraw and caption included (the
// picture is not due). Target: 20 ms a recording.
static void BM_RecordingOnAFullRecord(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  FullRecordWindow(false);
  CollectionWindowState windowState;
  windowState.LastChartImageTime = clk::Now();
  int i = 0;
  for (auto _ : state) {
    RecordContinuousPoint(float(1 + i % 13), float(-10 - 0.01 * (i % 7)), clk::Now(), windowState);
    ++i;
    QCoreApplication::processEvents();
  }
  state.SetLabel("ms per recording");
  Finish();
}
BENCHMARK(BM_RecordingOnAFullRecord)->Unit(benchmark::kMillisecond);

// One page of 400 points built from the full record and drawn ("Time Scroll" moved).
// Target: 20 ms a page.
static void BM_PageOfAFullRecord(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  frmGraph& g = FullRecordWindow(true);
  int page = 0;
  for (auto _ : state) {
    page = (page + 1) % 13;
    g.HScroll1()->setValue(page);
    QCoreApplication::processEvents();
  }
  state.SetLabel("ms per page");
  Finish();
}
BENCHMARK(BM_PageOfAFullRecord)->Unit(benchmark::kMillisecond);
