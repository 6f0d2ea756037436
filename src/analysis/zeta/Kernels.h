#pragma once
// The electroacoustic theory of the signal: the complex conductivity function F of one
// particle (Maxwell-Wagner relaxation and surface conduction) and the polydisperse
// function G of the dispersion at the CVI frequency, over the classes of the distribution.
#include "analysis/materials/MaterialVariables.h"
#include "analysis/size/PsdModel.h"
#include "analysis/size/TheoryVariables.h"
#include "analysis/zeta/ZetaVariables.h"

// Re F and Im F of F = (P1 + i P2) / (Q1 + i Q2) for the surface-conduction number Du, the
// frequency over the Maxwell-Wagner frequency w, eps_p / eps_m and the volume fraction. A
// failure shows the "Conduct Error" box: Abort ends the run, Retry and Ignore give 0.
double zeta_realFM(double Du, double w, double eps_r, double phi);
double zeta_imagFM(double Du, double w, double eps_r, double phi);

// zeta_calculation_g_poly_surface: g_poly_re and g_poly_im from classes 1..class_count at
// cvi_frequency_low. Layer ratios, the surface-conduction number and class_index are left as
// the named procedure leaves them. False, with G as the call before left it, when a
// class gives no value: the call ends there.
bool GPolySurface(const MaterialVariables& v, PsdModel& m, TheoryVariables& t, ZetaVariables& z, double conductivity);

// atn(Im G / Re G) in degrees, -90..90.
double PhaseOf(double re, double im);
