#pragma once
// The theoretical attenuation at one frequency of particles of one size, the diameter of
// class class_index: the viscous term of that size's drag (mono_drag_re, mono_drag_im), the
// intrinsic term, a scattering term and a thermal term. Particles of a structure dimension
// strictly between 1 and 3 count as aggregates of primaries of primary_size for the
// duration; the result is brought back to the true volume fraction.
#include "analysis/size/TheoryVariables.h"

// attenuation_monodisperse: theory_attenuation, scattering_attenuation and
// thermal_attenuation at freq_index. A particle conductivity of 0 becomes the medium's for
// good.
void AttenuationMonodisperse(Theory& th);

// The drag of the one size at the frequency: mono_drag_re and mono_drag_im as the class
// drag arrays would hold them.
void MonoDrag(Theory& th, float f);

// MonoDrag and AttenuationMonodisperse at frequencies 1..count in turn, as a loop over
// freq_index calls them and leaves it (count + 1), a lane of frequencies at once.
void MonodisperseSpectrum(Theory& th, int count);

// The lanes of MonodisperseSpectrum; with a shellDivisor other than 0 the cell's ratio is
// x / shellDivisor in place of the shell rule's, as the monodisperse scan takes it. False
// for aggregates and when some statement would not store: then nothing is written but what
// the first frequency's statements leave for good (the table, a particle conductivity of 0
// made the medium's), and the caller runs its loop.
bool MonodisperseLanes(Theory& th, int count, double shellDivisor);
