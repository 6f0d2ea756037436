// "Ref QTest": the reference channel measured through "Collect point" at 3 MHz and 99.5 MHz
// and judged; a pass makes the signal processor "calibrated". "SP QTest" on the mixer fixture.
#include "sp/frmSignalProcessor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/LogFiles.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "sp/ApplyPoint.h"
#include "sp/RefChannelTest.h"
#include "sp/SpPointMeasurement.h"
#include "sp/SpState.h"

// Works the window as an operator would: it fills the panel fields, presses "Collect point" and
// reads the results back from the output labels. RefChannelFailures then compares the low and high
// readings, and an empty text from it means a pass.
void frmSignalProcessor::cmdTest_Click() {
  const QString proc = QStringLiteral(".cmdTest_Click");
  auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, proc, f); };
  QPushButton* self = button("cmdTest");
  // Off until the panel has been put back at the end, so that the button cannot start a second run
  // on the same fields.
  step([&] { self->setEnabled(false); });
  const QString testing = QStringLiteral(" Testing Reference Channel");
  step([&] {
    ClearSpStatusLine();
    PrintSpStatusLine(testing);
  });
  step([&] { setMainStatus(testing); });
  // Held on through all three collections and cleared again as the last step.
  step([&] { check("ChkResetBasis")->setChecked(true); });
  if (gOptionsTest & OptionBits::Test::ResistorPlug) step([&] { setTicked("mnuTDDisablePhaseDemod", true); });

  // The point collection's starting settings; it may change the attenuator and the count.
  const std::pair<int, const char*> panel[] = {{PanelField::Lo1, "143"},    {PanelField::Lo2, "140"},
                                               {PanelField::AttNo, "12"},   {PanelField::Pulses, "400"},
                                               {PanelField::Period, "500"}, {PanelField::TGWidth, "25"},
                                               {PanelField::RGDelay, "2"},  {PanelField::RGWidth, "60"},
                                               {PanelField::CGDelay, "70"}};
  // The fields are filled in the order listed. The measured frequency is Lo1 less Lo2, here 143 -
  // 140 = 3 MHz.
  for (const auto& [field, text] : panel) {
    step([&] { setPanelText(field, QString::fromLatin1(text)); });
    if (field == PanelField::Lo2) step([&] { selectEntry(cmbData(PanelField::Mux), 0); });
  }
  // Reads what the labels show at this moment, so it must be called after the collection it
  // belongs to and before the next one overwrites them.
  auto reading = [&] {
    RefChannelReading r;
    step([&] { r.levelDbm = float(rt::Val(lblOutputData(6)->text())); });
    step([&] { r.snrDb = float(rt::Val(lblOutputData(7)->text())); });
    return r;
  };
  auto collectPoint = [&] { step([&] { ui::press(button("cmdCollectPoint")); }); };
  // Only the second collection counts at the low frequency.
  collectPoint();
  collectPoint();
  const RefChannelReading low = reading();
  // Only Lo1 moves, which gives 239.5 - 140 = 99.5 MHz. The attenuator and pulse count are not set
  // again, so this collection starts from whatever the earlier ones left in those fields.
  step([&] { setPanelText(PanelField::Lo1, "239.5"); });
  collectPoint();
  const RefChannelReading high = reading();

  QString message;
  step([&] { message = RefChannelFailures(low, high); });
  if (!message.isEmpty()) {
    message = "Ref Channel test failed  " + message;
    step([&] {
      ClearSpStatusLine();
      PrintSpStatusLine(message);
    });
    step([&] { setMainStatus(message); });
    // With ExitOnStartup set the box is left out, since it would hold the run until somebody
    // answered it. The failure still reaches both status displays and the error log.
    if (!(gOptionsTest & OptionBits::Test::ExitOnStartup))
      step([&] { prompts::MsgBox(message, prompts::Critical); });
    step([&] { AppendErrorLogLine(message); });
  } else {
    step([&] {
      ClearSpStatusLine();
      PrintSpStatusLine("Reference Channel passed all tests");
    });
    step([&] { setMainStatus("Reference Channel test OK"); });
    // Written on a pass only; a failure leaves the component status as it was.
    step([] { gComponentStatus[size_t(kSpComponentIndex)] = ComponentStatusCode::Calibrated; });
  }
  // Comes after the verdict, so that a newly written Calibrated status is already in place.
  step([] { PressInstrumentStatusUpdate(); });
  step([] { WaitTicks(18); });
  // Takes the panel away from the 99.5 MHz setting; against a Lo2 of 140 this is 10.5 MHz.
  step([&] { setPanelText(PanelField::Lo1, "150.5"); });
  step([&] { self->setEnabled(true); });
  step([&] { check("ChkResetBasis")->setChecked(false); });
}

// Judges one reading, the one left on the labels after a collection, a gate alignment and a
// collection without pulses, in that order. As in the reference test, an empty text from the
// judging function means a pass, but here the verdict goes neither to the error log nor to the
// component status.
void frmSignalProcessor::cmdSPQuickCheck_Click() {
  const QString proc = QStringLiteral(".cmdSPQuickCheck_Click");
  auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, proc, f); };
  // The wiring has to be in place before anything is collected, so the instructions come first.
  // The box offers OK alone, and the test goes on once it is closed.
  step([] {
    prompts::MsgBox(
        "This test is used to test the Signal Processor (SP) card using a mixer test fixture. Connect LO1 port on SP "
        "to L port on mixer. Conect LO2 port on SP to R port on mixer. Connect filter output of mixer to RF port of SP "
        "using 60 db pad in series.",
        prompts::OKOnly);
  });
  step([&] { check("ChkResetBasis")->setChecked(true); });
  step([&] { check("ChkRandom")->setChecked(false); });
  step([&] { check("ChkTransmit")->setChecked(true); });
  step([&] { check("chkRGEnable")->setChecked(true); });
  // Lo2, the attenuator number and the pulse count are not in this list, so the test runs with the
  // values already on the panel.
  const std::pair<int, const char*> panel[] = {{PanelField::Lo1, "150.5"},   {PanelField::Period, "500"},
                                               {PanelField::TGWidth, "25"},  {PanelField::RGDelay, "2"},
                                               {PanelField::RGWidth, "25"},  {PanelField::CGDelay, "70"}};
  for (const auto& [field, text] : panel) {
    step([&] { setPanelText(field, QString::fromLatin1(text)); });
    if (field == PanelField::Lo1) step([&] { selectEntry(cmbData(PanelField::Mux), 0); });
  }
  step([&] { setTicked("mnuTDDisablePhaseDemod", true); });
  step([&] { ui::press(button("cmdCollectPoint")); });
  // Follows the first collection and precedes the one without pulses, whose results are therefore
  // taken after the alignment.
  step([&] { PointMeasurementAbove().autoGateAlign(*this, 2); });
  step([&] { ui::press(button("CmdCollectNoPulses")); });
  // These three switches go to fixed settings, whatever they were before the test: basis reset
  // off, random on, phase demodulation enabled again.
  step([&] { check("ChkResetBasis")->setChecked(false); });
  step([&] { check("ChkRandom")->setChecked(true); });
  step([&] { setTicked("mnuTDDisablePhaseDemod", false); });

  RefChannelReading reading;
  // Level and S/N come from the same two labels that the reference test reads, 6 and 7.
  step([&] { reading.levelDbm = float(rt::Val(lblOutputData(6)->text())); });
  step([&] { reading.snrDb = float(rt::Val(lblOutputData(7)->text())); });
  QString message;
  step([&] { message = SpQuickTestFailures(reading); });
  if (!message.isEmpty()) {
    message = "SP Quick test failed  " + message;
    step([&] { setMainStatus(message); });
    step([&] {
      ClearSpStatusLine();
      PrintSpStatusLine(message);
    });
    step([&] { prompts::MsgBox(message, prompts::Critical); });
  } else {
    const QString passed = QStringLiteral("SP Quick Test passed all tests");
    step([&] {
      ClearSpStatusLine();
      PrintSpStatusLine(passed);
    });
    step([&] { setMainStatus(passed); });
  }
  step([] { WaitTicks(18); });
  step([&] { setPanelText(PanelField::Lo1, "150.5"); });
  step([&] { button("cmdTest")->setEnabled(true); });
  step([&] { check("ChkResetBasis")->setChecked(false); });
}

// Both menu items press the button instead of repeating its work, so menu and button run the same
// handler.
void frmSignalProcessor::mnuTRefChanQuick_Click() { ui::press(button("cmdTest")); }

void frmSignalProcessor::mnuTSPQuick_Click() {
  Step(kSpObjectName, QStringLiteral(".mnuTSPQuick_Click"), [&] { ui::press(button("cmdSPQuickCheck")); });
}
