#pragma once
// The structure of a dispersion fitted to the measured spectrum: the Hooke coefficient c that
// the polydisperse theory adds to every class's drag (with TheoryOptions::addHooke), with the
// log-normal distribution (psd_log_structure) or alone on the given one (psd_structure,
// c = 0.1 .. 10.0), and the medium's viscosity in the viscous layers, reported as the
// microviscosity (psd_microviscosity, 0.001 .. 0.1 cm2/s).
#include "analysis/size/FitError.h"
#include "analysis/size/PatternStep.h"
#include "analysis/size/UnimodalSearch.h"

// The largest Hooke coefficient psd_structure tries; the descent does not go past it.
inline constexpr float kHookeLimit = 10;

// psd_log_structure from the trial distribution (the unimodal result), c from 0. Leaves `r` and
// the trial at the fitted distribution and c as fitted, or, when c ends at 0, the start
// distribution with its own error; the shell exponent 1.
void PsdLogStructure(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
                     UnimodalResult& r);

// psd_structure on the trial distribution: c with the lowest error (0 when none is below
// 10000); the shell exponent 1.
void PsdStructure(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io);

// psd_microviscosity on the trial distribution: the kinematic viscosity with the lowest error,
// the dynamic one that goes with it (nu * rho_m, P), and the shell exponent 1. Returns the
// microviscosity 100 * nu * rho_m, cP.
float PsdMicroviscosity(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io);
