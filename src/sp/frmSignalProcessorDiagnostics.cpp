// The Test menu of the signal-processor window: its commands wired through one helper, and
// the diagnostics that show the attenuator table and the board's memory.
#include <QAction>

#include "core/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/SpProtocol.h"
#include "sp/Attenuators.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/diagnostics/ContinuousTests.h"
#include "sp/diagnostics/DiagnosticTexts.h"
#include "sp/diagnostics/Diagnostics.h"
#include "sp/diagnostics/SweepCommands.h"
#include "sp/diagnostics/TestCommand.h"
#include "sp/frmSignalProcessor.h"

namespace {
constexpr int16_t kSramDrive = GateControlBit::SramDrive;
constexpr int kRamWordsShown = 24;
}  // namespace

void frmSignalProcessor::wireTestMenu() {
  using Handler = void (frmSignalProcessor::*)();
  const std::pair<const char*, Handler> items[] = {
      {"mnuTRefChanQuick", &frmSignalProcessor::mnuTRefChanQuick_Click},
      {"mnuTSPQuick", &frmSignalProcessor::mnuTSPQuick_Click},
      {"mnuTPolarDisplay", &frmSignalProcessor::mnuTPolarDisplay_Click},
      {"mnuTDSetupCVITrans", &frmSignalProcessor::mnuTDSetupCVITrans_Click},
      {"mnuTDSetupRefChan", &frmSignalProcessor::mnuTDSetupRefChan_Click},
      {"mnuTDSetupTransmTrans", &frmSignalProcessor::mnuTDSetupTransmTrans_Click},
      {"mnuTDstandardconditions", &frmSignalProcessor::mnuTDstandardconditions_Click},
      {"mnuTDSetOnlyRcMux", &frmSignalProcessor::mnuTDSetOnlyRcMux_Click},
      {"mnuTDSetOnlyTxMux", &frmSignalProcessor::mnuTDSetOnlyTxMux_Click},
      {"mnuTDRunRFTest", &frmSignalProcessor::mnuTDRunRFTest_Click},
      {"mnuTDRepeatCollectNoPulses", &frmSignalProcessor::mnuTDRepeatCollectNoPulses_Click},
      {"mnuTDRepeatCollectPoint", &frmSignalProcessor::mnuTDRepeatCollectPoint_Click},
      {"mnuTDShowAttenControl", &frmSignalProcessor::mnuTDShowAttenControl_Click},
      {"mnuDReadRAM", &frmSignalProcessor::mnuDReadRAM_Click},
      {"mnuTMB", &frmSignalProcessor::mnuTMB_Click},
      {"mnuTSignalProcessorStandaloneTest", &frmSignalProcessor::mnuTSignalProcessorStandaloneTest_Click},
      {"mnuTContinuous", &frmSignalProcessor::mnuTContinuous_Click},
      {"mnuTDDisablePhaseDemod", &frmSignalProcessor::mnuTDDisablePhaseDemod_Click},
      {"mnuTDWithAGCControl", &frmSignalProcessor::mnuTDWithAGCControl_Click},
      {"mnuTDCalculateTransEff", &frmSignalProcessor::mnuTDCalculateTransEff_Click},
      {"mnuTDetails", &frmSignalProcessor::mnuTDetails_Click},
  };
  for (const auto& [name, handler] : items)
    WireTestCommand(*this, name, [handler = handler](frmSignalProcessor& w) { (w.*handler)(); });
  for (int i = 0; i < kSynthResolutionItems; ++i)
    WireTestCommand(*this, QStringLiteral("mnuTSynRes(%1)").arg(i), [i](frmSignalProcessor& w) { w.mnuTSynRes_Click(i); });
  for (int i = 0; i < kSynthGainItems; ++i)
    WireTestCommand(*this, QStringLiteral("mnuTSynGain(%1)").arg(i), [i](frmSignalProcessor& w) { w.mnuTSynGain_Click(i); });
  sp::WireSweepCommands(*this);
  WireNumberedDiagnostics(*this);
  WireContinuousTests(*this);
}

void frmSignalProcessor::mnuTDShowAttenControl_Click() {
  const TestRun run(*this, QStringLiteral(".mnuTDShowAttenControl_Click"));
  const QString text = AttenControlText([](int n) { return AttenControl.at(size_t(n)); },
                                        [&](const std::function<void()>& f) { return run.step(f); });
  run.step([&] { prompts::MsgBox(text, prompts::Information, QStringLiteral("Attenuator Control")); });
}

int16_t frmSignalProcessor::ReadRAM() {
  const TestRun run(*this, QStringLiteral(".ReadRAM"));
  // The status word is the window's; the board's steps run whatever becomes of it.
  auto keep = [&](int16_t code) {
    if (frmSignalProcessor* w = run.window()) w->SPErrorCode = code;
  };
  run.step([&] { keep(writeIo(SPPortMap.GateControlReg, 0, kSramDrive, 0)); });
  run.step([&] { keep(writeIo(SPPortMap.SRAMAddrReg, 1, -1, 1)); });
  std::vector<int16_t> words(kRamWordsShown, 0);
  for (int16_t& word : words) run.step([&] { keep(readIO(SPPortMap.SRAMDataReg, word)); });
  QString text;
  run.step([&] { text = ReadRamText(words); });
  // The host holds the memory while the box is up.
  run.step([&] { prompts::MsgBox(text, prompts::Information, QStringLiteral("Read 24 elements SP RAM")); });
  run.step([&] { keep(writeIo(SPPortMap.GateControlReg, kSramDrive, kSramDrive, 0)); });
  return 1;
}

void frmSignalProcessor::mnuDReadRAM_Click() {
  const TestRun run(*this, QStringLiteral(".mnuDReadRAM_Click"));
  run.step([] { gSubtask.clear(); });
  int16_t result = 0;
  run.step([&] { result = ReadRAM(); });
  run.step([&](frmSignalProcessor& w) { w.SPErrorCode = result; });
}

void frmSignalProcessor::mnuTDRunRFTest_Click() {
  const TestRun run(*this, QStringLiteral(".mnuTDRunRFTest_Click"));
  run.step([](frmSignalProcessor& w) {
    if (!w.ticked("mnuTDRunRFTest")) w.setTicked("mnuTDRunRFTest", true);
  });
}
