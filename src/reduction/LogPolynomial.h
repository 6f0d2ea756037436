#pragma once
// The grid window's smooth frequency models: polynomials in log10 of the frequency in MHz,
// clamped to a plausible range.
#include "platform/Array.h"

// result(i), for i = 1 to the upper bound of `freqMhz`: the sum over j of coef(j) x u^j,
// u = log10(freqMhz(i)), each power and partial sum rounded to single precision; then a
// result not >= minimum (a NaN too) becomes the minimum and one above the maximum the
// maximum. A frequency of 0 or less raises Invalid procedure call (5) and an infinite
// power, term or sum raises Overflow (6) at that index; the entries before it keep their
// new values and the rest their old ones.
void EvalLogPolynomial(rt::Array<float>& result, const rt::Array<float>& freqMhz, const rt::Array<float>& coef,
                       float minimum, float maximum);
