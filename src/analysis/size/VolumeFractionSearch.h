#pragma once
// The volume fraction fitted when the sample's composition is uncertain: with the log-normal
// distribution (psd_log_vfr: an upward march of phi from 0.002, then a pattern descent over
// median, deviation and phi), alone on the given distribution (psd_vfr, 0.001 .. 0.600), or from
// the measured sound speed alone (psd_vfr_sspeed). The first two give the sample's own volume
// fraction back at the end; the fitted value is only shown, in txtVFRsearch.
#include <functional>

#include "analysis/size/FitError.h"
#include "analysis/size/PatternStep.h"
#include "analysis/size/UnimodalSearch.h"

// Every change of phi: the dispersion's density, bulk modulus and low-frequency sound speed
// at th.v.volume_fraction (a failing one keeps its value), then `readSpectrum`, which brings
// the measured spectrum into the reduced unit for the new phi.
void VolumeFractionUpdate(MaterialVariables& v, const std::function<void()>& readSpectrum);

// psd_log_vfr from the unimodal result `r`. Leaves `r` and the trial fitted with phi, the
// sample's phi (saved_volume_fraction), density, modulus, speed and spectrum back, and the
// shell exponent 1.
void PsdLogVfr(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
               const std::function<void()>& readSpectrum, UnimodalResult& r);

// psd_vfr on the trial distribution: shows the phi with the lowest error (the smaller of equal
// ones) and its error; leaves the sample's phi as saved_volume_fraction holds it, with its
// density, modulus, speed and spectrum, and the shell exponent 1.
void PsdVfr(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
            const std::function<void()>& readSpectrum);

// psd_vfr_sspeed: the phi (0.001 .. 0.600) at which the phases' low-frequency sound speed is
// nearest `measuredSpeed` (m/s), 0 when none comes within 10000 m/s. Sets th.v.volume_fraction
// alone; leaves the distance (m/s) in fit.fit_error.
void PsdVfrSspeed(MaterialVariables& v, FitVariables& fit, float measuredSpeed, const SearchHooks& io);
