#pragma once
// The program's processing of a collection, as far as level, phase and signal-to-noise go,
// written out plainly from its definition so the simulated board's inversion can be checked
// against it from the other end.
#include <array>
#include <cmath>

namespace simtest {

struct ProcessingConstants {
  double ic3 = 0, ic4 = 0;       // converter offsets
  double ic19 = 105;             // chain gain
  double ic23 = 1, ic24 = 0;     // quadrature gain and phase balance
  double ic173 = 0, ic174 = 0;   // electroacoustic background
  bool background = false;       // the Mux text starts "&H200C"
};

struct Processed {
  double gainDb = 0;
  double videoMagnDbm = 0;
  double sensorLevelDbm = 0;
  double phaseDeg = 0;
  double snrDb = 0;
};

// rf[0] pulses, rf[1..16] the statistics in volts.
inline Processed Process(const std::array<double, 17>& rf, double attenuationDb, int tgWidth100ns,
                         const ProcessingConstants& k) {
  Processed out;
  double s = (rf[1] - rf[3]) / 2;
  double c = (rf[2] - rf[4]) / 2;
  out.gainDb = k.ic19 + 30 - attenuationDb - 10 - (tgWidth100ns < 10 ? 10.5 : 0.5);
  s -= k.ic3;
  c -= k.ic4;
  const double p = k.ic24 * 3.141593 / 180;
  s = s / (k.ic23 * std::cos(p)) + c * std::tan(p);
  if (k.background) {
    const double g = std::pow(10.0, out.gainDb / 20);
    s -= k.ic173 * g;
    c -= k.ic174 * g;
  }
  double m = std::sqrt(s * s + c * c);
  if (m < 1e-6) m = 1e-6;
  if (c == 0) c = 1e-20;
  double phi = std::atan(s / c) * 57.29583;
  if (c < 0) phi += 180;
  if (phi < 0) phi += 360;
  if (phi >= 360) phi -= 360;
  if (phi < 0) phi += 360;
  out.phaseDeg = phi;
  out.videoMagnDbm = 10 * std::log10(m * m / 50) + 30;
  out.sensorLevelDbm = out.videoMagnDbm - out.gainDb;
  double b = 0;
  for (int i = 1; i <= 4; ++i) b += std::max(0.0, rf[size_t(i + 4)] * rf[size_t(i + 4)] - rf[size_t(i)] * rf[size_t(i)]);
  double nm = 0.5 * std::sqrt(b) * 0.66;
  if (nm < 1e-20) nm = 1e-20;
  if (rf[0] > 0) out.snrDb = nm <= 1e-10 ? 90 : std::min(90.0, 20 * std::log10(m * std::sqrt(rf[0]) / nm));
  return out;
}

// The smallest difference between two phases in degrees.
inline double PhaseDifference(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace simtest
