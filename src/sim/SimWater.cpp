/*
 * Gives the cell water's sound speed and purely quadratic attenuation, with no spectrum and no
 * zeta potential.
 */
#include "sim/SimWater.h"

namespace sim {

void FillWithDistilledWater(SimCell& cell) {
  cell.spectrum = nullptr;
  cell.soundSpeedMs = 1497;
  cell.referenceTemperatureC = 25;
  cell.soundSpeedPerDegC = 2.4;
  cell.attenuationLinearDbPerCmMhz = 0;
  cell.attenuationQuadraticDbPerCmMhz2 = kWaterAttenuationDbPerCmMhz2;
  cell.zetaMv = 0;
}

}  // namespace sim
