#pragma once
// What the run console shows, for the folders below the run that read or press it: the run
// installs the view over its own controls (run::WireRunControl), and they ask here, never
// the controls. The view is wiring, not state: a reset of the shared state keeps it. Without
// one (no run linked) a reading is empty, a strict one and a press raise 91 as a control of
// a window not loaded would.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace console {

struct View {
  // Each gives nothing when the main window is not loaded.
  std::function<std::optional<QString>()> startedText, pauseCaption;
  // The run-time analysis box as the procedure files keep it: 0, 1 or 2 (grey).
  std::function<std::optional<int16_t>()> runTimeAnalysisState;
  std::function<bool()> collectingData;
  std::function<void()> clearCollectingData;
  // Each raises as a control of the main window not there (the Run button's opening only
  // when strict).
  std::function<void(int16_t)> setRunTimeAnalysisState;
  std::function<void()> pressRun;
  std::function<void(bool on, bool strict)> setRunEnabled;
};
void Install(View view);

// When the running experiment started, as its label shows it; empty, or with `strict` 91
// raised, without the main window.
QString StartedText(bool strict = false);
// The Pause button's caption; empty without the main window.
QString PauseCaption();
// The run-time analysis box's state (0, 1, 2); 91 raised without the main window. Setting
// it runs its click handler when the state changes; a state outside 0..2 raises 380.
int16_t RunTimeAnalysisState();
void SetRunTimeAnalysisState(int16_t state);
// Ticked or grey; false without the main window.
bool RunTimeAnalysisMarked();
// "Collecting data" ticked (false without the main window), and cleared.
bool CollectingData();
void ClearCollectingData();
// Presses Run as the operator would (91 raised without the main window); opens or closes it
// (without the main window: 91 raised when strict, else nothing).
void PressRun();
void SetRunEnabled(bool on, bool strict = true);

}  // namespace console
