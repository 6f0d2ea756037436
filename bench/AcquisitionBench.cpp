/*
 * Times the processing of one pulse collection, first alone on a synthetic record and then behind
 * a whole collection from a simulated board. Both benchmarks install scripted prompts and a silent
 * error sink, then set the calibration constants and grid limits, before any timing starts. The
 * panel stands in for the operator's settings, and the board benchmark writes matching values to
 * the registers itself.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "acquisition/Averaging.h"
#include "acquisition/ProcessRF.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/SpBus.h"
#include "state/protocol/GridRecord.h"
#include "sim/SimSignalProcessor.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"

namespace {

void IdealConstants() {
  ResetCalibrationState();
  IC(19) = 105;
  IC(23) = 1;
  ThisGrid.SNTarget = 40;
  ThisGrid.SNAbort = 10;
  ThisGrid.ITMax = 5;
}

RFPanel AcousticPanel() {
  RFPanel panel;
  panel.Lo1 = "150.5";
  panel.Mux = "&H8020 - Acoustic";
  panel.AttNo = "6";
  panel.Period = "401";
  panel.TGWidth = "25";
  // Eight dB a step, so setting 6 gives 48.
  panel.dBTotal = [](int n) { return float(8 * n); };
  return panel;
}

// Failures would open dialogs; a benchmark run has no operator.
void Headless() {
  prompts::Install(std::make_shared<prompts::ScriptedOperator>());
  SetReportErrorSink([](const ErrorReportInfo&) { return true; });
}

}  // namespace

// Every pass of a point's gain search and pulse accumulation processes its collection.
static void BM_processRF(benchmark::State& state) {
  Headless();
  IdealConstants();
  const RFPanel panel = AcousticPanel();
  RFRecord rf;
  rf(0) = 800;
  rf(rfslot::AttNoUsed) = 6;
  const double avg[4] = {0.3, 0.4, -0.3, -0.4};
  for (int i = 0; i < 4; ++i) {
    rf(1 + i) = float(avg[i]);
    // Mean square exceeds the squared mean by 0.01, a spread of 0.1: an average of 0.3 gets a root
    // mean square of about 0.316.
    rf(5 + i) = float(std::sqrt(avg[i] * avg[i] + 0.01));
    rf(9 + i) = float(avg[i] + 0.3);
    rf(13 + i) = float(avg[i] - 0.3);
  }
  RFPanelOutputs out;
  for (auto _ : state) {
    // A fresh copy each pass keeps one pass's results out of the next; its cost is part of the
    // timing.
    RFRecord work = rf;
    processRF(work, panel, &out);
    benchmark::DoNotOptimize(work(rfslot::SNR));
  }
}
BENCHMARK(BM_processRF);

// One collection of 800 pulses on the simulated board, over the bus, then processed: the
// protocol's own cost (virtual time, the board's collection time vanishes) and the
// collection at real speed (800 pulses of 40.1 us).
static void BM_FullSimulatedCollection(benchmark::State& state) {
  Headless();
  IdealConstants();
  const bool isa = state.range(0) != 0;
  clk::UseVirtualTime(state.range(1) != 0);
  auto board = std::make_shared<sim::SimSignalProcessor>();
  board->bus = isa ? sim::SimSignalProcessor::Bus::Isa : sim::SimSignalProcessor::Bus::Pci;
  board->powerOn();
  SPBaseAddress = int16_t(board->isaBase);
  spbus::Install(board);
  SelectSpBus(isa);
  writeIo(SPPortMap.SRAMAddrReg, 0, -1, 1);
  writeIo(SPPortMap.SRAMDataReg, int16_t(0x2000), -1, 1);
  writeIo(SPPortMap.SRAMDataReg, 0x00FF, -1, 1);
  // Must agree with panel.AttNo and the record's AttNoUsed below, just as the gate end and period
  // agree with the panel's 25 and 401.
  writeIo(SPPortMap.AttNoReg, 1, -1, 1);
  writeIo(SPPortMap.TGStartReg, 0, -1, 1);
  writeIo(SPPortMap.TGEndReg, 25, -1, 1);
  writeIo(SPPortMap.PeriodReg, 401, -1, 1);
  RFPanel panel = AcousticPanel();
  panel.Mux = "&H2000 - Reference";
  panel.AttNo = "1";
  panel.dBTotal = [](int) { return 96.0f; };
  int16_t failures = 0;
  for (auto _ : state) {
    RFRecord rf;
    rf(rfslot::AttNoUsed) = 1;
    // A failed collection is still processed and timed, so read the times together with the
    // failures counter, a total over the passes.
    if (CollectNoPulses(rf, "800") != 0) ++failures;
    processRF(rf, panel);
    benchmark::DoNotOptimize(rf(rfslot::SensorLevelDbm));
  }
  state.counters["failures"] = failures;
  // Bus and clock settings outlive this function, so both are put back for whatever runs next.
  spbus::Install(nullptr);
  clk::UseVirtualTime(false);
}
BENCHMARK(BM_FullSimulatedCollection)
    ->ArgNames({"isa", "virtualTime"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
