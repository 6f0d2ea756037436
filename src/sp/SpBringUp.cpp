// The start-up's attenuator exercise, and the start-up and shutdown steps that load, test and
// unload the signal-processor window.
#include "sp/SpBringUp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/LogFiles.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/SpBus.h"
#include "platform/SpProtocol.h"
#include "sp/ApplyPoint.h"
#include "sp/Attenuators.h"
#include "sp/Firmware.h"
#include "sp/IsaInit.h"
#include "sp/SpRegisters.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/frmSignalProcessor.h"

namespace {

constexpr int16_t kWholeWord = -1;

int16_t& SpStatusEntry() { return gComponentStatus[size_t(kSpComponentIndex)]; }
bool DemoMode() { return (gOptionsStartup & OptionBits::Startup::DemoMode) != 0; }

}  // namespace

void AttnSPTest() {
  const QString proc = QStringLiteral("AttnSPTest");
  auto stepT = [&](const std::function<void()>& f) { Step(kSpObjectName, proc, f); };
  // Each pad in turn between two words with no pad engaged.
  constexpr uint16_t kDriveWords[] = {0xFFFF, 0, 0x80, 0, 0x40, 0, 0x20, 0, 0x10, 0, 8, 0, 4, 0, 2, 0, 1, 0};
  const int16_t sramBits = int16_t(GateControlBit::SramDrive | GateControlBit::MuxSelect);
  stepT([&] { writeIo(SPPortMap.GateControlReg, 0, sramBits, 0); });
  stepT([] { writeIo(SPPortMap.SRAMAddrReg, 1, kWholeWord, 1); });
  MarkAttenTableOverwritten();
  for (const uint16_t word : kDriveWords) stepT([&] { writeIo(SPPortMap.SRAMDataReg, int16_t(word), kWholeWord, 1); });
  stepT([] {
    const int16_t drive = int16_t(GateControlBit::SramDrive);
    writeIo(SPPortMap.GateControlReg, drive, drive, 0);
  });
  for (int16_t n = 1; n <= 18; ++n) {
    stepT([&] { writeIo(SPPortMap.AttNoReg, n, kWholeWord, 1); });
    stepT([&] {
      if (SpMessageBoxes)
        prompts::MsgBox(" Attn SRAM Address =" + rt::Hex16(n));
      else
        WaitTicks(6);
    });
  }
  stepT([] { writeIo(SPPortMap.AttNoReg, 2, kWholeWord, 1); });
}

// ---- start-up and shutdown ----

namespace {
const QString kMain = QStringLiteral("frmExpProt");
}  // namespace

void StartSignalProcessor() {
  auto stepM = [](const std::function<void()>& f) { Step(kMain, QStringLiteral(".load"), f); };
  stepM([] { gSubtask = "Load Signal Processor"; });
  if (SpStatusEntry() >= ComponentStatusCode::NotFunctioning) {
    stepM([] { SetMainStatusText(" Looking for an installed Signal Processor (SP) card"); });
    stepM([] { AppendStartLogLine("Starting test of Signal Processor"); });
    stepM([] { ui::Forms::get<frmSignalProcessor>(); });
    stepM([] { WaitTicks(18); });
    stepM([] { SetMainMenuEnabled(MainMenu::mnuVSignalProcessor, true); });
  } else {
    stepM([] { SetMainStatusText("Signal Processor card not installed"); });
    stepM([] { AppendStartLogLine("Signal Processor not installed"); });
    stepM([] { SetMainMenuEnabled(MainMenu::mnuVSignalProcessor, false); });
  }
  stepM([] { WaitTicks(36); });
}

void StartupReferenceChannelTest() {
  auto stepM = [](const std::function<void()>& f) { Step(kMain, QStringLiteral(".load"), f); };
  if (DemoMode() || SpStatusEntry() < ComponentStatusCode::Functioning) return;
  if (gOptionsStartup & OptionBits::Startup::BypassReferenceChannelTest) {
    stepM([] { SetMainStatusText("Bypassing Reference Channel test"); });
    stepM([] { SleepMs(5000); });
  } else {
    stepM([] { SetMainStatusText("Starting Reference Channel test"); });
    stepM([] { ui::press(ui::Forms::get<frmSignalProcessor>().button("cmdTest")); });
  }
}

void ShutDownSignalProcessor() {
  auto stepM = [](const std::function<void()>& f) { Step(kMain, QStringLiteral(".Form_Unload"), f); };
  stepM([] { gSubtask = "Shutting down Signal Processor"; });
  if (SpStatusEntry() < 0) {
    stepM([] { SetMainStatusText(" Signal Processor was not started, no need to shut down"); });
  } else {
    stepM([] { SetMainStatusText(" Shutting down Signal Processor"); });
    stepM([] { ui::Forms::unload<frmSignalProcessor>(); });
  }
  stepM([] { SleepMs(2000); });
}
