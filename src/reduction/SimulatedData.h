#pragma once
// Synthetic raw data for the first grid of the protocol: what the instrument would have
// delivered for a model sensor and a model sample, with the scatter of SimulationParams.
// Draws come from the program's one generator, in a fixed order, so the same actions
// after start-up give the same grid.
#include <QString>
#include <functional>

#include "reduction/CalculateArrays.h"
#include "reduction/ReductionHost.h"

enum class SimulationResult {
  Simulated,
  NoDataRequested,  // a measurement type other than 1..4: ThisGrid replaced, nothing else
  Refused,          // the grid cannot be simulated: nothing changed
};

// The status text that refuses a grid of type 1..4 with no frequency, no gap or a
// frequency of 0 MHz or less; empty when the grid can be simulated.
QString SimulationRefusal(const GridRecord& first);

// The menu item's work after the setup editor has closed: `takeGrid` replaces ThisGrid by
// the first grid; then Freq, Gap, the window's lists and SensorLevel are rebuilt and
// "Re-CalculateArrays" is enabled.
SimulationResult SimulateFirstGrid(const GridRecord& first, const std::function<void()>& takeGrid,
                                   ReductionHost& host);

// Fills SensorLevel (1..fnum, 0..gnum) from Freq and Gap.
void SimulateSensorLevel(const GridRecord& grid, ReductionHost& host);
