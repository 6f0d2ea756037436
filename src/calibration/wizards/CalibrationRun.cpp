#include "calibration/wizards/CalibrationRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <cmath>

#include "calibration/wizards/WizardSteps.h"
#include "core/MainFace.h"
#include "devices/daq/frmDAQ.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "protocol/ExperimentDesign.h"
#include "run/RunConsole.h"
#include "sample/SampleValues.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RecordOutcome.h"
#include "state/run/RunState.h"

namespace calrun {

namespace {

using wizard::Main;

// The reading marker's colour; black (0) while the acquisition window is not loaded.
QColor MarkerColour() {
  frmDAQ* daq = ui::Forms::loaded<frmDAQ>();
  return daq ? daq->lblTempRecord()->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

using run::DataReady;

bool Deadline(qint64 end) { return clk::ElapsedMs() >= end; }

// The event loop's turn inside a wait: program time moves on even while Qt keeps finding
// events, and the real clock sleeps until an event or the turn's end.
void Turn() { clk::WaitMs(kWaitTurnMs); }

}  // namespace

QString WaitEndMessage(WaitEnd end) {
  switch (end) {
    case WaitEnd::Ready:
    case WaitEnd::WindowClosed: return {};
    case WaitEnd::RunEndedWithoutData:
      return QStringLiteral("The measurement ended without data. Nothing was calculated from it; measure again.");
    case WaitEnd::RunRefused:
      return QStringLiteral(
          "The measurement could not be started: the main window's Run button is not available. Wait until the "
          "main window is idle and measure again.");
    case WaitEnd::TimedOut:
      return QStringLiteral("The measurement took too long and was given up. Nothing was calculated; measure again.");
    case WaitEnd::TemperatureDrifting:
      return QStringLiteral(
                 "The sample's temperature did not settle: for %1 minutes each reading differed from the one before "
                 "by 0.02 C or more. Nothing was measured; let the sample settle and measure again.")
          .arg(kStableTemperatureLimitMs / 60000);
    case WaitEnd::NoTemperatureReading:
      return QStringLiteral(
                 "No temperature reading came from the data-acquisition board for %1 seconds, so the sample's "
                 "temperature could not be checked. Nothing was measured; see that the data-acquisition window "
                 "is open and reading, and measure again.")
          .arg(kNoReadingLimitMs / 1000);
  }
  return {};
}

CalibrationRun::CalibrationRun(ui::Form* wizard) : wizard_(wizard) {}

bool CalibrationRun::alive() const { return wizard_ && !wizard_->isUnloaded(); }

WaitEnd CalibrationRun::waitForStableTemperature(qint64 limitMs, qint64 noReadingLimitMs) {
  const qint64 end = clk::ElapsedMs() + limitMs;
  qint64 lastReadingMs = clk::ElapsedMs();
  QColor seen(Qt::black);
  float last = 0;
  for (;;) {
    Turn();
    if (!alive()) return WaitEnd::WindowClosed;
    const QColor now = MarkerColour();
    if (now != seen) {
      lastReadingMs = clk::ElapsedMs();
      const float t = float(rt::Val(run::TemperatureText()));
      const float d = std::fabs(last - t);
      last = t;
      if (d < kStableStepC) return WaitEnd::Ready;
    }
    seen = now;
    if (Deadline(end)) return WaitEnd::TemperatureDrifting;
    // The marker turns with every reading; a wait that sees it stand still sees no readings.
    if (clk::ElapsedMs() - lastReadingMs >= noReadingLimitMs) return WaitEnd::NoTemperatureReading;
  }
}

void CalibrationRun::setUpMainWindow(const MainSetup& s, const Statement& statement) const {
  statement([] { sample::LendDefinition(); });
  if (s.clearDispersedPhase) statement([] { sample::ClearDispersedPhase(); });
  statement([&] { sample::SetSampleName(s.sampleName); });
  if (s.attenuation) statement([&] { design::SetAttenuationMeasured(*s.attenuation); });
  if (s.afterAttenuation) statement(s.afterAttenuation);
  if (!alive()) return;
  if (s.cvi) statement([&] { design::SetCviMeasured(*s.cvi); });
  if (s.conductivity) statement([&] { design::SetConductivityMeasured(*s.conductivity); });
  if (s.numMeasIndex) statement([&] { design::ChooseRepeatEntry(*s.numMeasIndex); });
  if (s.realTimeAnalysis) statement([&] { run::SetRunTimeAnalysis(*s.realTimeAnalysis); });
  if (s.slot4) statement([&] { ProtocolStrings(4) = *s.slot4; });
}

WaitEnd CalibrationRun::pressRun() {
  if (!run::RunOffered() || run::Phase() != run::RunPhase::Idle) return WaitEnd::RunRefused;
  // "Data ready" also comes at the end of a stopped run; only a record of this run counts.
  run::SetRecordStored(false);
  run::PressRun();
  if (!alive()) return WaitEnd::WindowClosed;
  // A start the checks turned down leaves the run idle.
  if (run::Phase() == run::RunPhase::Idle && !DataReady()) return WaitEnd::RunRefused;
  return WaitEnd::Ready;
}

WaitEnd CalibrationRun::waitForDataReady(qint64 limitMs) {
  const qint64 end = clk::ElapsedMs() + limitMs;
  for (;;) {
    if (!alive()) return WaitEnd::WindowClosed;
    if (DataReady()) return run::RecordStored() ? WaitEnd::Ready : WaitEnd::RunEndedWithoutData;
    if (run::Phase() == run::RunPhase::Idle) return WaitEnd::RunEndedWithoutData;
    if (Deadline(end)) return WaitEnd::TimedOut;
    Turn();
  }
}

void CalibrationRun::StopRunningRun() {
  if (!MainFrame()) return;
  const auto starting = [] {
    return run::Phase() == run::RunPhase::Checking || run::Phase() == run::RunPhase::Certified;
  };
  if (starting()) {
    // A run still starting offers no Stop until the heartbeat has started it (up to a tick
    // later): it is stopped as soon as it does, whoever asked having gone meanwhile.
    auto* watch = new clk::Timer(qApp);
    watch->setInterval(100);
    QObject::connect(watch, &clk::Timer::timeout, watch, [watch, starting] {
      if (starting()) return;
      watch->setEnabled(false);
      watch->deleteLater();
      if (run::Phase() == run::RunPhase::Running) StopRunningRun();
    });
    watch->setEnabled(true);
    return;
  }
  // The wizard may hold the button disabled for the operator; its own Stop must act.
  run::PressStopThroughHold();
}

}  // namespace calrun
