#pragma once
// The simulated cell takes its spectrum from the size engine's theory for the sample its
// description names, with the phases' rows of the main database's "Materials".
#include <memory>

namespace sim {
class SimCell;
class SimSignalProcessor;
}  // namespace sim

// Reads the description of the program folder (a wrong one is told to the operator and
// the default dispersion taken), sets the board's noise from it and installs the spectrum.
// The rows are read at the first measurement, once the start-up has the database in place;
// without them the cell keeps its parametric model.
void InstallCellSample(sim::SimCell& cell, sim::SimSignalProcessor* board);
