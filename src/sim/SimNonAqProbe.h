#pragma once
// The non-aqueous conductivity probe on the simulated data-acquisition board: a two-electrode
// cell driven from analogue output 0, its drive read back on input 6 and its current through
// a logarithmic amplifier on input 7. The cell and the amplifier have true constants of their
// own, apart from IC, so a calibration has something to find.
#include <cstdint>
#include <random>
#include <vector>

namespace sim {

class SimNonAqProbe {
 public:
  // What the electrodes see: a liquid of the given conductivity and permittivity, air,
  // toluene, the test fixture's 1, 10 and 100 MOhm positions, or the fixture with its switch
  // between positions (its cable's capacitance alone).
  enum class Load { Liquid, Air, Toluene, Fixture1M, Fixture10M, Fixture100M, FixtureOpen };
  Load load = Load::Liquid;
  double liquidConductivitySm = 1e-9;
  double liquidPermittivity = 2.0;
  // Air is not a perfect insulator here: a pure capacitance puts the current exactly at 90
  // degrees, where the processing's arctangent (no quadrant) would flip B with the noise.
  double airConductanceS = 2e-12;
  double tolueneConductivitySm = 1e-13;
  static constexpr double kToluenePermittivity = 2.38;

  // The cell's true constants: I = G V + C dV/dt with G = sigma / K + leakage and
  // C = eps0 epsr / K + stray.
  double cellConstantPerM = 3.0;
  double strayCapacitanceF = 3e-12;
  double leakageS = 0;
  // The fixture's resistors sit on the same cable: its stray capacitance only.
  double fixtureCapacitanceF = 3e-12;

  // The log amplifier's true constants: V = c0 + scale log10((I + bias) / i0) while I + bias
  // is positive; otherwise the output sits below the floor nine decades under i0.
  double logAmpC0V = 0;
  double logAmpScaleVPerDecade = 0.375;
  double logAmpI0A = 1e-6;
  double logAmpBiasA = 0;

  // Scatter of each recorded sample, volts (standard deviation); deterministic when 0.
  double noiseVolts = 0;
  uint32_t noiseSeed = 1;

  static constexpr double kEpsilon0 = 8.854187817e-12;

  // The load's conductance (S) and capacitance (F) across the electrodes.
  double conductanceS() const;
  double capacitanceF() const;
  // The cell current at each drive sample (volts at `ratePerS` samples a second). The
  // derivative is taken on the drive as a smooth signal (a five-point stencil), the ends held.
  std::vector<double> current(const std::vector<double>& driveVolts, double ratePerS) const;
  double logAmpVolts(double currentA) const;
  // Channel 6 (drive) and channel 7 (log amplifier) of each sample, volts, noise included.
  void record(const std::vector<double>& driveVolts, double ratePerS, std::vector<double>& channel6,
              std::vector<double>& channel7);

 private:
  std::mt19937 rng_{1};
  uint32_t seeded_ = 1;
};

}  // namespace sim
