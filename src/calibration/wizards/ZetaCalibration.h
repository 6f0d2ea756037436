#pragma once
// The electroacoustic channel's calibration on a standard of known zeta potential, apart
// from its window: the new response, the reference phase the CVI reduction left in its
// flags, half its change since the last calibration, and the new phase offset.
#include <cstdint>

namespace zetacal {

// The old response scaled by the standard's zeta potential over the measured one (signs do
// not count). The caller has checked that the measured value is not 0.
float NewResponse(double actualZp, double measuredZp, float oldResponse);
// The reference phase from the reduction's flags ((phase - 180) x 100): to 0.01 degree.
float ReferencePhase(int16_t flags);
// Half the change of the reference phase, the change taken the short way round (at exactly
// 180 degrees the negative turn).
double HalfChange(double newReference, double oldReference);
// The change of the reflection correction that the calibration run's reduction applied: h
// plus the quarter turns that bring it nearest the change the temperature explains (the
// reduction's own branch rule), since its measured phase carries all of it.
double AppliedReflectionChange(double h, double expectedPhaseChange);
// The measured CVI phase plus the old offset and h, less 180 for a standard of zero or
// negative zeta potential, then brought once into 0..360.
float NewPhaseOffset(double measuredPhase, double oldOffset, double h, double actualZp);

}  // namespace zetacal
