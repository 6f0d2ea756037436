/*
 * Computes the bulk quantities of a suspension from the weight fractions, densities and sound
 * speeds of its phases. The functions share no state: a caller feeds the volume fraction into the
 * density and bulk modulus, and those two into the sound speed.
 */
#include "analysis/materials/Mixture.h"

#include <cmath>

#include "analysis/materials/MaterialLaw.h"

namespace materials {

bool VolumeFractionApplies(double rhoP, double rhoM, double w) {
  // Equal densities are accepted before the division, whose divisor would be 0.
  if (rhoP == rhoM) return true;
  return std::fabs(rhoP / (rhoP - rhoM)) > w;
}

float VolumeFraction(double w, double rhoP, double rhoM) {
  // Example: w 0.1, rhoP 2 and rhoM 1 give 0.1 / (0.1 + 1.8), about 0.053.
  return Single(Divide(w * rhoM, w * rhoM + (1 - w) * rhoP));
}

float DispersionDensity(double phi, double rhoP, double rhoM) { return Single(phi * rhoP + (1 - phi) * rhoM); }

float BulkModulus(double phi, double cP, double rhoP, double cM, double rhoM) {
  return Single(Divide(1, Divide(phi, cP * cP * rhoP) + Divide(1 - phi, cM * cM * rhoM)));
}

float WoodSoundSpeed(double bulkModulus, double density) { return Single(Root(Divide(bulkModulus, density))); }

bool PorousApplies(int rank, double porosity) { return rank == 7 && porosity > 0.01 && porosity < 0.99; }

Porous PorousCorrection(double p, double rhoS, double rhoM, double w) {
  Porous out;
  // Example: p 0.5, rhoS 2, rhoM 1 and w 0.1 give a weight fraction of 0.15 and a particle density
  // of 1.5.
  out.weight_fraction = Single(w * (1 + Divide(rhoM * p, (1 - p) * rhoS)));
  out.particle_density = Single(rhoM + (1 - p) * (rhoS - rhoM));
  return out;
}

float ExtraShare(double wExtra, double rho1, double w1, double rhoExtra) {
  return Single(Divide(wExtra * rho1, wExtra * rho1 + w1 * rhoExtra));
}

float TwoPhaseDensity(double x, double phi, double rho1, double rhoX, double rhoM) {
  return Single((1 - x) * phi * rho1 + x * phi * rhoX + (1 - phi) * rhoM);
}

float TwoPhaseBulkModulus(double x, double phi, double c1, double rho1, double cX, double rhoX, double cM,
                          double rhoM) {
  // Even with x at 0 the extra phase needs a nonzero sound speed and density, since Divide raises
  // on a zero divisor whatever the numerator.
  return Single(Divide(1, Divide((1 - x) * phi, c1 * c1 * rho1) + Divide(x * phi, cX * cX * rhoX) +
                              Divide(1 - phi, cM * cM * rhoM)));
}

bool ExtraPhaseNamed(const QString& name) {
  return !(name.isEmpty() || name == QLatin1String("none") || name == QLatin1String(" none"));
}

bool ExtraPhaseAdmitted(double mediumA0, double mediumA2, double mediumA3) {
  return mediumA0 == 0 && mediumA2 == 0 && mediumA3 == 0;
}

}  // namespace materials
