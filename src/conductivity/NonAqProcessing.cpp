/*
 * Turns the sampled drive and log-amplifier voltages into a probe's conductivity, permittivity and
 * calibration constants. Linearise first recovers current from the log-amplifier voltage, then one
 * synchronous sum reduces drive and current to amplitude and phase. The two-pass functions need
 * entries 0 and 1 of the voltage and current in PressValues filled beforehand, and they write the
 * combined admittance back there. The code keeps no state of its own, and a zero divisor or
 * non-finite result raises a runtime error.
 */
#include "conductivity/NonAqProcessing.h"

#include <cmath>

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace nonaq {

namespace {

// A quotient as the runtime gives it: a zero divisor or a result out of range is an error of
// the statement, never an infinity stored.
double Div(double numerator, double denominator) {
  if (denominator == 0) rt::Raise(rt::ErrDivisionByZero);
  const double q = numerator / denominator;
  if (!std::isfinite(q)) rt::Raise(rt::ErrOverflow);
  return q;
}

// A value stored in single precision; out of its range is an overflow.
float Sng(double value) {
  if (!std::isfinite(value)) rt::Raise(rt::ErrOverflow);
  return rt::CSng(value);
}

// Correlates the wave with a cosine and a sine of period p. The first period is skipped, so a
// recording of just one period leaves m = 0 and raises Division by zero. The sums separate cleanly
// only over whole periods.
Component ComponentOf(const rt::Array<double>& wave, int16_t p, bool takeMean) {
  const int n = wave.ubound();
  const int m = n - p;
  float a = 0, b = 0, mean = 0;
  for (int i = p + 1; i <= n; ++i) {
    const double phi = 2.0 * (i - 1) * kPi / p;
    a = float(a + wave(i) * std::cos(phi));
    b = float(b + wave(i) * std::sin(phi));
    mean = float(mean + wave(i));
  }
  a = Sng(Div(a * 2.0, m));
  b = Sng(Div(b * 2.0, m));
  mean = Sng(Div(mean, m));
  Component c;
  c.mag = Sng(std::sqrt(double(a) * a + double(b) * b) - (takeMean ? mean : 0.0f));
  // The angle in its own quadrant: a current a quarter period ahead (an insulating liquid)
  // sits where a plain arctangent flips sign.
  if (std::fabs(b) < 1e-20f && std::fabs(a) < 1e-20f) b = 1e-20f;
  // For sin(phi + t), b is cos t and a is sin t, so this argument order returns t, positive when
  // the wave leads.
  c.phase = Sng(std::atan2(double(a), double(b)));
  c.real = Sng(c.mag * std::cos(c.phase));
  c.imag = Sng(c.mag * std::sin(c.phase));
  return c;
}

// Computes second minus first; phase keeps its old value when both parts are zero.
void Difference(const Component& first, const Component& second, float& real, float& imag, float& mag,
                float& phase) {
  real = Sng(double(second.real) - first.real);
  imag = Sng(double(second.imag) - first.imag);
  mag = Sng(std::sqrt(double(real) * real + double(imag) * imag));
  if (std::fabs(real) > 0 || std::fabs(imag) > 0) phase = Sng(std::atan2(double(imag), double(real)));
}

}  // namespace

void Linearise(const rt::Array<float>& logAmpWave, const LogAmp& amp, float biasCurrent, int16_t samplesPerCycle,
               rt::Array<double>& currentWave) {
  if (amp.scale == 0) rt::Raise(rt::ErrDivisionByZero);
  const int n = logAmpWave.ubound();
  currentWave.redim(1, n);
  // Nine decades below i0 is the limit; a negative scale turns the comparison round.
  const float floorAbove = float(amp.c0 - 9.0 * amp.scale);
  const double ceilingBelow = 9.0 * std::fabs(amp.scale) + amp.c0;
  const double halfPeriod = samplesPerCycle / 2.0;
  for (int i = 1; i <= n; ++i) {
    const float v = logAmpWave(i);
    const bool inRange = amp.scale > 0 ? v > floorAbove : v < ceilingBelow;
    if (inRange) {
      const double current = amp.i0 * std::pow(10.0, (double(v) - amp.c0) / amp.scale) - biasCurrent;
      if (!std::isfinite(current)) rt::Raise(rt::ErrOverflow);
      currentWave(i) = current;
    } else if (const int k = int(rt::RoundHalfEven(i - halfPeriod)); i - halfPeriod > 0 && k >= 1) {
      // Fills the missing half wave from the one before: with 20 samples per cycle, sample 15
      // becomes minus sample 5. This needs ascending order, since sample k must already be
      // computed.
      currentWave(i) = -currentWave(k);
    } else {
      // With an odd period the first sample after the half period rounds to 0, before the wave.

      currentWave(i) = 0;
    }
  }
}

double PeakOf(const rt::Array<double>& wave, double peak) {
  for (double v : wave.items()) peak = std::max(peak, v);
  return peak;
}

Component DriveComponent(const rt::Array<double>& driveWave, int16_t samplesPerCycle) {
  return ComponentOf(driveWave, samplesPerCycle, true);
}

Component CurrentComponent(const rt::Array<double>& currentWave, int16_t samplesPerCycle) {
  return ComponentOf(currentWave, samplesPerCycle, false);
}

PassAdmittance PassAdmittanceOf(const PressValues& v, int pass) {
  PassAdmittance p;
  p.y = Sng(Div(v.current[size_t(pass)].mag, v.voltage[size_t(pass)].mag));
  p.theta = Sng(double(v.current[size_t(pass)].phase) - v.voltage[size_t(pass)].phase);
  return p;
}

float UpdatedBiasCurrent(const PressValues& v, float biasCurrent, float& incrAdmittance) {
  // Slope of current against drive. With 5 and 3 nA at 2 and 1 V it is 2 nA/V, leaving 1 nA at
  // zero drive, which is added to the bias. Equal drives raise Division by zero.
  incrAdmittance = Sng(Div(double(v.current[0].mag) - v.current[1].mag, double(v.voltage[0].mag) - v.voltage[1].mag));
  float bias = Sng(double(biasCurrent) - double(incrAdmittance) * v.voltage[0].mag + v.current[0].mag);
  if (bias > kBiasLimitA) bias = kBiasLimitA;
  if (bias < -kBiasLimitA) bias = -kBiasLimitA;
  return bias;
}

bool MeasurementAdmittance(PressValues& v, bool autoZero, float& leakage, int16_t frequencyHz) {
  Difference(v.current[0], v.current[1], v.deltaCurrentReal, v.deltaCurrentImag, v.deltaCurrentMag,
             v.deltaCurrentPhase);
  Difference(v.voltage[0], v.voltage[1], v.deltaVoltageReal, v.deltaVoltageImag, v.deltaVoltageMag,
             v.deltaVoltagePhase);
  // The full-drive pass gives the admittance.
  if (v.deltaVoltageMag > 0) v.admittance = Sng(Div(v.current[0].mag, v.voltage[0].mag));
  v.admittancePhase = Sng(double(v.current[0].phase) - v.voltage[0].phase);
  const float conductance = Sng(v.admittance * std::cos(v.admittancePhase));
  // Zeroing takes the whole conductance as leakage, so g becomes 0 and the resistance 1e15.
  if (autoZero) leakage = conductance;
  float g = Sng(double(conductance) - leakage);
  if (!(g >= 0)) g = 0;
  v.admittanceReal = g;
  v.admittanceImag = Sng(v.admittance * std::sin(v.admittancePhase));
  v.resistance = g > 1e-15f ? Sng(1.0 / g) : 1e15f;
  // Susceptance over angular frequency, in pF: 1.2566e-8 S at 20 Hz gives about 100 pF.
  float c = Sng(Div(double(v.admittanceImag) * 1e12, frequencyHz * 2 * kPi));
  if (!(c >= 0)) c = 0;
  v.capacitancePf = c;
  return autoZero;
}

float Conductivity(float admittanceReal, float cellConstant) { return Sng(double(admittanceReal) * cellConstant); }

float Permittivity(float admittanceImag, float cellConstant, int16_t frequencyHz, float strayCapacitancePf) {
  const double omega = frequencyHz * 2 * kPi;
  // The stray share is removed before scaling, so strayCapacitancePf must be in pF.
  return Sng(Div(cellConstant * (admittanceImag - omega * strayCapacitancePf * 1e-12), omega * kEpsilon0));
}

// Stray capacitance is common to both liquids, so subtracting the susceptances cancels it and
// yields the cell constant, which then gives the stray part. Both inputs must be taken at 20 Hz.
// The result is in farads, whereas Permittivity expects pF.
ProbeCalibration CalibrateInToluene(float airSusceptance, float tolueneSusceptance) {
  constexpr double kOmega = 2 * kPi * 20;  // set-up 5's 20 Hz
  constexpr double kToluene = 2.38;        // relative permittivity; air's is 1
  ProbeCalibration c;
  c.cellConstant =
      Sng(Div(kOmega * (kToluene - 1) * kEpsilon0, double(tolueneSusceptance) - airSusceptance));
  c.strayCapacitanceF = Sng(tolueneSusceptance / kOmega - Div(kToluene * kEpsilon0, c.cellConstant));
  return c;
}

}  // namespace nonaq
