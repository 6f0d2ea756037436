#pragma once
// One recording of the non-aqueous probe made into the cell's admittance, conductivity,
// resistance, capacitance and permittivity. Values the instrument has always kept in single
// precision are float here, sums included, since their rounding is part of the result; pi is
// the instrument's literal 3.14159. A statement that cannot be computed (a division by zero,
// a power of ten out of range) raises and leaves its target as it was.
#include <array>
#include <cstdint>

#include "platform/Array.h"

namespace nonaq {

constexpr double kPi = 3.14159;
constexpr double kEpsilon0 = 8.85e-12;  // F/m
constexpr double kDegreesPerRadian = 57.2958;

struct LogAmp {
  float c0 = 0;     // V at the reference current
  float scale = 0;  // V per decade (IC(170))
  float i0 = 0;     // reference current, A (IC(171))
};

// currentWave(1..N) from logAmpWave(1..N): in range a sample is i0 10^((V - c0) / scale) - bias;
// nine decades or more below i0 it takes the negated sample half a drive period earlier (0 in
// the first half period, and where half a period back rounds to before the first sample), since
// the amplifier sees one polarity only. Raises Overflow (6) for a
// power of ten out of range, Division by zero (11) for a scale of 0; currentWave is sized anew.
void Linearise(const rt::Array<float>& logAmpWave, const LogAmp& amp, float biasCurrent, int16_t samplesPerCycle,
               rt::Array<double>& currentWave);
// The largest value of the wave, starting from `peak`.
double PeakOf(const rt::Array<double>& wave, double peak);

// One signal at the drive frequency.
struct Component {
  float mag = 0;
  float phase = 0;  // rad, -pi/2..pi/2 (no quadrant)
  float real = 0;
  float imag = 0;
};
// The sums run over i = P+1..N (the first drive period is skipped). The drive's magnitude is
// its amplitude less its mean; the current's has no mean taken off.
Component DriveComponent(const rt::Array<double>& driveWave, int16_t samplesPerCycle);
Component CurrentComponent(const rt::Array<double>& currentWave, int16_t samplesPerCycle);

// What one press has computed so far; zero when a press starts. Index 0 is the first pass
// (full drive), 1 the second (half drive) of set-up 3.
struct PressValues {
  std::array<Component, 2> voltage{};
  std::array<Component, 2> current{};
  float deltaCurrentReal = 0, deltaCurrentImag = 0, deltaCurrentMag = 0, deltaCurrentPhase = 0;
  float deltaVoltageReal = 0, deltaVoltageImag = 0, deltaVoltageMag = 0, deltaVoltagePhase = 0;
  float incrAdmittance = 0;
  float admittance = 0;       // Y, S
  float admittancePhase = 0;  // theta, rad
  float admittanceReal = 0;   // G, conductance less leakage, S
  float admittanceImag = 0;   // B, susceptance, S
  float resistance = 0;       // Ohm
  float capacitancePf = 0;    // pF
};

struct PassAdmittance {
  float y = 0;
  float theta = 0;
};
// Y = current / drive magnitude, theta = current - drive phase, of pass index `pass` (0 or 1).
PassAdmittance PassAdmittanceOf(const PressValues& v, int pass);

// The bias current after the two passes of set-up 3, clamped to +-2E-10 A; sets
// v.incrAdmittance. Raises Division by zero when both passes had the same drive magnitude.
float UpdatedBiasCurrent(const PressValues& v, float biasCurrent, float& incrAdmittance);
constexpr float kBiasLimitA = 2e-10f;

// The admittance of the measurement with the leakage taken off: fills the differences, Y,
// theta, G, B, R and C of `v`. With `autoZero` (set-up 3 and AutoZero ticked) the leakage
// becomes this measurement's own conductance, so its G is 0; returns whether it did.
bool MeasurementAdmittance(PressValues& v, bool autoZero, float& leakage, int16_t frequencyHz);

// sigma = G K (S/m); epsr = K (B - omega Cs) / (omega eps0) with Cs in pF.
float Conductivity(float admittanceReal, float cellConstant);
float Permittivity(float admittanceImag, float cellConstant, int16_t frequencyHz, float strayCapacitancePf);

// The calibration in toluene after air at 20 Hz: the cell constant (1/m) from the two
// susceptances, and the stray capacitance (F) with it. Raises when they are equal.
struct ProbeCalibration {
  float cellConstant = 0;
  float strayCapacitanceF = 0;
};
ProbeCalibration CalibrateInToluene(float airSusceptance, float tolueneSusceptance);

}  // namespace nonaq
