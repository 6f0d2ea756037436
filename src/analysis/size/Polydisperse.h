#pragma once
// The theoretical attenuation of a distribution of sizes at one frequency: the viscous term
// of the cell model from the class drag arrays, plus the intrinsic, scattering and thermal
// terms, all in the reduced unit.
#include "analysis/size/TheoryVariables.h"

// The complex square of the wavenumber over its low-frequency value, X + iY, from the class
// sums S1 + i S2 = sum w_k / (1 - q (R_k + i I_k)) and b = rho_s/rho_p. False when it has
// no value.
bool WavenumberSquare(double b, double S1, double S2, double& X, double& Y);

// The viscous term of X + iY, reduced unit; 0 when M - X is not positive.
double ViscousTerm(double X, double Y, double cm, double phi, double cs);

// attenuation_polydisperse: theory_attenuation(freq_index) and viscous_attenuation(freq_index).
// The caller has filled the class drag arrays for this frequency; with the Hooke option the
// coefficient is added to their real column.
void AttenuationPolydisperse(Theory& th);

// The scattering and thermal terms of frequencies 1..count, which depend on the frequency
// and the classes alone: each frequency's given where it stores as its own pass would.
struct SpectrumTerms {
  int count = 0;
  // The density ratios rho_s/rho_p and rho_m/rho_p, and whether each stored.
  float b = 0, d = 0;
  bool bStored = false, dStored = false;
  std::array<float, 22> scattering{}, thermal{};
  std::array<bool, 22> scatteringGiven{}, thermalStored{};
  bool thermalGiven = false;
  // Whether a frequency's term has copied the scattering table: nothing else writes it
  // through the spectrum's loop, so the later frequencies leave it.
  mutable bool tableCopied = false;
  // The viscous class sums of the first `sumClasses` classes where the drags are given and
  // no denominator is 0 (without the Hooke option).
  int sumClasses = 0;
  std::array<double, 22> S1{}, S2{};
  std::array<bool, 22> sumsGiven{};
  // With the sums: the viscous term, and whether the wavenumber had a value.
  std::array<double, 22> viscous{};
  std::array<bool, 22> wavenumberFound{};
};
void SpectrumTermsAhead(const Theory& th, int count, SpectrumTerms& terms);

// The viscous class sums of every frequency whose class drags `drags` gives as the class
// arrays store them, the frequencies side by side, on the terms SpectrumTermsAhead gave.
struct ClassDragSpectrum;
void ViscousSumsAhead(const Theory& th, const ClassDragSpectrum& drags, SpectrumTerms& terms);

// AttenuationPolydisperse taking the terms given for the classes on the grid.
void AttenuationPolydisperseGiven(Theory& th, const SpectrumTerms& terms);
