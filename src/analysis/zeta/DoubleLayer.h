#pragma once
// The electric double layer of the particles from the sample's conductivity: the Debye
// parameter, kappa a, the Maxwell-Wagner frequency of the medium and the Henry-Ohshima
// factor. A value that cannot be computed keeps what the record before left.
#include <QString>

#include "analysis/zeta/ZetaVariables.h"

struct DoubleLayerInput {
  double conductivity = 0;  // S/m
  double medium_permittivity = 0;
  double size = 0;  // micron, a diameter
  QString dispersed_phase;
  float weight_fraction = 0;
};

// (1/3) (1 + 2.5 / ((1 + 2 e^-ka) ka))^-3 + 2/3; 1 for ka <= 0.
float HenryOhshima(double kappa_a);

// The one material whose factor is 1 in a narrow band of weight fractions.
bool HenryIsOne(const QString& dispersed_phase, float weight_fraction);

void DoubleLayer(const DoubleLayerInput& in, ZetaVariables& z);
