/*
 * Works out the probe's constants as plain functions of their arguments, with no state between
 * calls. A water run gives the phase offset; for the two standards, RawReading first recovers the
 * readings that EvaluateStandards then fits. Failed divisions are raised as runtime errors instead
 * of passing on infinities.
 */
#include "conductivity/AqueousCalibration.h"

#include <cmath>

#include "platform/NumberForms.h"
#include "platform/RuntimeError.h"

namespace aqcal {

const float kOmega = float(2 * 3.14159 * 3E6);
const float kEpsilon0 = 8.85E-12f;
const float kDegPerRad = float(360 / (2 * 3.14159));

namespace {
double Quotient(double a, double b) {
  if (b == 0 || !std::isfinite(a / b)) rt::Raise(rt::ErrDivisionByZero);
  return a / b;
}
}  // namespace

double ReferenceConductivity(Liquid liquid, double t) {
  switch (liquid) {
    case Liquid::Water: return 0.0004 * ((t - 25) * 0.022 + 1);
    case Liquid::Kcl001: return 0.1408 * ((t - 25) * 0.022 + 1);
    case Liquid::Kcl01: return 1.285 * ((t - 25) * 0.0252 + 1);
  }
  return 0;
}

double ReferencePermittivity(double t) { return (1 - (t - 25) * 0.00466) * 78.54; }

float Rounded4(double value) { return float(rt::Val(rt::Format(value, "#0.0000"))); }

float WrapOffset(double offset) {
  if (offset < 0) offset += 360;
  if (offset > 360) offset -= 360;
  return float(offset);
}

WaterResult EvaluateWater(float measuredPhaseDeg, float temperatureC, float offsetInForce) {
  WaterResult r;
  r.Kw = Rounded4(ReferenceConductivity(Liquid::Water, temperatureC));
  r.ew = Rounded4(ReferencePermittivity(temperatureC));
  const float ratio = float(Quotient(double(kOmega * kEpsilon0 * r.ew), double(r.Kw)));
  r.phiW = -kDegPerRad * std::atan(ratio);
  r.offset = WrapOffset(double(measuredPhaseDeg) + double(offsetInForce) - double(r.phiW));
  return r;
}

double RawReading(double K, float response, float linearity) {
  return Quotient(K, double(response) + double(linearity) * K * double(response));
}

// K / X = R + L R K is a straight line in K: tempv is its slope L R and the response its
// intercept. With K 1 and 3 and readings 0.5 and 1, the slope is 0.5, the response 1.5 and the
// linearity 1/3. If the slope fails, tempv stays 0 and the response becomes K0 / loss0.
NewConstants EvaluateStandards(double K0, double loss0, double K1, double loss1, float previousResponse) {
  NewConstants c;
  c.response = previousResponse;
  try {
    c.tempv = Quotient(Quotient(K1, loss1) - Quotient(K0, loss0), K1 - K0);
  } catch (const rt::RuntimeError& e) {
    c.errors.push_back(e.number());
  }
  try {
    const double r = Quotient(K0 * (1 - c.tempv * loss0), loss0);
    if (!std::isfinite(float(r))) rt::Raise(rt::ErrOverflow);
    c.response = float(r);
  } catch (const rt::RuntimeError& e) {
    c.errors.push_back(e.number());
  }
  c.linearity = c.response > 0 ? float(c.tempv / double(c.response)) : 0.0f;
  return c;
}

}  // namespace aqcal
