// The live reading boxes between probe and manual entry, the stirrer and its speed list, and
// the nonaqueous conductivity box.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "devices/LiveReadings.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "devices/motion/frmMotor.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "protocol/ExperimentDesign.h"
#include "run/NonAqProbe.h"
#include "sample/SampleValues.h"
#include "run/RunConsole.h"
#include "run/control/RunControl.h"
#include "run/control/RunSteps.h"
#include "sample/SampleControls.h"

namespace run {

void SetEnabled(MainCtl control, bool on) {
  if (auto* w = MainWidget<QWidget>(control)) w->setEnabled(on);
}

// Unlocking gives each control back the state it had before the lock, so boxes the start-up
// disabled for missing components stay disabled after a run.
// The run's own controls sit in the design frame and stay with the operator.
void LockDefinitions(bool locked) {
  // Widgets the main window lacks are left out, so the list never holds a null pointer.
  std::vector<const QWidget*> spared;
  for (MainCtl c : {MainCtl::cmdRun, MainCtl::cmdPauseRestart, MainCtl::cmdStir, MainCtl::lstStirSpeed, MainCtl::lblStir})
    if (const auto* w = MainWidget<QWidget>(c)) spared.push_back(w);
  // The sample frame follows only when the design frame reports true, which keeps the two holds in
  // step.
  if (design::HoldFrameForRun(locked, spared)) sample::HoldFrameForRun(locked);
}

// Does nothing unless the design frame is still held for a run.
void ReleaseSampleFrameAfterTheRun() {
  if (design::FrameHeldForRun()) sample::ReleaseFrameEnabled();
}


namespace {

constexpr int kRed = 0xFF;
constexpr int kWhite = 0xFFFFFF;

// Turns a colour with red in the lowest byte into Qt's order: 0xFF becomes QColor(255, 0, 0).
QColor ColourOf(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QPushButton* StirButton() { return MainWidget<QPushButton>(MainCtl::cmdStir); }

// The two properties are the stirrer's remembered state: StirWhite reads BackColor and
// lstStirSpeed_Click reads Tag. The palette is only what the operator sees, so all three must
// change together.
void PaintStir(bool on) {
  QPushButton* b = StirButton();
  if (!b) return;
  b->setProperty("BackColor", on ? kRed : kWhite);
  b->setProperty("Tag", on ? "On" : "Off");
  QPalette p = b->palette();
  p.setColor(QPalette::Button, ColourOf(on ? kRed : kWhite));
  b->setPalette(p);
}

// A button that is absent or was never painted counts as white, so the first click on a fresh
// button switches the stirrer on.
bool StirWhite() {
  QPushButton* b = StirButton();
  const QVariant colour = b ? b->property("BackColor") : QVariant();
  return !colour.isValid() || colour.toInt() == kWhite;
}

}  // namespace

void lblConductivityx_DblClick() {
  gSubtask.clear();
  QuietStep([] {
    // The monitor's tick is dropped only when the flip reports true; otherwise the menu stays as
    // it was.
    if (readings::FlipEntryMode(readings::Reading::Conductivity)) SetMainMenuChecked(MainMenu::mnuTMonitorNonaq, false);
  });
}

void lblDC_DblClick() {
  gSubtask.clear();
  Step("frmExpProt", "frmExpProt.lblDC_DblClick", [] { readings::FlipEntryMode(readings::Reading::Permittivity); });
}

bool StirOn() {
  frmMotor* motor = ui::Forms::loaded<frmMotor>();
  if (!motor) {
    // Painted before the message box opens, so the button already shows white while the box waits
    // for an answer.
    PaintStir(false);
    prompts::MsgBox("The stirrer is not available: the motor control is not running.", prompts::Exclamation);
    return false;
  }
  PaintStir(true);
  // Stir gets a local copy, so the chosen StirSpeed stays untouched by the call.
  float speed = StirSpeed;
  motor->Stir("On", speed);
  if (auto* list = MainWidget<QListWidget>(MainCtl::lstStirSpeed)) list->setFocus();
  return true;
}

// StirSpeed is kept, so the next StirOn resumes with the speed last chosen. Without a loaded motor
// window only the button changes.
void StirOff() {
  PaintStir(false);
  if (frmMotor* motor = ui::Forms::loaded<frmMotor>()) {
    float speed = 0;
    motor->Stir("Off", speed);
  }
}

void cmdStir_Click() {
  if (StirWhite()) StirOn();
  else StirOff();
}

void lstStirSpeed_Click() {
  auto* list = MainWidget<QListWidget>(MainCtl::lstStirSpeed);
  if (!list || !list->currentItem()) return;
  const QString text = list->currentItem()->text();
  // The speed is stored even with the stirrer off and then takes effect at the next StirOn. With
  // the stirrer on it also goes to the motor at once.
  StirSpeed = float(rt::Val(text));
  QPushButton* stir = StirButton();
  if (stir && stir->property("Tag").toString() == QLatin1String("On")) {
    if (frmMotor* motor = ui::Forms::loaded<frmMotor>()) {
      float speed = StirSpeed;
      motor->Stir("On", speed);
    }
    list->setProperty("Tag", text);
  }
}

namespace {

// What both nonaqueous callers do around a series: the run and the experiment design locked
// and the boxes emptied while it runs.
void HoldForProbe(bool held) {
  // Qt stacks override cursors, so the release takes off all of them and not just the one set
  // here. The boxes are emptied only on the way in, which leaves new readings standing after the
  // release.
  if (held) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  design::SetFrameEnabled(!held);
  SetEnabled(MainCtl::cmdRun, !held);
  if (held) {
    readings::SetText(readings::Reading::Conductivity, QString());
    readings::SetText(readings::Reading::Permittivity, QString());
  }
}

}  // namespace

void txtConductivity_Click() {
  // The click measures only for a box that is not held, a matching revision prefix and a component
  // status above 0; otherwise it does nothing.
  if (!MainFrame() || readings::Held(readings::Reading::Conductivity)) return;
  if (gNonAqConductivityRevision.left(3) != QLatin1String("ZQI")) return;
  if (gComponentStatus[ComponentIndex::NonAqConductivity] <= 0) return;
  NonAqProbeWindow* probe = NonAqProbe();
  if (!probe) return;
  HoldForProbe(true);
  // One measurement is asked for, and the frame and Run button are given back as soon as
  // pressMeasure() returns.
  probe->setTimesText(QStringLiteral("1"));
  probe->pressMeasure();
  HoldForProbe(false);
}

// The menu's tick is the switch: a click without it starts a long series, a click with it ends the
// series.
void mnuTMonitorNonaq_Click() {
  NonAqProbeWindow* probe = NonAqProbe();
  if (!probe) return;
  if (!MainMenuChecked(MainMenu::mnuTMonitorNonaq)) {
    // Ticked before the series starts, so that a click arriving while pressMeasure() runs takes
    // the ending branch below.
    SetMainMenuChecked(MainMenu::mnuTMonitorNonaq, true);
    readings::SetProbeFed(readings::Reading::Conductivity);
    HoldForProbe(true);
    probe->setTimesText(QStringLiteral("1000"));
    probe->pressMeasure();
    // Puts the count back to 1 and returns with the hold still on; the click that ends the monitor
    // releases it.
    probe->setTimesText(QStringLiteral("1"));
    return;
  }
  SetMainMenuChecked(MainMenu::mnuTMonitorNonaq, false);
  // Pressed only while the caption reads "Stop", since on an idle probe the same button would not
  // stop anything.
  if (probe->measureCaption() == QLatin1String("Stop")) probe->cmdMeasure_Click();
  HoldForProbe(false);
}

}  // namespace run
