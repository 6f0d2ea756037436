// The motor window's two gap calibrations on its Test menu: the sensor's compliance, IC(29),
// and the minimum gap at the stop, IC(1). Every move goes through the window's own gap
// controls; each wait for a move gives up after kCalibrationWaitMs of program time and the
// calibration then ends without storing anything.
#include <QCheckBox>
#include <QComboBox>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/HandOver.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/Services.h"
#include "devices/motion/frmMotor.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

namespace {

const char* const kComplianceTitle = "Calibration of Gap Compliance";

const char* const kMinimumGapNote =
    "Note: You must calibrate the gap compliance before doing this procedure. If you have not done this, press "
    "Cancel now and do this test first.\n\nIf compliance already checked, empty chamber of any sample, remove any "
    "test fixtures or obstructions from chamber, dry off faces of transducer with cotton swab, and click OK when "
    "ready";

const char* const kMinimumGapPrompt =
    "Select 10 mm gauge, loosen knurled knob at one end, compress other end between fingers,"
    " and then lock in this fully closed position."
    "\n\n"
    "Insert gauge between transmit and receive transducers and align squarely in center."
    " Release gauge by loosening knurled knob and then lock this position by again tightening knob."
    "\n\n"
    "Remove gauge and measure distance between tips with digital calipers. "
    " Enter measured value in mm in box below.";

}  // namespace

// Polls the box until it is ticked or kCalibrationWaitMs has passed, 60 seconds in the message. It
// cannot tell which move set the tick, so the caller must have started its move, with the old tick
// cleared, before waiting. constantsChanged only chooses the closing sentence; restoring a
// constant is left to the caller.
bool frmMotor::waitForMove(bool constantsChanged) {
  if (clk::WaitUntil([this] { return chkGapMoveComplete()->isChecked(); }, kCalibrationWaitMs)) return true;
  prompts::MsgBox(QStringLiteral("The gap motor did not report the end of its move within %1 seconds, so the "
                                 "calibration was stopped. %2")
                      .arg(kCalibrationWaitMs / 1000)
                      .arg(constantsChanged ? QStringLiteral("The new constant had already been saved.")
                                            : QStringLiteral("No instrument constant was changed.")),
                  prompts::Exclamation, "Motor Control");
  return false;
}

// cmbGapNoDesired: "*" and the numbers 1..numbers; cmbGapDesired: gapText(k) for k in first..last.
void frmMotor::fillCalibrationLists(int numbers, const std::function<QString(int)>& gapText, int first, int last) {
  // The guard lives to the end of the function and so spans the rebuilding of both lists. Because
  // of the "*" entry, number n sits at index n, while gapText(k) sits at index k - first.
  ui::InitGuard quiet(this);
  cmbGapNoDesired()->clear();
  cmbGapNoDesired()->addItem("*");
  for (int i = 1; i <= numbers; ++i) cmbGapNoDesired()->addItem(QString::number(i));
  cmbGapDesired()->clear();
  for (int k = first; k <= last; ++k) cmbGapDesired()->addItem(gapText(k));
}

// Closes the gap on a test bar in steps of 0.01 mm until the operator reports that the bar is no
// longer free, and stores the distance left above the stop as the compliance. The constant is 0
// during the run, so the old correction does not enter the measurement.
void frmMotor::mnuTCalibrateCompliance_Click() {
  if (!testMenuAllowed()) return;
  const float kept = IC(icx::GapCompliance);
  IC(icx::GapCompliance) = 0;
  // The constant is already zeroed in the shared table, so each early return must go through here
  // or the 0 would stay in force.
  auto giveUp = [&] { IC(icx::GapCompliance) = kept; };

  selectGap(GapRequestMode::Max);
  if (!waitForMove(false)) return giveUp();
  prompts::MsgBox("Empty chamber, insert test bar between transmit and receive transducer, click OK when ready",
                  prompts::Information);
  mnuTForgetGap_Click();
  selectGap(GapRequestMode::Min);
  if (!waitForMove(false)) return giveUp();

  const double stopMm = double(IC(icx::GapStop)) * 1000.0;
  // The constant is in metres and the list in mm. With a stop of 0.0005 m, k = 1 gives 0.5 + 0.40
  // = "00.900" and k = 40 gives "00.510", so the list runs from wide to narrow.
  fillCalibrationLists(
      40, [](int k) { return rt::Format((double(IC(icx::GapStop)) + (41 - k) * 0.00001) * 1000.0, "00.000"); }, 1, 40);
  setDesiredIndex(cmbGapNoDesired(), 0);

  bool cancelled = false;
  // k + 1 skips the "*" at index 0. No ends the search with the present gap as the result, and so
  // does the 40th gap even when it is answered with Yes; Cancel alone discards the measurement.
  for (int k = 0;;) {
    setDesiredIndex(cmbGapNoDesired(), k + 1);
    SleepMs(100);
    if (!waitForMove(false)) return giveUp();
    const int answer = prompts::MsgBox("Gap " + rt::Str(k) + " is " +
                                           rt::Format(rt::Val(cmbGapDesired()->currentText()), "0.000000") +
                                           "\n\nIs gauge still free?",
                                       prompts::YesNoCancel, "Title");
    if (answer == prompts::No) break;
    if (answer == prompts::Cancel) {
      cancelled = true;
      break;
    }
    if (++k >= 40) break;
  }

  bool stored = false;
  if (!cancelled) {
    // c is in mm: a selected gap of 0.700 over a stop of 0.500 gives 0.2, stored below as 0.0002
    // m. The constant added to it is the 0 set at the start.
    const double c = rt::Val(cmbGapDesired()->currentText()) - stopMm;
    prompts::MsgBox("Measured Compliance is  " + rt::Format(double(IC(icx::GapCompliance)) * 1000.0 + c, "0.0000") +
                        " mm\nInstrument Constant is being updated",
                    prompts::Information, kComplianceTitle);
    IC(icx::GapCompliance) = float(c / 1000.0 + double(IC(icx::GapCompliance)));
    HandOverConstants();
    stored = true;
  } else {
    prompts::MsgBox("No value was entered, original calibration has been restored. Repeat test or ignore.",
                    prompts::Information, kComplianceTitle);
    IC(icx::GapCompliance) = kept;
  }
  selectGap(GapRequestMode::Max);
  // The result is not needed, as nothing follows; stored makes the message say truthfully whether
  // the constant was saved if this last move times out.
  waitForMove(stored);
}

// Moves to a nominal 10 mm, has the operator measure the real gap with a gauge, and shifts the
// stop constant by the difference. Cancel at the first question leaves before any move or change.
void frmMotor::mnuCMinimumGap_Click() {
  if (!testMenuAllowed()) return;
  if (prompts::MsgBox(kMinimumGapNote, prompts::OKCancel, "Calibrate Minimum Gap") == prompts::Cancel) return;
  mnuTForgetGap_Click();
  selectGap(GapRequestMode::Max);
  if (!waitForMove(false)) return;

  fillCalibrationLists(30, [](int k) { return rt::Format(1 + k, "00.000"); }, 0, 30);
  // The list starts at 1 mm, so index 9 is "10.000", the size of the gauge the prompt asks for.
  setDesiredIndex(cmbGapDesired(), 9);
  // SetGap takes both arguments by reference, hence the named variables.
  int16_t mode = GapRequestMode::Position;
  float target = float(rt::Val(cmbGapDesired()->currentText()));
  SetGap(mode, target);
  SleepMs(100);
  if (!waitForMove(false)) return;
  SleepMs(1000);

  const double measured = rt::Val(prompts::InputBox(kMinimumGapPrompt));
  // With a stop of 0.0005 m and a measured 10.12 mm, g is 0.5 + (10.12 - 10) = 0.62 mm, stored as
  // 0.00062 m. An entry read as 0 gives -9.5 and is refused below.
  const double g = double(IC(icx::GapStop)) * 1000.0 + (measured - rt::Val(cmbGapDesired()->currentText()));
  prompts::MsgBox("Measured Minimum Gap is  " + rt::Format(g, "0.0000") + " mm");
  // Both limits are themselves refused; outside them the stop constant keeps its value.
  if (g > 0 && g < 0.8)
    IC(icx::GapStop) = float(g / 1000.0);
  else
    prompts::MsgBox("Calibration Failed");
  HandOverConstants();
}
