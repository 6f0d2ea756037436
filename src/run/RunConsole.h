#pragma once
// What the run console and the live readings show, for the folders that read them: they ask
// here, never the boxes. Empty (nothing ticked, nothing pressed) when the main window is not
// loaded. The folders below the run read the run's phase in its shared state instead.
#include <QString>

namespace run {

// The live temperature box, pH box and conductivity box, as the probes or the operator left them.
QString TemperatureText();
QString PHText();
QString ConductivityText();
// When the running experiment started, as its label shows it.
QString ExperimentStartedText();
// The run-time analysis box ticked; ticking or clearing it raises 91 without the main window.
bool RunTimeAnalysisTicked();
void SetRunTimeAnalysis(bool on);
// The run's status box "Data ready".
bool DataReady();

// The Run button there, enabled and reading "Run"; pressing it as the operator would.
bool RunOffered();
void PressRun();
// Presses Run whatever it offers; raises 91 without the main window.
void PressRunButton();
// Presses Stop when the button reads "Stop", also while a window holds it disabled for the
// operator; false when it offers no Stop.
bool PressStopThroughHold();

// The temperature typed by hand (the box marked manual, it and its caption in red), and
// back to the probe's readings (black).
void EnterTemperatureByHand(const QString& text);
void TemperatureFromProbe();
// The Run/Stop and Pause/Resume buttons as they stand (empty without the main window), and a
// press of either as the operator's; a press raises 91 without the main window.
struct ConsoleButton {
  QString caption;
  bool enabled = false;
  bool visible = false;
};
ConsoleButton RunButton();
ConsoleButton PauseButton();
void PressPauseButton();

// Enables or disables the Run button, for a window that holds it from the operator.
void SetRunEnabled(bool on);

// Shows a probe's conductivity and relative permittivity in the live readings.
void ShowConductivityReading(const QString& conductivity, const QString& permittivity);

// A run under way holds the definitions locked and gives each back, at its end, what it was
// before. The sample frame is to come back enabled whatever it was: for a window that had
// disabled it and is gone by then. Nothing when no run holds the lock.
void ReleaseSampleFrameAfterTheRun();

// Installs the console's view for the folders below the run (state/run/RunConsoleView.h).
void WireConsoleView();

}  // namespace run
