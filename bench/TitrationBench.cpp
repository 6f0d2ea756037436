// A whole pH titration from the Run button on the simulated instrument, on the virtual clock:
// a ramp of three set points, the data-acquisition board beating every 2 s of program time,
// acid and base dosed through the simulated burettes, a small grid measured and stored at
// each point. Reported per titration point (its doses, equilibria, measurement and record):
// the real seconds the program's own work takes, the program-clock seconds they stand for and
// the frames sent to the burettes. Target: under 1 s of real time per point.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>

#include "platform/Clock.h"
#include "platform/Form.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "support/RampProtocol.h"
#include "support/SimulatedInstrument.h"
#include "titration/protocol/TitrationProtocol.h"

namespace {

// The tests' run set-up, driven by hand.
class Titration : public RunControlTest {
 public:
  void TestBody() override {}
  void begin() {
    SetUp();
    instrument.install();
    instrument.installTitration();
    tick("ChkAttenuation");
    m.Snum = 1;
    GridDef(1) = SmallAttenuationGrid();
    ProtocolStrings(4) = RampProtocol();
    instrument.burettes->clearTranscript();
    quietStart();
  }
  void end() {
    if (run::Phase() != run::RunPhase::Idle) pressRun();
    for (int k = 0; k < 100 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    TearDown();
    instrument.remove();
  }
  bool running() { return run::Phase() != run::RunPhase::Idle; }
  int records() { return count("Measurements"); }
  int exchanges() {
    int n = 0;
    for (const sim::SimBurettes::Entry& e : instrument.burettes->transcript()) n += e.fromProgram && !e.bytes.isEmpty();
    return n;
  }
  SimulatedInstrument instrument;
};

}  // namespace

static void BM_PhRampFromRunPerTitrationPoint(benchmark::State& state) {
  double realS = 0, programS = 0;
  int points = 0, exchanges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Titration run;
    run.begin();
    state.ResumeTiming();
    const qint64 fromUs = clk::ElapsedUs();
    const auto from = std::chrono::steady_clock::now();
    for (int k = 0; k < 20000 && run.running(); ++k) clk::WaitMs(2000);
    realS += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    programS += double(clk::ElapsedUs() - fromUs) / 1e6;
    points += run.records();
    exchanges += run.exchanges();
    state.PauseTiming();
    run.end();
    state.ResumeTiming();
  }
  const double perPoint = points > 0 ? 1.0 / points : 0;
  state.counters["points"] = points;
  state.counters["real_s_per_point"] = realS * perPoint;
  state.counters["program_s_per_point"] = programS * perPoint;
  state.counters["burette_frames_per_point"] = exchanges * perPoint;
}
BENCHMARK(BM_PhRampFromRunPerTitrationPoint)->Iterations(3)->Unit(benchmark::kSecond);

// The tests' application: their screen, font and virtual clock.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" OSTREL_TEST_SOURCE_FOLDER "/tests/support/screen.json");
  QApplication app(argc, argv);
  ui::UseDesignFont();
  clk::UseVirtualTime(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
