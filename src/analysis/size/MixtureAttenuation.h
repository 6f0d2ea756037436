#pragma once
// The theory of a dispersion holding two dispersed materials (the dispersed and the extra
// phase) or three (the triple mixture) at once, each with its own density, speed and class
// shares on the common grid: a coupled viscous term of all materials on the shared class
// drags, their long-wave scattering, the intrinsic term and the thermal term of the first two.
#include "analysis/size/TheoryVariables.h"

// attenuation_bimodal_mixture: theory_attenuation(freq_index) with its viscous, scattering
// and thermal parts. N = mixture_kind + 1 materials; the caller has filled the class drag
// arrays for this frequency and the shares mode1/mode2(/mode3)_class_fraction.
void AttenuationBimodalMixture(Theory& th);

// The coupled viscous sums of `materials` materials (densities rho[a], class shares w[a][k])
// over classes 1..n on the shared class drags, and X + iY of the one wavenumber they give.
// False, X and Y untouched, when the sums give no value.
bool MixtureWavenumber(int materials, const double* rho, const float* const* w, int n,
                       const std::array<float, 22>& dragRe, const std::array<float, 22>& dragIm, double rhoM,
                       double rhoS, double phi, double& X, double& Y);
