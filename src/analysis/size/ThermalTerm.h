#pragma once
// The heat-conduction loss: each particle's temperature wave against the medium's, through
// the penetration-depth function of its radius, summed over the classes with a prefactor
// from the phases' thermal contrast.
#include "analysis/size/TheoryVariables.h"

// A phase's ratio of radius to thermal depth per micron: sqrt(3.14159 f rho C)/sqrt(kappa/10).
// 0 when it has no value.
double ThermalScale(float f, double rho, double C, double kappa);

// tanh((1 + i) xp) = A - iB; (1, 0) once 4 xp, as a single, reaches 700.
void DepthTanh(double xp, double& A, double& B);

// The depth function from the particle's and the medium's ratios and k = kappa_m/kappa_p:
// the real part of (N3 + i N4)/(N1 + i N2), 0 when the denominator vanishes.
double DepthFunction(double xp, double xm, double k);

// depth_function_phase1 and depth_function_phase2: radius in micron, f in MHz; 0 when the
// phase's conductivity is not positive.
double DepthFunctionPhase1(const MaterialVariables& v, float radius, float f);
double DepthFunctionPhase2(const MaterialVariables& v, float radius, float f);

// The thermal prefactor H; 0 unless both heat capacities are positive.
double ThermalPrefactor(const MaterialVariables& v);

// Whether attenuation_visco_thermal keeps the depth functions of the grids it has seen (on;
// tests turn it off to compare with the computation every time).
bool& ThermalDepthCache();

// attenuation_visco_thermal: thermal_attenuation(freq_index), always over classes 1..21;
// leaves class_index at 22 when it sums. False when a statement had no value.
bool AttenuationViscoThermal(Theory& th);

// The term at frequencies 1..count of the classes on the grid, the frequencies' class sums
// side by side, each in its class order: value[k] and stored[k] as AttenuationViscoThermal
// at freq_index k gives them.
void ThermalSpectrum(const Theory& th, int count, std::array<float, 22>& value, std::array<bool, 22>& stored);
// What AttenuationViscoThermal leaves at freq_index when it gave `value`; returns `stored`.
bool TakeThermal(Theory& th, float value, bool stored);
