#include "sim/SimLiquids.h"

namespace sim {

namespace {
constexpr double kWaterPermittivity = 78.54, kPermittivityFall = 0.00466;
}

SimCell::LiquidLaws DistilledWater() { return {0.0004, 0.022, kWaterPermittivity, kPermittivityFall}; }
SimCell::LiquidLaws Kcl001Standard() { return {0.1408, 0.022, kWaterPermittivity, kPermittivityFall}; }
SimCell::LiquidLaws Kcl01Standard() { return {1.285, 0.0252, kWaterPermittivity, kPermittivityFall}; }
// A k25 of 0 would leave the conductivity as it stood: air's is the smallest one.
SimCell::LiquidLaws EmptyChamber() { return {1e-15, 0, 1, 0}; }

void Refill(SimCell& cell, const SimCell::LiquidLaws& liquid) {
  cell.liquid = liquid;
  cell.conductivitySm = cell.conductivityNowSm();
  cell.relativePermittivity = cell.permittivityNow();
}

}  // namespace sim
