#pragma once
// The dispersion made of the phases: its volume fraction, density, bulk modulus and sound
// speed, the porous correction and the share of an extra dispersed phase. Densities g/cc,
// sound speeds cm/s. Each raises on a numeric failure, so the target keeps its value.
#include <QString>

namespace materials {

// Whether the volume fraction may be computed from `w`: |rho_p / (rho_p - rho_m)| > w,
// a particle as dense as the medium passing.
bool VolumeFractionApplies(double rhoP, double rhoM, double w);
float VolumeFraction(double w, double rhoP, double rhoM);
float DispersionDensity(double phi, double rhoP, double rhoM);
float BulkModulus(double phi, double cP, double rhoP, double cM, double rhoM);
float WoodSoundSpeed(double bulkModulus, double density);

// Porous particles whose pores hold the medium: porosity p of particles of solid density
// rho_s; the pore liquid counts with the particles.
bool PorousApplies(int rank, double porosity);
struct Porous {
  float weight_fraction;
  float particle_density;
};
Porous PorousCorrection(double p, double rhoS, double rhoM, double w);

// The extra phase's share of the dispersed volume.
float ExtraShare(double wExtra, double rho1, double w1, double rhoExtra);
// Two dispersed phases.
float TwoPhaseDensity(double x, double phi, double rho1, double rhoX, double rhoM);
float TwoPhaseBulkModulus(double x, double phi, double c1, double rho1, double cX, double rhoX, double cM,
                          double rhoM);

// Whether a named extra phase is modelled: a name other than "", "none", " none", and a
// medium whose intrinsic-attenuation offset, quadratic and cubic terms are all 0.
bool ExtraPhaseNamed(const QString& name);
bool ExtraPhaseAdmitted(double mediumA0, double mediumA2, double mediumA3);

}  // namespace materials
