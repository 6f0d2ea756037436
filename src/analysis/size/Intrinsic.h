#pragma once
// The sound the phases absorb in their own bulk, whatever the sizes: each phase's law of
// the materials table weighted by its share of the volume (the dispersed phase also by the
// impedance ratio), scaled by the mixture's low-frequency impedance over the medium's.
#include "analysis/size/TheoryVariables.h"

// A phase's law at `f` MHz, dB/cm/MHz: quadratic in f when a3 is exactly 0, else cubic in
// log10(f) (0 when f has no logarithm).
double IntrinsicLaw(double a0, double a1, double a2, double a3, double f);

// The intrinsic term at frequency f, reduced unit; in dB/cm/MHz when phi is 0. Writes `out`
// statement by statement, so a failed one leaves what the last good one gave; false then.
bool IntrinsicAttenuation(const MaterialVariables& v, float f, float& out);

// calculation_intrinsic_attenuation: intrinsic_attenuation(freq_index).
void CalculationIntrinsicAttenuation(Theory& th);
