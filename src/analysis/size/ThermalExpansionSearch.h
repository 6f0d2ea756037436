#pragma once
// The thermal expansion of soft particles and droplets, which the handbooks rarely give, fitted
// to the measured spectrum: alone on the given distribution (psd_thexp, 0.1 .. 15.0 in units of
// 1e-4 1/C), or with the log-normal distribution (psd_log_thexp: a pattern descent over median,
// deviation and expansion, then a grid refinement of 10 x 30 x 10 points in two passes).
#include "analysis/size/FitError.h"
#include "analysis/size/PatternStep.h"
#include "analysis/size/UnimodalSearch.h"

// psd_log_thexp, from the unimodal result `r` (an emulsion from 1.0 micron at 0.1 instead) and
// th.v.particle_thermal_expansion. Leaves `r` as the combined fit, the trial at r's median and
// deviation, and the fitted expansion; the shell exponent is not touched.
void PsdLogThexp(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io,
                 UnimodalResult& r);

// psd_thexp on th.psd.trial_median and trial_st_dev: the expansion with the lowest error (the
// smaller of equal ones; 0 when none is below 10000) and the shell exponent 1.
void PsdThexp(Theory& th, const SpectrumVariables& sp, FitVariables& fit, const SearchHooks& io);
