#pragma once
// Where a run stands, for the run start, the heartbeat, the grid and experiment loops and
// the Run button. One setter hands the phase to the Run button (its Tag), so the button and
// the state cannot disagree.
#include <QString>
#include <cstdint>
#include <functional>

namespace run {

enum class RunPhase {
  Idle,       // Tag "Stopped"
  Checking,   // the start checks ask the operator; the Tag stays as it was
  Certified,  // the checks passed; Tag "Run"
  Running,    // Tag "Running"
  Stopping,   // Stop was pressed; Tag "Stop"
};

RunPhase Phase();
// Sets the phase and hands it to the Run button.
void SetPhase(RunPhase phase);
// The Tag a phase gives cmdRun; empty for Checking, which leaves it unchanged.
QString TagOf(RunPhase phase);
// Stop was asked for: loops and points give up at their next check.
inline bool StopRequested() { return Phase() == RunPhase::Stopping; }
// From the passed checks to the end of Stop's work: the run goes on unattended.
inline bool InRun() {
  const RunPhase p = Phase();
  return p == RunPhase::Certified || p == RunPhase::Running || p == RunPhase::Stopping;
}
// Presses Stop as the operator would, when the Run button offers it.
void PressStop();

// The main window's Run button as the run's state reaches it: the run control, above this
// folder, installs it (run::WireRunControl). Without it NullRunButtonView stands in and neither
// call does anything.
class RunButtonView {
 public:
  virtual ~RunButtonView() = default;
  // The phase's Tag written on the button.
  virtual void mirrorPhase(RunPhase phase) = 0;
  // Stop pressed, when the button offers it.
  virtual void pressStop() = 0;
};

class NullRunButtonView final : public RunButtonView {
 public:
  void mirrorPhase(RunPhase) override {}
  void pressStop() override {}
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
RunButtonView* InstallRunButtonView(RunButtonView* button);

// The loops that can run. A Start while its own loop runs is refused; so is the experiment
// loop while a grid loop runs, and the grid loop while the experiment loop runs, unless the
// experiment loop itself presses it (GridStartPress).
enum class Loop { Grid, Experiment };
bool LoopRunning(Loop loop);
// Counts the grid loops begun since the start: what happens in one grid is told together.
int GridLoopSerial();
// Counts a board fault of the grid loop in hand; returns how many it has had.
int NoteGridBoardFault();
// Marks its loop as running for its lifetime.
class LoopMark {
 public:
  explicit LoopMark(Loop loop);
  ~LoopMark();
  LoopMark(const LoopMark&) = delete;
  LoopMark& operator=(const LoopMark&) = delete;

 private:
  Loop loop_;
};

// The experiment loop's press of the grid window's Start, for its lifetime. The grid loop
// that starts for it takes it; a grid loop that refuses it while it is untaken leaves it
// refused, so the experiment loop knows its grid was not measured.
class GridStartPress {
 public:
  GridStartPress();
  ~GridStartPress();
  GridStartPress(const GridStartPress&) = delete;
  GridStartPress& operator=(const GridStartPress&) = delete;
  bool refused() const;

 private:
  int outer_;
};
// An experiment loop's press waits for its grid loop.
bool GridStartPressPending();
void TakeGridStartPress();
void RefuseGridStartPress();

// A measurement point (the heartbeat's step that measures, until the loop or the demo path
// returns): while it is active no other point starts, no controller steps and the end waits.
bool PointActive();
class PointMark {
 public:
  PointMark();
  ~PointMark();
  PointMark(const PointMark&) = delete;
  PointMark& operator=(const PointMark&) = delete;
};

// How deep the heartbeat is nested: 1 in a tick, 2 in a tick that runs inside another
// (a demo wait, a message box, a wizard's Next).
int TickDepth();
class TickScope {
 public:
  TickScope();
  ~TickScope();
  TickScope(const TickScope&) = delete;
  TickScope& operator=(const TickScope&) = delete;
};

void ResetRunState();

}  // namespace run

// The seconds left to the end of the experiment: estimated by the titration protocol editor,
// kept current by the heartbeat.
extern int32_t SecondsLeft;

// The sample temperature when the run started; negative until a run takes it (the end of
// the start-up sets -1).
extern float StartTemperature;
