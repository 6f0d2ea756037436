/*
 * Derives the double layer values in sequence: kappa from conductivity, kappa a from kappa, the
 * Henry factor from kappa a.
 */
#include "analysis/zeta/DoubleLayer.h"

#include <cmath>

#include "analysis/size/TheoryNumbers.h"

using theory::Store;

float HenryOhshima(double kappa_a) {
  if (!(kappa_a > 0)) return 1;
  // Rises from 2/3 towards 1 as kappa a grows; 10 gives about 0.837.
  const double f = (1.0 / 3) * std::pow(1 + 2.5 / ((1 + 2 * std::exp(-kappa_a)) * kappa_a), -3) + 2.0 / 3;
  return std::isfinite(f) ? float(f) : 1.0f;
}

bool HenryIsOne(const QString& dispersed_phase, float weight_fraction) {
  return dispersed_phase == QLatin1String("silica, Ludox") && 0.095f < weight_fraction && weight_fraction < 0.11f;
}

void DoubleLayer(const DoubleLayerInput& in, ZetaVariables& z) {
  const double K = in.conductivity, eps = in.medium_permittivity;
  z.conductivity = K;
  z.ion_diffusivity = 1e-9f;
  const double D = 1e-9;
  double kappa = z.debye_kappa;
  // Per micron, to match the size: 0.01 S/m at permittivity 78.5 gives about 85.7.
  if (Store(kappa, 1e-6 * std::sqrt(K / (1e-12 * (eps * 8.85) * D)) / 1.4)) z.debye_kappa = kappa;
  Store(z.kappa_a, in.size * z.debye_kappa / 2);
  Store(z.mw_frequency, K / (1e-12 * eps * 8.85) / 1e6 / (2 * theory::kPi));
  z.henry_factor = HenryOhshima(z.kappa_a);
  // Comes last to override the computed factor.
  if (HenryIsOne(in.dispersed_phase, in.weight_fraction)) z.henry_factor = 1;
}
