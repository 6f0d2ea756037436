#include "state/run/RunState.h"

#include <utility>

int32_t SecondsLeft = 0;
float StartTemperature = -1.0f;

namespace run {
namespace {
RunPhase gPhase = RunPhase::Idle;
bool gLoops[2] = {false, false};
int gGridSerial = 0;
int gGridBoardFaults = 0;
int gPoints = 0;
int gTickDepth = 0;
// A press leaves kPending once, for kTaken or kRefused; the later of two answers is ignored.
enum PressState { kNoPress, kPending, kTaken, kRefused };
int gPress = kNoPress;
}  // namespace

RunPhase Phase() { return gPhase; }

QString TagOf(RunPhase phase) {
  switch (phase) {
    case RunPhase::Idle: return QStringLiteral("Stopped");
    case RunPhase::Checking: return {};
    case RunPhase::Certified: return QStringLiteral("Run");
    case RunPhase::Running: return QStringLiteral("Running");
    case RunPhase::Stopping: return QStringLiteral("Stop");
  }
  return {};
}

namespace {

RunButtonView*& InstalledButton() {
  static RunButtonView* button = nullptr;
  return button;
}

RunButtonView& Button() {
  static NullRunButtonView none;
  return InstalledButton() ? *InstalledButton() : none;
}

}  // namespace

RunButtonView* InstallRunButtonView(RunButtonView* button) { return std::exchange(InstalledButton(), button); }

void SetPhase(RunPhase phase) {
  // Stored before the view is called, so a view that asks Phase() gets the new value.
  gPhase = phase;
  Button().mirrorPhase(phase);
}

bool LoopRunning(Loop loop) { return gLoops[int(loop)]; }
LoopMark::LoopMark(Loop loop) : loop_(loop) {
  gLoops[int(loop_)] = true;
  if (loop_ == Loop::Grid) {
    ++gGridSerial;
    gGridBoardFaults = 0;
  }
}
int GridLoopSerial() { return gGridSerial; }
int NoteGridBoardFault() { return ++gGridBoardFaults; }
LoopMark::~LoopMark() { gLoops[int(loop_)] = false; }

// The former state is kept and put back, so a nested press does not erase the outer one's answer.
GridStartPress::GridStartPress() : outer_(gPress) { gPress = kPending; }
GridStartPress::~GridStartPress() { gPress = outer_; }
bool GridStartPress::refused() const { return gPress == kRefused; }
bool GridStartPressPending() { return gPress == kPending; }
void TakeGridStartPress() {
  if (gPress == kPending) gPress = kTaken;
}
void RefuseGridStartPress() {
  if (gPress == kPending) gPress = kRefused;
}

bool PointActive() { return gPoints > 0; }
// A count, not a flag: an inner mark that ends leaves the outer point active.
PointMark::PointMark() { ++gPoints; }
PointMark::~PointMark() { --gPoints; }

int TickDepth() { return gTickDepth; }
TickScope::TickScope() { ++gTickDepth; }
TickScope::~TickScope() { --gTickDepth; }

void ResetRunState() {
  gPhase = RunPhase::Idle;
  gLoops[0] = gLoops[1] = false;
  gGridSerial = 0;
  gGridBoardFaults = 0;
  gPoints = 0;
  gTickDepth = 0;
  gPress = kNoPress;
  SecondsLeft = 0;
  StartTemperature = -1.0f;
}

void PressStop() { Button().pressStop(); }

}  // namespace run
