#pragma once
// What the run console shows, for the folders below the run that read or press it: the run
// installs the view over its own controls (run::WireConsoleView), and they ask here, never
// the controls. The view is wiring, not state: a reset of the shared state keeps it. Without
// one (no run linked) NullView stands in: a reading is empty, a strict one and a press raise
// 91 as a control of a window not loaded would.
#include <QString>
#include <cstdint>
#include <optional>

namespace console {

class View {
 public:
  virtual ~View() = default;
  // Each gives nothing when the main window is not loaded.
  virtual std::optional<QString> startedText() = 0;
  virtual std::optional<QString> pauseCaption() = 0;
  // The run-time analysis box as the procedure files keep it: 0, 1 or 2 (grey).
  virtual std::optional<int16_t> runTimeAnalysisState() = 0;
  virtual bool collectingData() = 0;
  virtual void clearCollectingData() = 0;
  // Each raises as a control of the main window not there (the Run button's opening only
  // when strict).
  virtual void setRunTimeAnalysisState(int16_t state) = 0;
  virtual void pressRun() = 0;
  virtual void setRunEnabled(bool on, bool strict) = 0;
};

// No run linked: nothing shown or ticked, and what would act on a control raises 91.
class NullView final : public View {
 public:
  std::optional<QString> startedText() override { return std::nullopt; }
  std::optional<QString> pauseCaption() override { return std::nullopt; }
  std::optional<int16_t> runTimeAnalysisState() override { return std::nullopt; }
  bool collectingData() override { return false; }
  void clearCollectingData() override {}
  void setRunTimeAnalysisState(int16_t state) override;
  void pressRun() override;
  void setRunEnabled(bool on, bool strict) override;
};

// The view the folders below reach; nullptr puts the stand-in back. Returns the one replaced
// (nullptr for the stand-in).
View* Install(View* view);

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
