/*
 * Turns a drive waveform into two recorded channels: the cell current is worked out from the
 * load's conductance and capacitance, passed through the logarithmic law, and both channels get
 * optional scatter. record() chains these steps. The load and the constants are read afresh at
 * each call, so a changed setting shows in the next record; only the random generator and its last
 * seed carry over.
 */
#include "sim/SimNonAqProbe.h"

#include <algorithm>
#include <cmath>

namespace sim {

double SimNonAqProbe::conductanceS() const {
  switch (load) {
    case Load::Liquid: return liquidConductivitySm / cellConstantPerM + leakageS;
    case Load::Air: return airConductanceS + leakageS;
    case Load::Toluene: return tolueneConductivitySm / cellConstantPerM + leakageS;
    case Load::Fixture1M: return 1e-6;
    case Load::Fixture10M: return 1e-7;
    case Load::Fixture100M: return 1e-8;
    case Load::FixtureOpen: return 0;
  }
  // Reached only if load holds a value outside the enumeration.
  return 0;
}

double SimNonAqProbe::capacitanceF() const {
  switch (load) {
    case Load::Liquid: return kEpsilon0 * liquidPermittivity / cellConstantPerM + strayCapacitanceF;
    case Load::Air: return kEpsilon0 / cellConstantPerM + strayCapacitanceF;
    case Load::Toluene: return kEpsilon0 * kToluenePermittivity / cellConstantPerM + strayCapacitanceF;
    default: return fixtureCapacitanceF;
  }
}

std::vector<double> SimNonAqProbe::current(const std::vector<double>& v, double ratePerS) const {
  const int n = int(v.size());
  // Indices past either end take the end sample. On a ramp 0, 1, 2 the slope at the first sample
  // is therefore (8 - 2) / 12 = 0.5 per sample, not 1.
  const auto at = [&](int i) { return v[size_t(std::clamp(i, 0, n - 1))]; };
  const double g = conductanceS(), c = capacitanceF();
  std::vector<double> i(v.size());
  for (int k = 0; k < n; ++k) {
    const double dvdt = (at(k - 2) - 8 * at(k - 1) + 8 * at(k + 1) - at(k + 2)) * ratePerS / 12;
    i[size_t(k)] = g * v[size_t(k)] + c * dvdt;
  }
  return i;
}

double SimNonAqProbe::logAmpVolts(double currentA) const {
  const double seen = currentA + logAmpBiasA;
  // The test keeps zero and negative currents out of the logarithm. With the default constants
  // 1e-9 A gives -1.125 V and no current gives -3.75 V.
  const double decades = seen > 0 ? std::log10(seen / logAmpI0A) : -10.0;
  return logAmpC0V + logAmpScaleVPerDecade * decades;
}

void SimNonAqProbe::record(const std::vector<double>& driveVolts, double ratePerS, std::vector<double>& channel6,
                           std::vector<double>& channel7) {
  const std::vector<double> i = current(driveVolts, ratePerS);
  channel6 = driveVolts;
  channel7.resize(i.size());
  for (size_t k = 0; k < i.size(); ++k) channel7[k] = logAmpVolts(i[k]);
  if (noiseVolts > 0) {
    // Reseeds only when noiseSeed has changed, so successive records continue one random sequence
    // instead of repeating the same scatter.
    if (seeded_ != noiseSeed) rng_.seed(seeded_ = noiseSeed);
    std::normal_distribution<double> noise(0.0, noiseVolts);
    for (size_t k = 0; k < i.size(); ++k) {
      channel6[k] += noise(rng_);
      channel7[k] += noise(rng_);
    }
  }
}

}  // namespace sim
