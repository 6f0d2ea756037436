#pragma once
// What the property searches (thermal expansion, structure, volume fraction) and the
// large-particle searches share: how they reach the window, the colouring of the boxes they
// are fitting, the shell test and the pattern step of their descents.
//
// A descent is a run of sweeps; each sweep moves every parameter once with PatternStep and
// ends the descent when no move lowered the best error. Steps keep their value and sign from
// sweep to sweep: a reversal holds for good.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "analysis/size/PsdModel.h"

// A box of the analysis window by name and array index (-1 for a single control).
struct ResultBox {
  const char* name = "";
  int index = -1;
};

// Colours (&HBBGGRR or a system colour) of a box while a search fits it, and after.
inline constexpr uint32_t kSearchBusyBack = 0xFF0000;   // blue
inline constexpr uint32_t kSearchBusyFore = 0xC0C0C0;   // light grey
inline constexpr uint32_t kSearchDoneBack = 0x80000005;  // the window background
inline constexpr uint32_t kSearchDoneFore = 0xFF0000;   // blue
// The width (twips) at which the window shows the option frames the searches report in.
inline constexpr int kSearchWindowWidth = 12700;

// How a search reaches its window. Every member may be left empty (tests, benchmarks).
struct SearchHooks {
  float dmin_box = 0, dmax_box = 0;  // the size boxes, micron, for every evaluation
  std::function<void()> yield;       // one turn of the event loop
  std::function<void(int widthTwips)> widen;
  std::function<void(const std::vector<ResultBox>& boxes, bool busy)> colour;
  // `value` shown in `box` with the format pattern (as the window formats numbers).
  std::function<void(ResultBox box, double value, const char* format)> show;
  // Just before each evaluation, with the trial in place (traces in tests and benchmarks).
  std::function<void()> evaluating;

  void Yield() const {
    if (yield) yield();
  }
  void Widen() const {
    if (widen) widen(kSearchWindowWidth);
  }
  void Busy(const std::vector<ResultBox>& boxes, bool busy) const {
    if (colour) colour(boxes, busy);
  }
  void Show(ResultBox box, double value, const char* format) const {
    if (show) show(box, value, format);
  }
  void Evaluating() const {
    if (evaluating) evaluating();
  }
};

// The cell's liquid shell c*(d/2)^D is at least 0.001 micron around the smallest and the
// largest class (d(1), d(21)) of the last evaluated distribution.
bool ShellTestPasses(const PsdModel& psd, float shell_coefficient, float shell_exponent);

// Where a parameter may go: low <= x, and x <= high (x < high when highOpen).
struct ParamRange {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool highOpen = false;
  bool contains(double x) const { return x >= low && (highOpen ? x < high : x <= high); }
};

// What a forward move out of range does: Stop ends the whole descent with x left outside;
// Undo takes the move back unevaluated and tries the other side.
enum class LeaveRule { Stop, Undo };

struct PatternParam {
  float* x = nullptr;
  float* h = nullptr;  // the step; flipped for good by a reversal
  ParamRange range{};
  LeaveRule rule = LeaveRule::Undo;
  bool shellTest = false;              // a move whose distribution fails it is taken back
  std::function<void()> changed;       // after every change of x, before anything else
};

enum class StepOutcome { Improved, Kept, DescentEnds };

// One move of p.x: tries x + h, then (reversing h) x - h, and keeps the first whose error is
// strictly below `best`, which it then lowers. A tried point whose distribution fails the shell
// test ends the move. Otherwise x ends where it started, so x always stands at its start or at
// an evaluated point whose error is `best`. Points outside the range are not evaluated.
// `evaluate` computes the error of the current point; `shellPasses` tests the distribution
// evaluated last.
StepOutcome PatternStep(const PatternParam& p, float& best, const std::function<float()>& evaluate,
                        const std::function<bool()>& shellPasses);
