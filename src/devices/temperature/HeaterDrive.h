#pragma once
// The heater's control law and its output as a pulse count: a proportional, integral and
// filtered derivative law on the temperature error whose clipped part feeds back into the
// integral, and every fifth step the duty cycle as a count of up to 1000 for the board's
// one-shot counter. Values in, values out; the controller window reads and writes its boxes.
#include <cstdint>

#include "core/ExperimentController.h"

// The law's state, kept between control steps while the controller window is loaded.
struct HeaterLawState {
  float IntegralTerm = 0;
  float DerivativeTerm = 0;
  float LastTemperature = 0;
  float TemperatureChange = 0;
  float ActuatorError = 0;
  // The first Normal step seeds LastTemperature with its reading, so no change is taken
  // from a temperature of 0.
  bool seeded = false;
  int16_t OutputStepCount = 0;
};

struct DutyCycleStep {
  float ProportionalTerm = 0;
  float ActuatorInput = 0;
  float ActuatorOutput = 0;  // the duty cycle
  bool writesDuty = true;    // the duty cycle box shows ActuatorOutput ("0.000")
  bool clipped = false;      // a typed duty cycle was outside 0..1
};

constexpr int kStepsBetweenOutputs = 5;
constexpr int kCountsPerFullDuty = 1000;

// One step's duty cycle. `temperatureEmpty`: the temperature box is empty (duty 0 whatever
// the mode, state unchanged). `typedDuty` is the duty cycle box's value (Hold and Manual),
// taken as it is but held to 0..1.
DutyCycleStep ComputeDutyCycle(ControllerMode mode, float setPointC, float temperatureC, bool temperatureEmpty,
                               float typedDuty, HeaterLawState& state);

// The fraction sent: the duty cycle with a normally open valve, else its complement.
float DriveFraction(float dutyCycle, bool normallyOpenValve);
// The count loaded into the one-shot: the whole counts of the fraction (0..1) of 1000, at
// least 1.
int16_t PulseCountFor(float driveFraction);

// Counts one output step; true on every fifth, when the count goes to the board.
bool OutputDue(HeaterLawState& state);
