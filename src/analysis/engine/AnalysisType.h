#pragma once
// What a record allows: from the attenuation sum A (dB/cm/MHz), the weight fraction W, the
// electroacoustic current C and the conductivity K.
//   1 particles, spectrum and current or conductivity    2 particles and spectrum only
//   3 liquid, spectrum only                              4 particles, no spectrum, C or K
//   6 liquid, spectrum and current or conductivity       5 none of these (W exactly 0.001 too)
#include <cstdint>

namespace analysis {

int16_t AnalysisTypeOf(double A, double W, double C, double K);

}  // namespace analysis
