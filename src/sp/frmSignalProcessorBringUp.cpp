// The signal-processor window's load, which is the board's bring-up, and its start-up exercises.
#include "sp/frmSignalProcessor.h"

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
#include "sp/SpBringUp.h"
#include "sp/Synthesizers.h"

namespace {

const QString kLoad = QStringLiteral(".Form_Load");
// The PCI card's LED register, the bring-up's probe: region 2, its byte offset there.
constexpr int32_t kLedRegion = PciRegion::Control;
constexpr int32_t kLedOffset = SpRegister::PciLed - SpRegister::PciRegion2First;
constexpr uint32_t kLedProbe = 32;
constexpr uint32_t kLedSequence[] = {16, 8, 4, 0, 36};
constexpr qint64 kLedPauseMs = 500;
// The wait the PCI card is given after its LED sequence: 30 pauses, each with a turn of
// the event loop.
constexpr int kPciSettlingTurns = 30;
constexpr int kFpgaAttempts = 4;

bool step(const std::function<void()>& f) { return Step(kSpObjectName, kLoad, f); }
void subtask(const QString& text) { step([&] { gSubtask = text; }); }
void startLog(const QString& text) { step([&] { AppendStartLogLine(text); }); }
void errorLog(const QString& text) { step([&] { AppendErrorLogLine(text); }); }
int16_t& SpStatusEntry() { return gComponentStatus[size_t(kSpComponentIndex)]; }
bool DemoMode() { return (gOptionsStartup & OptionBits::Startup::DemoMode) != 0; }

}  // namespace

void frmSignalProcessor::wireBringUpHandlers() {
  ui::onClick(button("cmdTest"), [this] { cmdTest_Click(); });
  ui::onClick(button("cmdSPQuickCheck"), [this] { cmdSPQuickCheck_Click(); });
}

// Each statement is a step: a failure is reported and the bring-up goes on.
void frmSignalProcessor::Form_Load() {
  subtask("Setting form position, size, captions, and menu properties");
  step([&] { setCaption("Signal Processor Control"); });
  step([&] { ComponentNo = int16_t(kSpComponentIndex); });
  step([&] { ctl<QWidget>("picStatusBar")->hide(); });
  step([&] { configureForm(); });

  const bool demo = DemoMode();
  if (demo) {
    // Nothing touches the board; the status stays as stored.
    step([&] { setMainStatus(" SP not being initialized"); });
  } else {
    chooseBus();
    if (IsaBoard == 0)
      bringUpPci();
    else
      bringUpIsa();
  }

  subtask("Adding items to cmbo");
  FillPanelLists();

  if (!demo && SpStatusEntry() >= ComponentStatusCode::Functioning) runStartupExercises();

  step([] { ScopeSettings = {3, 50, 100}; });
  step([&] { ctl<QRadioButton>("optAutoGateAlign", 2)->setChecked(true); });

  subtask("Set visibility of test diagnostics");
  step([&] {
    const bool pci = IsaBoard == 0;
    for (int i : {1, 3, 4}) menu(QStringLiteral("mnuTDiagnostic(%1)").arg(i))->setVisible(!pci);
    for (int i = 14; i <= 28; ++i) menu(QStringLiteral("mnuTDiagnostic(%1)").arg(i))->setVisible(!pci);
    menu("mnuTDiagnostic(29)")->setVisible(pci);
  });
  step([&] { setTicked("mnuTMB", false); });
}

// The revision names the bus; a PCI card that refuses the probe write sends the bring-up to
// the older board with the refusal's status as the bus flag.
void frmSignalProcessor::chooseBus() {
  if (gSignalProcessorRevision.left(3) != QLatin1String("PCI")) {
    step([] { IsaBoard = -1; });
    return;
  }
  subtask("Setting if PCI card installed");
  int32_t probe = 0;
  step([&] { probe = spbus::Current().OutPciSpAccess(kLedRegion, kLedOffset, kLedProbe); });
  if (probe == 0) {
    int32_t last = 0;
    for (const uint32_t value : kLedSequence) {
      step([] { SpPauseMs(kLedPauseMs); });
      step([&] { last = spbus::Current().OutPciSpAccess(kLedRegion, kLedOffset, value); });
    }
    step([] { SpPauseMs(kLedPauseMs); });
    step([&] { IsaBoard = rt::CInt(last); });
  } else {
    step([] { prompts::MsgBox("Registry was wrong, we do not have working PCI, perhaps we have ISA card?"); });
    step([&] { IsaBoard = rt::CInt(probe); });
  }
}

void frmSignalProcessor::bringUpPci() {
  subtask("Setting up PCI card");
  step([] { SelectSpBus(false); });
  step([&] { setMainStatus(" Pci SP is installed"); });
  step([] { VoltsPerCount = float(kPciVoltsPerCount); });
  // The step text only names the wait; nothing is started or examined.
  subtask("Pci_SP_Init.exe ");
  for (int i = 0; i < kPciSettlingTurns; ++i) {
    step([] { SpPauseMs(500); });
    step([] { clk::DoEvents(); });
  }
  step([] { SpStatusEntry() = ComponentStatusCode::Functioning; });
}

void frmSignalProcessor::bringUpIsa() {
  subtask("Setting up ISA card");
  step([] {
    const int16_t flag = IsaBoard;  // the map's choice keeps the bring-up's own flag
    SelectSpBus(true);
    IsaBoard = flag;
  });
  step([] { VoltsPerCount = float(kIsaVoltsPerCount); });

  subtask("Loading SP FPGA");
  int16_t r = 0;
  for (int n = 1; n <= kFpgaAttempts; ++n) {
    startLog("Loading SP FPGA");
    r = 0;
    step([&] { r = xilinxLoad(SPBaseAddress); });
    if (r == XilinxResult::FileNotAccepted) {
      const QString s = QStringLiteral("SP FPGA Asc file is corrupt");
      step([&] { setMainStatus(s); });
      errorLog(s);
    } else if (r >= 2 && r <= 5) {
      const QString s = " SP FPGA firmware load at base address " + rt::Hex16(SPBaseAddress) + " failed!";
      step([&] { prompts::MsgBox(s, prompts::Information); });
      step([&] {
        ClearSpStatusLine();
        PrintSpStatusLine(s);
      });
      step([&] { setMainStatus(s); });
      startLog(s);
      errorLog(s);
    } else if (r != 0) {
      const QString s = "Error # " + rt::StrInt(r) + "  during FPGA load";
      startLog(s);
      errorLog(s);
    }
    if (r == 0) break;
  }
  if (r != 0) step([] { prompts::MsgBox("Bad xilinx load"); });
  step([] { WaitTicks(18); });

  // The self-test runs whatever the FPGA load gave.
  subtask("Initializing ISA card");
  startLog("Starting SP Initialization");
  subtask("Loading SP FPGA");
  int16_t k = 0;
  step([&] { k = ZR8KINIT(); });
  if (k < 0) {
    step([&] { setMainStatus(" SP not installed or not working"); });
    step([] { SpStatusEntry() = ComponentStatusCode::NotFunctioning; });
    startLog("SP not responding");
    errorLog("SP not responding in zr8kinit");
  } else if (k == 0) {
    step([] { SpStatusEntry() = ComponentStatusCode::Functioning; });
    step([&] { setMainStatus(" ISA SP tests OK"); });
    startLog("SP working OK");
  } else {
    step([] { SpStatusEntry() = ComponentStatusCode::Installed; });
    step([&] { setMainStatus(" ISA SP installed but not completely functional"); });
    startLog("ISA SP installed but not completely functional");
    errorLog("SP installed but error # " + rt::StrInt(k) + " in zr8kinit");
  }
  step([] { WaitTicks(18); });
  step([] { PressInstrumentStatusUpdate(); });
}

void frmSignalProcessor::runStartupExercises() {
  subtask("Testing SP");
  step([&] { setMainStatus(" SP Digital Attenuators tested one by one "); });
  step([] { AttnSPTest(); });
  step([&] { setMainStatus(" SP Digital Attenuators tested OK "); });

  // Schedule "1": its Click loads the attenuator table; once more after a second.
  auto* schedule = ctl<QComboBox>("cmbAttSchedule");
  step([&] { selectEntry(schedule, 0); });
  step([] { SpPauseMs(1000); });
  step([&] { ComputeDefaultAttControl(schedule->currentText()); });

  step([&] { ui::press(button("cmdSetHardware")); });
  // Each gate box off and on again, which writes its bit when it was ticked before.
  for (const char* box : {"ChkTransmit", "ChkRandom", "chkRGEnable"}) {
    step([&] { check(box)->setChecked(false); });
    step([&] { check(box)->setChecked(true); });
  }

  step([] { SetUpSynth(); });
  step([&] {
    SynthTestControls controls;
    controls.lo1Text = [this] { return panelText(PanelField::Lo1); };
    controls.continuous = [this] { return ticked("mnuTContinuous"); };
    SynthTest(controls);
  });
  step([&] { setMainStatus("SP Digital Frequency Synthesizer tested OK"); });
  startLog("SP Synthesizer tested OK");

  // Every panel value not yet applied, so the next press applies them all.
  for (int k = 0; k <= 13; ++k) step([&] { setPanelTag(k, kTagNotApplied); });
  subtask("Setting up hardware fpr measurement");
  step([&] { ui::press(button("cmdSetHardware")); });
  for (const char* box : {"ChkTransmit", "ChkRandom", "chkRGEnable"}) step([&] { check(box)->setChecked(true); });
}
