#pragma once
// The density of water in g/cm3 at t °C: a fifth-degree polynomial in t over 1 + 16.88e-3 t.
// The sample formulas and the QC worksheet have always evaluated it in two ways that can part
// in the last bit, so each keeps its own form here.

// 0.001 times the polynomial, its powers of t by std::pow, and the denominator.
double WaterDensityNumerator(double t);
double WaterDensityDenominator(double t);

// The sample formulas' form: the division and the rounding to single are the caller's checked
// ones, which raise on a zero denominator or a result outside the single range.
template <class Divide, class ToSingle>
float WaterDensityChecked(float t, Divide divide, ToSingle toSingle) {
  return toSingle(divide(WaterDensityNumerator(t), WaterDensityDenominator(t)));
}

// The worksheet's form: the powers as running products of t, the quotient held in single
// without a check.
float WaterDensitySingle(float t);
