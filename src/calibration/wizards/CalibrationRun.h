#pragma once
// What the wizards that calibrate through an ordinary run share: the wait for a stable
// temperature on the acquisition timer's reading marker, the main window set up for the run,
// the Run press and the wait for "Data ready". Each wait gives the event loop its turns, ends
// when the wizard's window closes (its Cancel) and is bounded, and says why it ended.
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Form.h"

namespace calrun {

enum class WaitEnd {
  Ready,                // the temperature settled, the run started, or its data are ready
  WindowClosed,         // the wizard's window went (its Cancel) while it waited
  RunEndedWithoutData,  // the run ended (stopped, refused later) without ticking "Data ready"
  RunRefused,           // Run was disabled, did not read "Run", or the press started no run
  TimedOut,             // the wait's limit passed
  TemperatureDrifting,  // no two readings within kStableStepC before the limit
  NoTemperatureReading, // the acquisition gave no reading for kNoReadingLimitMs
};

// Program time the waits give before they end with TimedOut. A reading comes every 2 s, so
// a temperature that does not settle within the first limit is drifting; the second is far
// above any calibration run.
constexpr qint64 kStableTemperatureLimitMs = 30LL * 60 * 1000;
constexpr qint64 kDataReadyLimitMs = 4LL * 60 * 60 * 1000;
// Ten of the acquisition's readings: a wait that sees none in this time is told, not kept.
constexpr qint64 kNoReadingLimitMs = 20LL * 1000;
// A wait's turn: the event loop runs this long at most, and on the real clock the wait
// sleeps in it rather than spinning.
constexpr qint64 kWaitTurnMs = 100;

// The change between two readings below which the temperature counts as stable.
constexpr float kStableStepC = 0.02f;

// The operator's message for a wait that did not end Ready (empty for Ready and for a closed
// window, which needs none).
QString WaitEndMessage(WaitEnd end);

// The main window as a calibration run wants it. Unset fields leave their control alone.
struct MainSetup {
  QString sampleName;
  bool clearDispersedPhase = true;
  std::optional<bool> attenuation, cvi, conductivity, realTimeAnalysis;
  std::optional<int> numMeasIndex;
  std::optional<QString> slot4;
  // Runs between the attenuation box and the others (a wizard's own pause there).
  std::function<void()> afterAttenuation;
};

// Runs one statement of a wizard's step: a failure gets the wizard's own box and the next
// statement runs.
using Statement = std::function<void(const std::function<void()>&)>;

class CalibrationRun {
 public:
  explicit CalibrationRun(ui::Form* wizard);

  // True while the wizard's window is loaded.
  bool alive() const;

  // Ends at the first new reading (the marker's colour changes) within kStableStepC of the
  // reading before it; the first reading is compared with 0.
  WaitEnd waitForStableTemperature(qint64 limitMs = kStableTemperatureLimitMs,
                                   qint64 noReadingLimitMs = kNoReadingLimitMs);
  // Sets the main window's sample name, dispersed phase, boxes, repeat count and slot 4.
  void setUpMainWindow(const MainSetup& setup, const Statement& statement) const;
  // Presses Run when it is enabled and reads "Run"; Ready when a run started.
  WaitEnd pressRun();
  // Ends when "Data ready" is ticked: Ready when the run wrote its record, else (a stopped
  // run ticks it too) RunEndedWithoutData.
  WaitEnd waitForDataReady(qint64 limitMs = kDataReadyLimitMs);

  // Asks a running run to stop through its button, as the operator's Stop would; a run still
  // starting is stopped as soon as its button offers Stop.
  static void StopRunningRun();

 private:
  QPointer<ui::Form> wizard_;
};

}  // namespace calrun
