/*
 * Works out the heater's duty cycle for one control step and turns a duty cycle into a pulse
 * count. ComputeDutyCycle carries its integral, derivative and clipping error from step to step in
 * HeaterLawState. DriveFraction and PulseCountFor convert the result, and OutputDue keeps its step
 * counter in the same state.
 */
#include "devices/temperature/HeaterDrive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kProportionalGain = 2.0f;
constexpr float kIntegralDivisor = 30.0f;
constexpr float kDerivativeMemory = 0.9f;
constexpr float kDerivativeGain = -2.1f;

}  // namespace

DutyCycleStep ComputeDutyCycle(ControllerMode mode, float sp, float t, bool temperatureEmpty, float typedDuty,
                               HeaterLawState& s) {
  DutyCycleStep step;
  if (temperatureEmpty) return step;
  switch (mode) {
    case ControllerMode::Normal: {
      if (!s.seeded) {
        s.LastTemperature = t;
        s.seeded = true;
      }
      step.ProportionalTerm = kProportionalGain * (sp - t);
      // After a clipped step ActuatorError opposes the excess: u = 1.5 leaves 1.0 - 1.5 = -0.5,
      // which the next step takes off the integral so that it does not wind up.
      s.IntegralTerm = s.IntegralTerm + (sp - t) / kIntegralDivisor + s.ActuatorError;
      s.TemperatureChange = t - s.LastTemperature;
      // The gain is negative, so a rising temperature lowers the duty cycle.
      s.DerivativeTerm = kDerivativeMemory * s.DerivativeTerm + kDerivativeGain * s.TemperatureChange;
      s.LastTemperature = t;
      const float u = step.ProportionalTerm + s.IntegralTerm + s.DerivativeTerm;
      step.ActuatorInput = u;
      step.ActuatorOutput = std::clamp(u, 0.0f, 1.0f);
      s.ActuatorError = step.ActuatorOutput - u;
      break;
    }
    case ControllerMode::Hold:
    case ControllerMode::Manual:
      // The box's label promises a duty cycle of 0 to 1.
      step.ActuatorOutput = std::clamp(typedDuty, 0.0f, 1.0f);
      step.writesDuty = false;
      step.clipped = step.ActuatorOutput != typedDuty;
      break;
    // Stop keeps the step's defaults: a duty of 0 that is written to the box.
    case ControllerMode::Stop: break;
    case ControllerMode::Predict: step.writesDuty = false; break;
  }
  return step;
}

float DriveFraction(float duty, bool normallyOpenValve) { return normallyOpenValve ? duty : 1.0f - duty; }

int16_t PulseCountFor(float fraction) {
  // Clamping first keeps the count within 16 bits; 0.4567 gives 456, and 0 is raised to 1.
  const double count = std::floor(double(std::clamp(fraction, 0.0f, 1.0f)) * kCountsPerFullDuty);
  return int16_t(std::max(count, 1.0));
}

bool OutputDue(HeaterLawState& s) {
  if (++s.OutputStepCount < kStepsBetweenOutputs) return false;
  s.OutputStepCount = 0;
  return true;
}
