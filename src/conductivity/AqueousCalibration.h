#pragma once
// The aqueous conductivity probe's calibration, apart from its window: the reference laws of
// distilled water and the two KCl standards, the phase offset from a water run, and the
// response and linearity that make both standards come out at their references. The run
// reduces a raw reading X to K = X R / (1 - L R X); the standards' raw readings are recovered
// by inverting that relation on the conductivity box, which holds the real part K cos(phi) of
// the reduced value rather than K itself (a difference of under 0.5 % for the standards).
#include <QString>
#include <vector>

namespace aqcal {

enum class Liquid { Water, Kcl001, Kcl01 };

// The three quantities the evaluations take in single precision.
extern const float kOmega;     // 2 x 3.14159 x 3E6 rad/s
extern const float kEpsilon0;  // 8.85E-12 F/m
extern const float kDegPerRad; // 360 / (2 x 3.14159)

// Reference conductivity (S/m) and relative permittivity at T (deg C).
double ReferenceConductivity(Liquid liquid, double temperatureC);
double ReferencePermittivity(double temperatureC);
// A value as it reads back from a text in "#0.0000".
float Rounded4(double value);

// Phase offsets stay within 0..360: one turn added below 0, then one taken off above 360.
float WrapOffset(double offset);

struct WaterResult {
  float Kw = 0;      // reference conductivity, rounded
  float ew = 0;      // reference permittivity, rounded
  float phiW = 0;    // the phase water must show, degrees
  float offset = 0;  // the new phase offset
};
// From the phase the run left (already corrected with the offset in force) and the
// temperature. Raises division by zero (11) when the rounded reference conductivity is 0.
WaterResult EvaluateWater(float measuredPhaseDeg, float temperatureC, float offsetInForce);

// The raw reading behind a reduced conductivity K with the response and linearity in force.
// Raises 11 when the relation has no inverse there.
double RawReading(double K, float response, float linearity);

struct NewConstants {
  double tempv = 0;
  float response = 0;
  float linearity = 0;
  std::vector<int> errors;  // the error of each statement that failed; each left its target
};
// Response and linearity from the standards' references K0, K1 and raw readings; `response`
// is kept where its statement fails.
NewConstants EvaluateStandards(double K0, double loss0, double K1, double loss1, float previousResponse);

}  // namespace aqcal
