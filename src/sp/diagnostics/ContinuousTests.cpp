/*
 * Runs two menu toggles whose own tick is their only memory of being on. A first click sets the
 * tick and the shared switches, clears the graph window's record, captions and shows that window,
 * and presses the collect button last. A second click presses nothing and only puts the switches
 * and Frame2 back. Both tests use the same repeat and phase switches, Frame2 and record, so
 * whichever click came last decides their state.
 */
#include "sp/diagnostics/ContinuousTests.h"

#include <QCheckBox>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "sp/diagnostics/TestCommand.h"
#include "sp/diagnostics/frmGraph.h"
#include "sp/frmSignalProcessor.h"

// The presses call the handlers: a press from code runs them also while the panel, and
// the button with it, is disabled.
namespace {

QString DateAndTime(const QDateTime& when) {
  return rt::FormatDate(when, QStringLiteral("Short Date")) + QStringLiteral("  ") +
         rt::FormatDate(when, QStringLiteral("Long Time"));
}

void SetFrame2(frmSignalProcessor& w, bool on) { w.ctl<QWidget>("Frame2")->setEnabled(on); }

// The record reset, then the window shown with the start caption (the reference test sets
// the caption before it shows the window, the other after).
void ResetRecord() { ui::Forms::get<frmGraph>().ResetRecord(); }
// Reads the clock when the caption is set, so the start time shown is that of this step and not of
// the click.
void Caption(const QString& prefix) {
  ui::Forms::get<frmGraph>().setCaption(ContinuousStartCaption(prefix, clk::Now()));
}
void Show() { ui::Forms::get<frmGraph>().show(); }

}  // namespace

QString ContinuousStartCaption(const QString& prefix, const QDateTime& when) {
  return prefix + QStringLiteral(" - Started: ") + DateAndTime(when);
}

// Cutting at 62 drops the previous "Last Point" part, so the caption does not grow with each
// recording. Both prefixes have 27 characters and " - Started: " has 12; a ten-character date, two
// blanks and an eleven-character time bring that to exactly 62. Date or time forms that come out
// longer would lose their end here.
QString ContinuousLastPointCaption(const QString& caption, const QDateTime& when) {
  return caption.left(62) + QStringLiteral("       Last Point: ") + DateAndTime(when);
}

void mnuTRefChanContinuous_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".mnuTRefChanContinuous_Click"));
  // The tick is read before any step changes it, so one click runs one branch only.
  if (!window.ticked("mnuTRefChanContinuous")) {
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTRefChanContinuous", true); });
    run.step([](frmSignalProcessor& w) { w.cmdTest_Click(); });
    run.step([](frmSignalProcessor& w) { SetFrame2(w, false); });
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDRepeatCollectNoPulses", true); });
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDDisablePhaseDemod", false); });
    run.step([](frmSignalProcessor&) { ResetRecord(); });
    run.step([](frmSignalProcessor&) { Show(); });
    run.step([](frmSignalProcessor&) { Caption(QStringLiteral("Ref Channel Continuous Test")); });
    // Pressed last because the collecting must find the switches set and the record already
    // emptied.
    run.step([](frmSignalProcessor& w) { w.CmdCollectNoPulses_Click(); });
  } else {
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTRefChanContinuous", false); });
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDRepeatCollectNoPulses", false); });
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDDisablePhaseDemod", false); });
    run.step([](frmSignalProcessor& w) { SetFrame2(w, true); });
  }
}

void mnuTSPContinuous_Click(frmSignalProcessor& window) {
  const TestRun run(window, QStringLiteral(".mnuTSPContinuous_Click"));
  if (!window.ticked("mnuTSPContinuous")) {
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTSPContinuous", true); });
    run.step([](frmSignalProcessor& w) { SetFrame2(w, false); });
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDRepeatCollectNoPulses", true); });
    // This test ticks the phase demodulator's disable switch, where the reference test clears it;
    // both clear it when they are turned off.
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDDisablePhaseDemod", true); });
    run.step([](frmSignalProcessor& w) { w.check("ChkRandom")->setChecked(false); });
    run.step([](frmSignalProcessor&) { ResetRecord(); });
    run.step([](frmSignalProcessor&) { Caption(QStringLiteral("Signal Proc Continuous Test")); });
    run.step([](frmSignalProcessor&) { Show(); });
    run.step([](frmSignalProcessor& w) { w.CmdCollectNoPulses_Click(); });
  } else {
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTSPContinuous", false); });
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDRepeatCollectNoPulses", false); });
    run.step([](frmSignalProcessor& w) { SetFrame2(w, true); });
    run.step([](frmSignalProcessor& w) { w.setTicked("mnuTDDisablePhaseDemod", false); });
    // Turning the test off checks ChkRandom whatever its state was before the test began.
    run.step([](frmSignalProcessor& w) { w.check("ChkRandom")->setChecked(true); });
  }
}

// The item names must match those the handlers read and tick, or a toggle would never see itself
// as on.
void WireContinuousTests(frmSignalProcessor& window) {
  WireTestCommand(window, QStringLiteral("mnuTRefChanContinuous"),
                  [](frmSignalProcessor& w) { mnuTRefChanContinuous_Click(w); });
  WireTestCommand(window, QStringLiteral("mnuTSPContinuous"), [](frmSignalProcessor& w) { mnuTSPContinuous_Click(w); });
}
