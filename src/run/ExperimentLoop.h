#pragma once
// The experiment loop (frmSet.Start): every active grid of m, m.RepeatCount times; each
// repetition notes the conditions, measures its grids through the grid window's Start,
// averages the conditions, has the main window write its record and runs the branch after
// the measurement. Stop between grids or in the wait after them leaves both loops: nothing
// averaged or written for that repetition.
#include <functional>

namespace ui {
class Form;
}

namespace run {

// The most grids the protocol's table holds.
constexpr int kMaxActiveGrids = 4;

// The loop. `gridWindow` loads the grid window (when it is not loaded) and returns it; its
// cmdStart runs the grid loop.
void ExperimentLoop(const std::function<ui::Form&()>& gridWindow);

}  // namespace run
