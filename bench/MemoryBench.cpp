// Resident memory over a long run: the small attenuation grid measured through the grid
// window's Start on the simulated signal processor and motor and reduced, on the virtual
// clock, 1,000 times over. Reported: resident MB after 10 and after 1,000 repetitions and
// the growth between them. Target: within 5 MB.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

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

namespace {

double ResidentMB() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  if (fields.size() < 2) return 0;
  return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

static void BM_ResidentMemoryOverOneGridRepetitions(benchmark::State& state) {
  QTemporaryDir dir;
  StartBenchProgram(dir);
  SimulatedInstrument instrument;
  instrument.install();
  SetDefaultProtocol();
  m.Snum = 1;
  GridDef(1) = SmallAttenuationGrid();
  m.CurrentGrid = 1;
  frmGrid& grid = ui::Forms::get<frmGrid>();
  const int total = int(state.range(0));
  double after10 = 0, after100 = 0, after500 = 0, afterAll = 0;
  for (auto _ : state) {
    for (int k = 1; k <= total; ++k) {
      ThisGrid = GridDef(1);
      ui::press(grid.ctl<QPushButton>("cmdStart"));
      if (k == 10) after10 = ResidentMB();
      if (k == 100) after100 = ResidentMB();
      if (k == 500) after500 = ResidentMB();
    }
    afterAll = ResidentMB();
  }
  state.counters["rss_MB_after_10"] = after10;
  state.counters["rss_MB_after_100"] = after100;
  state.counters["rss_MB_after_500"] = after500;
  state.counters["rss_MB_after_all"] = afterAll;
  state.counters["growth_MB"] = afterAll - after10;
  ui::Forms::unloadAll();
  instrument.remove();
  prompts::Install(nullptr);
  ResetSharedState();
}
BENCHMARK(BM_ResidentMemoryOverOneGridRepetitions)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);
