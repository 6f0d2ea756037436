#pragma once
// The liquids an operator puts into the cell to calibrate the aqueous conductivity probe,
// each with its conductivity and permittivity laws in temperature.
#include "sim/SimCell.h"

namespace sim {

SimCell::LiquidLaws DistilledWater();
SimCell::LiquidLaws Kcl001Standard();  // 0.01 M KCl
SimCell::LiquidLaws Kcl01Standard();   // 0.1 M KCl
// The chamber left empty: air between the electrodes, no conductivity to speak of.
SimCell::LiquidLaws EmptyChamber();

// Empties the cell and fills it with the liquid, as the operator does between runs.
void Refill(SimCell& cell, const SimCell::LiquidLaws& liquid);

}  // namespace sim
