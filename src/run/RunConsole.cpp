/*
 * Answers questions about the run console by looking up the main window's controls at each call,
 * so nothing is cached here. Live readings go through the readings functions instead. Button
 * presses go through ui::press, while the state queries only read captions and flags. ConsoleView
 * offers much the same access as a console::View, which reaches its users only after
 * WireConsoleView has installed it.
 */
#include "run/RunConsole.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "core/MainFace.h"
#include "devices/LiveReadings.h"
#include "platform/Events.h"
#include "platform/RuntimeError.h"
#include "sample/SampleControls.h"
#include "state/run/RunConsoleView.h"

namespace run {

QString TemperatureText() { return readings::Text(readings::Reading::Temperature); }
QString PHText() { return readings::Text(readings::Reading::PH); }
QString ConductivityText() { return readings::Text(readings::Reading::Conductivity); }
QString ExperimentStartedText() { return MainText(MainCtl::lblTimeExperimentStarted); }
bool RunTimeAnalysisTicked() { return MainTicked(MainCtl::chkRunTA); }

void SetRunTimeAnalysis(bool on) {
  auto* box = MainWidget<QCheckBox>(MainCtl::chkRunTA);
  if (!box) rt::Raise(rt::ErrObjectVariable);
  box->setChecked(on);
}
bool DataReady() { return MainTicked(MainCtl::chkDataReady); }

// Stricter than RunButton's enabled flag: isEnabled is also false while a parent widget is
// disabled.
bool RunOffered() {
  auto* run = MainWidget<QPushButton>(MainCtl::cmdRun);
  return run && run->isEnabled() && run->text() == QLatin1String("Run");
}

// A missing button is silently ignored here, whereas PressRunButton raises for it.
void PressRun() {
  if (auto* run = MainWidget<QPushButton>(MainCtl::cmdRun)) ui::press(run);
}

namespace {
// A control that is not loaded leaves the defaults: empty caption, disabled, not visible.
ConsoleButton StateOf(MainCtl c) {
  ConsoleButton s;
  if (auto* b = MainWidget<QPushButton>(c)) {
    s.caption = b->text();
    // Both flags are the button's own, so a disabled or not yet shown parent does not make it read
    // as disabled or hidden.
    s.enabled = b->isEnabledTo(b->parentWidget());
    s.visible = !b->isHidden();
  }
  return s;
}
}  // namespace

ConsoleButton RunButton() { return StateOf(MainCtl::cmdRun); }
ConsoleButton PauseButton() { return StateOf(MainCtl::cmdPauseRestart); }

void PressPauseButton() {
  auto* pause = MainWidget<QPushButton>(MainCtl::cmdPauseRestart);
  if (!pause) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The main window's cmdPauseRestart is not loaded"));
  ui::press(pause);
}

void PressRunButton() {
  auto* run = MainWidget<QPushButton>(MainCtl::cmdRun);
  if (!run) rt::Raise(rt::ErrObjectVariable);
  ui::press(run);
}

void EnterTemperatureByHand(const QString& text) { readings::EnterTemperatureByHand(text); }
void TemperatureFromProbe() { readings::TemperatureFromProbe(); }

void SetRunEnabled(bool on) {
  if (auto* run = MainWidget<QPushButton>(MainCtl::cmdRun)) run->setEnabled(on);
}

void ShowConductivityReading(const QString& conductivity, const QString& permittivity) {
  readings::ShowConductivityReading(conductivity, permittivity);
}

bool PressStopThroughHold() {
  auto* run = MainWidget<QPushButton>(MainCtl::cmdRun);
  if (!run || run->text() != QLatin1String("Stop")) return false;
  // The button's own flag is saved apart from its parents' state; with isEnabled, a disabled
  // parent would be written back below as a hold on the button itself.
  const bool enabled = run->isEnabledTo(run->parentWidget());
  run->setEnabled(true);
  ui::press(run);
  // Puts back the flag read before the press, so a window's hold on the button outlasts the Stop.
  run->setEnabled(enabled);
  return true;
}

namespace {

// An absent control gives nullopt, which callers can tell from a control that is present with
// empty text.
std::optional<QString> Shown(MainCtl c) {
  if (MainObject(c)) return MainText(c);
  return std::nullopt;
}

// The console's view over the main window's controls.
class ConsoleView final : public console::View {
 public:
  std::optional<QString> startedText() override { return Shown(MainCtl::lblTimeExperimentStarted); }
  std::optional<QString> pauseCaption() override { return Shown(MainCtl::cmdPauseRestart); }
  std::optional<int16_t> runTimeAnalysisState() override {
    if (!MainWidget<QCheckBox>(MainCtl::chkRunTA)) return std::nullopt;
    return int16_t(sample::CheckValue(MainCtl::chkRunTA));
  }
  bool collectingData() override { return MainTicked(MainCtl::chkCollectingData); }
  void clearCollectingData() override { SetMainTicked(MainCtl::chkCollectingData, false); }
  void setRunTimeAnalysisState(int16_t state) override { sample::SetCheckValue(MainCtl::chkRunTA, state); }
  void pressRun() override { ui::press(sample::Ctl<QAbstractButton>(MainCtl::cmdRun)); }
  void setRunEnabled(bool on, bool strict) override {
    // Strict relies on sample::Ctl to deliver the button; otherwise a missing button is simply
    // skipped.
    if (strict) sample::Ctl<QWidget>(MainCtl::cmdRun)->setEnabled(on);
    else SetRunEnabled(on);
  }
};

}  // namespace

void WireConsoleView() {
  // Static because Install receives its address, so the view has to outlive this call; a repeated
  // call installs the same object.
  static ConsoleView view;
  console::Install(&view);
}

}  // namespace run
